#include "params/settings_file.h"

#include "params/number_text.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace spirocut {

namespace {

// Text values longer than this are cut when read.
constexpr std::size_t kMaxTextLength = 2047;
// A settings file larger than this is not read (nor replaced): a few hundred bytes is normal.
constexpr std::size_t kMaxFileSize = std::size_t{64} * 1024 * 1024;

constexpr const char* kFileName = "Data.ini";
constexpr const char* kConfigFolderName = "spirocut";

enum class Section : std::uint8_t { ThreadMill, ExternalThread, GCode };
constexpr std::size_t kSectionCount = 3;
constexpr std::array<std::string_view, kSectionCount> kSectionNames = {"ThreadMill",
                                                                       "ExternalThread", "GCode"};

// The nineteen keys in the order in which they are read and written.
enum class Key : std::uint8_t {
    toolD,
    toolD1,
    toolL,
    toolL1,
    toolN,
    UseG901,
    F,
    CX,
    CY,
    CZ,
    SA,
    N,
    D,
    G,
    L,
    P,
    CentreType,
    Header,
    Footer
};
constexpr std::size_t kKeyCount = 19;

struct KeyName {
    Section section;
    std::string_view name;
};

constexpr std::array<KeyName, kKeyCount> kKeyNames = {{
    {Section::ThreadMill, "toolD"},
    {Section::ThreadMill, "toolD1"},
    {Section::ThreadMill, "toolL"},
    {Section::ThreadMill, "toolL1"},
    {Section::ThreadMill, "toolN"},
    {Section::ThreadMill, "Use G90.1"},
    {Section::ExternalThread, "F"},
    {Section::ExternalThread, "CX"},
    {Section::ExternalThread, "CY"},
    {Section::ExternalThread, "CZ"},
    {Section::ExternalThread, "SA"},
    {Section::ExternalThread, "N"},
    {Section::ExternalThread, "D"},
    {Section::ExternalThread, "G"},
    {Section::ExternalThread, "L"},
    {Section::ExternalThread, "P"},
    {Section::ExternalThread, "CentreType"},
    {Section::GCode, "Header"},
    {Section::GCode, "Footer"},
}};

constexpr std::size_t Index(Key key) {
    return static_cast<std::size_t>(key);
}
constexpr std::size_t Index(Section section) {
    return static_cast<std::size_t>(section);
}

// ---------------------------------------------------------------------------------------
// The file as a list of raw lines. A line is a section header ("[name]"), a key line
// ("name=value"), or anything else (comments, blank lines, text we do not understand),
// which is kept as it stands. Names are compared without regard to ASCII letter case and
// without the blanks around them, as hand-edited files expect.

enum class LineKind : std::uint8_t { Section, KeyValue, Other };

struct RawLine {
    std::string_view text; // without its line end
    LineKind kind = LineKind::Other;
    std::string_view name;       // section name or key, blanks around it removed
    std::size_t valueOffset = 0; // key lines: where the value begins (after the first "=")
};

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NamesMatch(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

RawLine ClassifyLine(std::string_view text, bool firstLine) {
    RawLine line;
    line.text = text;
    std::string_view rest = text;
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (firstLine && rest.substr(0, byteOrderMark.size()) == byteOrderMark) {
        rest.remove_prefix(byteOrderMark.size());
    }
    while (!rest.empty() && IsBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    if (rest.empty() || rest.front() == ';' || rest.front() == '#') {
        return line;
    }
    if (rest.front() == '[') {
        const std::size_t close = rest.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = TrimBlanks(rest.substr(1, close - 1));
        }
        return line;
    }
    const std::size_t equals = rest.find('=');
    if (equals != std::string_view::npos) {
        line.kind = LineKind::KeyValue;
        line.valueOffset = static_cast<std::size_t>(rest.data() - text.data()) + equals + 1;
        line.name = TrimBlanks(rest.substr(0, equals));
    }
    return line;
}

// Calls visit(line, index) for every line. Lines end at LF, CR LF and a lone CR; a final
// line without a line end counts as a line.
template <typename Visitor> void ForEachLine(std::string_view text, Visitor&& visit) {
    std::size_t start = 0;
    std::size_t index = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        visit(ClassifyLine(text.substr(start, end - start), start == 0), index++);
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
}

std::optional<Section> OurSection(std::string_view name) {
    for (std::size_t s = 0; s < kSectionCount; ++s) {
        if (NamesMatch(name, kSectionNames[s])) {
            return static_cast<Section>(s);
        }
    }
    return std::nullopt;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Where our sections and keys stand in the file. For a key or a section given more than
// once, the first occurrence counts, for reading and for writing alike.
struct Layout {
    std::array<std::size_t, kKeyCount> keyLine{};
    std::array<std::string_view, kKeyCount> keyValue{};
    std::array<std::size_t, kSectionCount> sectionLine{};
    // The last key line of the first occurrence of each section (its header when it has none).
    std::array<std::size_t, kSectionCount> lastKeyLine{};
};

Layout LocateKeys(std::string_view text) {
    Layout layout;
    layout.keyLine.fill(kNone);
    layout.sectionLine.fill(kNone);
    layout.lastKeyLine.fill(kNone);

    std::optional<Section> current;
    bool inFirstOccurrence = false;
    ForEachLine(text, [&](const RawLine& line, std::size_t i) {
        if (line.kind == LineKind::Section) {
            current = OurSection(line.name);
            inFirstOccurrence = current && layout.sectionLine[Index(*current)] == kNone;
            if (inFirstOccurrence) {
                layout.sectionLine[Index(*current)] = i;
                layout.lastKeyLine[Index(*current)] = i;
            }
            return;
        }
        if (line.kind != LineKind::KeyValue || !current) {
            return;
        }
        if (inFirstOccurrence) {
            layout.lastKeyLine[Index(*current)] = i;
        }
        for (std::size_t k = 0; k < kKeyCount; ++k) {
            if (kKeyNames[k].section == *current && layout.keyLine[k] == kNone &&
                NamesMatch(line.name, kKeyNames[k].name)) {
                layout.keyLine[k] = i;
                layout.keyValue[k] = line.text.substr(line.valueOffset);
                break;
            }
        }
    });
    return layout;
}

// ---------------------------------------------------------------------------------------
// Reading values.

class SettingsReader {
public:
    SettingsReader(std::string_view text, char decimalSeparator)
        : layout_(LocateKeys(text)), separator_(decimalSeparator) {}

    std::optional<std::string_view> Value(Key key) const {
        if (layout_.keyLine[Index(key)] == kNone) {
            return std::nullopt;
        }
        return layout_.keyValue[Index(key)];
    }

    // Numbers are read without the blanks around them (spaces and tabs), as hand-edited
    // files expect; a text value is taken exactly as it stands.
    double Real(Key key, double fallback) const {
        const std::string_view text = TrimBlanks(Value(key).value_or(std::string_view{}));
        if (text.empty()) {
            return fallback;
        }
        return ParseReal(text, separator_).value_or(fallback);
    }

    std::int32_t Integer(Key key, std::int32_t fallback) const {
        return ParseInteger(TrimBlanks(Value(key).value_or(std::string_view{})), fallback);
    }

    std::string Text(Key key, std::string_view fallback) const {
        const std::optional<std::string_view> text = Value(key);
        if (!text) {
            return std::string(fallback);
        }
        return std::string(text->substr(0, kMaxTextLength));
    }

private:
    Layout layout_;
    char separator_;
};

// The low 8 bits of the stored integer, as a signed value.
ArcCentre CentreTypeFromInteger(std::int32_t value) {
    const auto low = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
    return static_cast<ArcCentre>(static_cast<std::int8_t>(low));
}

// ---------------------------------------------------------------------------------------
// Writing values.

// A text value must stay on its own line: a line break in it would end the value there and
// turn the rest into lines of their own, so line breaks are written as blanks.
std::string OneLineText(std::string_view text) {
    std::string result(text);
    std::replace_if(
        result.begin(), result.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return result;
}

std::array<std::string, kKeyCount> ValueTexts(const JobParameters& job, char separator) {
    const auto real = [separator](double x) { return FormatGeneral(x, separator); };
    return {
        real(job.toolD),
        real(job.toolD1),
        real(job.toolL),
        real(job.toolL1),
        FormatInteger(job.toolN),
        job.UseG901 ? "1" : "0",
        real(job.F),
        real(job.CX),
        real(job.CY),
        real(job.CZ),
        real(job.SA),
        FormatInteger(job.N),
        real(job.D),
        real(job.G),
        real(job.L),
        real(job.P),
        FormatInteger(static_cast<std::int8_t>(job.CentreType)),
        OneLineText(job.Header),
        OneLineText(job.Footer),
    };
}

// ---------------------------------------------------------------------------------------
// The preview's section: a section of its own, found and changed line by line like ours.

constexpr std::string_view kPreviewSectionName = "Preview";
constexpr std::size_t kPreviewKeyCount = 2;
constexpr std::size_t kOpenKey = 0;
constexpr std::size_t kGeometryKey = 1;
constexpr std::array<std::string_view, kPreviewKeyCount> kPreviewKeyNames = {"Open", "Geometry"};

struct PreviewLayout {
    std::size_t sectionLine = kNone;
    std::size_t lastKeyLine = kNone; // of its first occurrence; the header when it has none
    std::array<std::size_t, kPreviewKeyCount> keyLine{kNone, kNone};
    std::array<std::string_view, kPreviewKeyCount> keyValue{};
};

PreviewLayout LocatePreviewKeys(std::string_view text) {
    PreviewLayout layout;
    bool inFirstOccurrence = false;
    ForEachLine(text, [&](const RawLine& line, std::size_t i) {
        if (line.kind == LineKind::Section) {
            inFirstOccurrence =
                layout.sectionLine == kNone && NamesMatch(line.name, kPreviewSectionName);
            if (inFirstOccurrence) {
                layout.sectionLine = i;
                layout.lastKeyLine = i;
            }
            return;
        }
        if (line.kind != LineKind::KeyValue || !inFirstOccurrence) {
            return;
        }
        layout.lastKeyLine = i;
        for (std::size_t k = 0; k < kPreviewKeyCount; ++k) {
            if (layout.keyLine[k] == kNone && NamesMatch(line.name, kPreviewKeyNames[k])) {
                layout.keyLine[k] = i;
                layout.keyValue[k] = line.text.substr(line.valueOffset);
                break;
            }
        }
    });
    return layout;
}

// A whole integer, or nothing when the text is not one (ParseInteger gives its fallback
// then, so two different fallbacks tell).
std::optional<std::int32_t> WholeInteger(std::string_view text) {
    const std::int32_t first = ParseInteger(text, 0);
    if (first != ParseInteger(text, 1)) {
        return std::nullopt;
    }
    return first;
}

constexpr std::size_t kGeometryFieldCount = 4;

// "x,y,width,height", blanks allowed around each integer.
std::optional<WindowGeometry> ParseGeometry(std::string_view text) {
    std::array<std::int32_t, kGeometryFieldCount> fields{};
    for (std::size_t i = 0; i < kGeometryFieldCount; ++i) {
        const std::size_t comma = text.find(',');
        const bool lastField = i + 1 == kGeometryFieldCount;
        if (lastField != (comma == std::string_view::npos)) {
            return std::nullopt; // too few or too many fields
        }
        const std::optional<std::int32_t> value = WholeInteger(TrimBlanks(text.substr(0, comma)));
        if (!value) {
            return std::nullopt;
        }
        fields[i] = *value;
        text.remove_prefix(lastField ? text.size() : comma + 1);
    }
    const WindowGeometry geometry{fields[0], fields[1], fields[2], fields[3]};
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    if (geometry.width <= 0 || geometry.height <= 0 ||
        std::int64_t{geometry.x} + geometry.width > largest ||
        std::int64_t{geometry.y} + geometry.height > largest) {
        return std::nullopt;
    }
    return geometry;
}

std::string FormatGeometry(const WindowGeometry& geometry) {
    return FormatInteger(geometry.x) + "," + FormatInteger(geometry.y) + "," +
           FormatInteger(geometry.width) + "," + FormatInteger(geometry.height);
}

// ---------------------------------------------------------------------------------------
// The file itself.

enum class ReadResult : std::uint8_t { Read, Missing, Unreadable };

ReadResult ReadWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    // Not blocking on open, so that a pipe without a writer cannot hold the program up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    }
    ReadResult result = ReadResult::Read;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        result = ReadResult::Unreadable;
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) {
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
        std::array<char, 65536> buffer{};
        for (;;) {
            const ssize_t count = ::read(fd, buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                result = ReadResult::Unreadable;
                break;
            }
            if (count == 0) {
                break;
            }
            if (contents.size() + static_cast<std::size_t>(count) > kMaxFileSize) {
                result = ReadResult::Unreadable;
                break;
            }
            contents.append(buffer.data(), static_cast<std::size_t>(count));
        }
    }
    ::close(fd);
    if (result != ReadResult::Read) {
        contents.clear();
    }
    return result;
}

QString ToQString(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string FromQString(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::string AbsolutePath(const std::string& path) {
    return FromQString(QFileInfo(ToQString(path)).absoluteFilePath());
}

std::string ExecutableFolder() {
    if (QCoreApplication::instance() != nullptr) {
        return FromQString(QCoreApplication::applicationDirPath());
    }
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (target.isEmpty()) {
        return {};
    }
    return FromQString(QFileInfo(target).absolutePath());
}

// "Data.ini" in the user's configuration folder.
std::string UserConfigSettingsPath() {
    QString base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored.
    if (xdg != nullptr && xdg[0] == '/') {
        base = QFile::decodeName(xdg);
    } else {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return FromQString(base + QLatin1Char('/') + QLatin1String(kConfigFolderName) +
                       QLatin1Char('/') + QLatin1String(kFileName));
}

// Replaces the file in one atomic step by what newText makes of its old contents; throws
// SettingsError "Unable to write to <path>" and leaves the old file when anything fails.
template <typename NewText> void StoreSettingsFile(const std::string& path, NewText&& newText) {
    const std::string fullPath = AbsolutePath(path);
    const SettingsError failure("Unable to write to " + fullPath);

    // Only a regular file is replaced: a device or a pipe in its place would be destroyed.
    struct stat status {};
    if (::stat(fullPath.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw failure;
    }
    // The lines of the old file are kept, so a file that exists but cannot be read is not
    // replaced.
    std::string oldContents;
    if (ReadWholeFile(fullPath, oldContents) == ReadResult::Unreadable) {
        throw failure;
    }
    const std::string newContents = newText(std::string_view(oldContents));

    const QString fileName = ToQString(fullPath);
    if (fullPath == UserConfigSettingsPath()) {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
    }
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: through the
    // buffer it would surface only in commit(), which takes a short flush for success and
    // would put a cut-off file in place of the old one.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw failure;
    }
    const auto size = static_cast<qint64>(newContents.size());
    if (file.write(newContents.data(), size) != size) {
        file.cancelWriting();
        throw failure;
    }
    if (!file.commit()) {
        throw failure;
    }
}

} // namespace

std::string DefaultSettingsPath() {
    const std::string folder = ExecutableFolder();
    if (!folder.empty()) {
        const std::string besideProgram = folder + "/" + kFileName;
        if (QFileInfo::exists(ToQString(besideProgram)) || ::access(folder.c_str(), W_OK) == 0) {
            return besideProgram;
        }
    }
    return UserConfigSettingsPath();
}

void LoadSettingsText(std::string_view fileText, JobParameters& job, char decimalSeparator) {
    const JobParameters defaults = StoredDefaults();
    const SettingsReader reader(fileText, decimalSeparator);

    job.toolD = reader.Real(Key::toolD, defaults.toolD);
    job.toolD1 = reader.Real(Key::toolD1, defaults.toolD1);
    job.toolL = reader.Real(Key::toolL, defaults.toolL);
    job.toolL1 = reader.Real(Key::toolL1, defaults.toolL1);
    job.toolN = reader.Integer(Key::toolN, defaults.toolN);
    job.UseG901 = reader.Integer(Key::UseG901, 1) != 0;
    job.F = reader.Real(Key::F, defaults.F);
    job.CX = reader.Real(Key::CX, defaults.CX);
    job.CY = reader.Real(Key::CY, defaults.CY);
    job.CZ = reader.Real(Key::CZ, defaults.CZ);
    job.SA = reader.Real(Key::SA, defaults.SA);
    job.N = reader.Integer(Key::N, defaults.N);
    job.D = reader.Real(Key::D, defaults.D);
    job.G = reader.Real(Key::G, defaults.G);
    job.L = reader.Real(Key::L, defaults.L);
    if (job.L > job.toolL) {
        job.L = job.toolL;
    }
    job.P = reader.Real(Key::P, defaults.P);
    job.CentreType = CentreTypeFromInteger(
        reader.Integer(Key::CentreType, static_cast<std::int32_t>(defaults.CentreType)));
    job.Header = reader.Text(Key::Header, defaults.Header);
    job.Footer = reader.Text(Key::Footer, defaults.Footer);
}

std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator) {
    const Layout layout = LocateKeys(fileText);
    const std::array<std::string, kKeyCount> values = ValueTexts(job, decimalSeparator);

    // Missing keys go after the last key of their section; keys of a missing section go into
    // that section, added at the end of the file.
    std::vector<std::pair<std::size_t, std::string>> insertions; // after line, text
    std::array<std::string, kSectionCount> addedSections;
    std::array<bool, kSectionCount> sectionAdded{};
    std::vector<Section> addedOrder;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        if (layout.keyLine[k] != kNone) {
            continue;
        }
        const Section section = kKeyNames[k].section;
        std::string line = std::string(kKeyNames[k].name) + "=" + values[k] + "\n";
        if (layout.sectionLine[Index(section)] != kNone) {
            insertions.emplace_back(layout.lastKeyLine[Index(section)], std::move(line));
        } else {
            if (!sectionAdded[Index(section)]) {
                sectionAdded[Index(section)] = true;
                addedOrder.push_back(section);
            }
            addedSections[Index(section)] += line;
        }
    }
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // Key lines to rewrite, in the order of the file.
    std::vector<std::pair<std::size_t, std::size_t>> replacements; // line, key
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        if (layout.keyLine[k] != kNone) {
            replacements.emplace_back(layout.keyLine[k], k);
        }
    }
    std::sort(replacements.begin(), replacements.end());

    std::string result;
    result.reserve(fileText.size() + 512);
    auto nextInsertion = insertions.begin();
    auto nextReplacement = replacements.begin();
    ForEachLine(fileText, [&](const RawLine& line, std::size_t i) {
        if (nextReplacement != replacements.end() && nextReplacement->first == i) {
            result.append(line.text.substr(0, line.valueOffset));
            result.append(values[nextReplacement->second]);
            ++nextReplacement;
        } else {
            result.append(line.text);
        }
        result.push_back('\n');
        for (; nextInsertion != insertions.end() && nextInsertion->first == i; ++nextInsertion) {
            result.append(nextInsertion->second);
        }
    });
    for (const Section section : addedOrder) {
        result.append("[");
        result.append(kSectionNames[Index(section)]);
        result.append("]\n");
        result.append(addedSections[Index(section)]);
    }
    return result;
}

PreviewSettings LoadPreviewSettingsText(std::string_view fileText) {
    const PreviewLayout layout = LocatePreviewKeys(fileText);
    PreviewSettings preview;
    if (layout.keyLine[kOpenKey] != kNone) {
        preview.open = ParseInteger(TrimBlanks(layout.keyValue[kOpenKey]), 0) != 0;
    }
    if (layout.keyLine[kGeometryKey] != kNone) {
        preview.geometry = ParseGeometry(layout.keyValue[kGeometryKey]);
    }
    return preview;
}

std::string StorePreviewSettingsText(std::string_view fileText, const PreviewSettings& preview) {
    const PreviewLayout layout = LocatePreviewKeys(fileText);
    const bool sectionExists = layout.sectionLine != kNone;
    const bool writeSection = sectionExists || preview != PreviewSettings{};

    // The values to write, by key; an unknown geometry is not added to a section without it.
    std::array<std::optional<std::string>, kPreviewKeyCount> values;
    if (writeSection) {
        values[kOpenKey] = preview.open ? "1" : "0";
        if (preview.geometry) {
            values[kGeometryKey] = FormatGeometry(*preview.geometry);
        } else if (layout.keyLine[kGeometryKey] != kNone) {
            values[kGeometryKey] = std::string();
        }
    }
    std::string added; // missing key lines, in the order of the keys
    for (std::size_t k = 0; k < kPreviewKeyCount; ++k) {
        if (values[k] && layout.keyLine[k] == kNone) {
            added += std::string(kPreviewKeyNames[k]) + "=" + *values[k] + "\n";
        }
    }

    std::string result;
    result.reserve(fileText.size() + 64);
    ForEachLine(fileText, [&](const RawLine& line, std::size_t i) {
        const auto key = std::find(layout.keyLine.begin(), layout.keyLine.end(), i);
        const auto k = static_cast<std::size_t>(key - layout.keyLine.begin());
        if (key != layout.keyLine.end() && values[k]) {
            result.append(line.text.substr(0, line.valueOffset));
            result.append(*values[k]);
        } else {
            result.append(line.text);
        }
        result.push_back('\n');
        if (sectionExists && i == layout.lastKeyLine) {
            result.append(added);
        }
    });
    if (writeSection && !sectionExists) {
        result.append("[");
        result.append(kPreviewSectionName);
        result.append("]\n");
        result.append(added);
    }
    return result;
}

std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator, const PreviewSettings& preview) {
    return StorePreviewSettingsText(StoreSettingsText(fileText, job, decimalSeparator), preview);
}

bool LoadSettings(const std::string& path, JobParameters& job, char decimalSeparator) {
    PreviewSettings ignored;
    return LoadSettings(path, job, decimalSeparator, ignored);
}

bool LoadSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                  PreviewSettings& preview) {
    std::string contents;
    const bool read = ReadWholeFile(path, contents) == ReadResult::Read;
    LoadSettingsText(contents, job, decimalSeparator);
    preview = LoadPreviewSettingsText(contents);
    return read;
}

void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator) {
    StoreSettingsFile(path, [&](std::string_view oldContents) {
        return StoreSettingsText(oldContents, job, decimalSeparator);
    });
}

void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator,
                   const PreviewSettings& preview) {
    StoreSettingsFile(path, [&](std::string_view oldContents) {
        return StoreSettingsText(oldContents, job, decimalSeparator, preview);
    });
}

} // namespace spirocut
