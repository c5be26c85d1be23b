#include "params/settings_file.h"

#include "params/atomic_file.h"
#include "params/blanks.h"
#include "params/field_reading.h"
#include "params/file_system.h"
#include "params/ini_document.h"
#include "params/job_fields.h"
#include "params/number_text.h"
#include "params/text_encoding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace spirocut {

namespace {

// A settings file larger than this is not read (nor replaced): a few hundred bytes is normal.
constexpr std::size_t kMaxFileSize = std::size_t{64} * 1024 * 1024;
constexpr const char* kTooLarge = "it is larger than 64 MiB, more than any settings file holds";

constexpr const char* kFileName = "Data.ini";
constexpr const char* kConfigFolderName = "spirocut";

// The preview's section.
constexpr std::string_view kPreviewSection = "Preview";
constexpr std::string_view kOpenKey = "Open";
constexpr std::string_view kGeometryKey = "Geometry";
// The preview's state belongs to one place: a repeated section's later occurrences are foreign.
constexpr SectionScope kPreviewScope = SectionScope::FirstOccurrence;

// The recent job files' section: File1 to File5, newest first.
constexpr std::string_view kRecentJobsSection = "RecentJobs";
constexpr std::string_view kRecentJobKeyPrefix = "File";

constexpr std::size_t kGeometryFieldCount = 4;

// The decimal separator of the numbers in a job file, whoever writes it.
constexpr char kJobFileSeparator = '.';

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

enum class ReadResult : std::uint8_t { Read, Missing, Unreadable };

// Which files a reading takes: any that can be read (a pipe or a device too), or only a regular
// file, the only kind a store can replace.
enum class FileKinds : std::uint8_t { Any, RegularOnly };

// A regular file that changes while it is read is read again, at most this many times in all.
constexpr int kReadAttempts = 4;
constexpr const char* kChangedWhileRead = "it changed while it was read";

// Reads from the open file's current place to its end; why not when it fails.
const char* ReadToEnd(int fd, std::string& contents) {
    contents.clear();
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return "a read error";
        }
        if (count == 0) {
            return nullptr;
        }
        if (contents.size() + static_cast<std::size_t>(count) > kMaxFileSize) {
            return kTooLarge;
        }
        contents.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

// Whether two looks at a file see the same contents: the same file, size and times.
bool SameFileState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads a regular file whole, so that what is read is one state of the file: read twice from
// its start with the same size and times before and after, and the two readings alike (the
// times alone may not tell two writes within one clock tick apart). A file that keeps changing
// is not read.
const char* ReadSteadyFile(int fd, std::string& contents) {
    std::string again;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        struct stat before {};
        struct stat after {};
        if (::fstat(fd, &before) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
            return "a read error";
        }
        if (const char* why = ReadToEnd(fd, contents)) {
            return why;
        }
        if (::lseek(fd, 0, SEEK_SET) != 0) {
            return "a read error";
        }
        if (const char* why = ReadToEnd(fd, again)) {
            return why;
        }
        if (::fstat(fd, &after) == 0 && SameFileState(before, after) &&
            static_cast<std::uint64_t>(after.st_size) == contents.size() && contents == again) {
            return nullptr;
        }
    }
    contents.clear();
    return kChangedWhileRead;
}

// Reads the whole file and brings its text to UTF-8 (TextFileAsUtf8). When it cannot be
// read, `problem` says why in a few words.
ReadResult ReadWholeFile(const std::string& path, std::string& contents,
                         FileKinds kinds = FileKinds::Any, std::string* problem = nullptr) {
    contents.clear();
    const auto fail = [&](const char* why) {
        if (problem != nullptr) {
            *problem = why;
        }
        contents.clear();
        return ReadResult::Unreadable;
    };
    // A file that is not to be taken is not even opened (opening a device can act on it).
    struct stat before {};
    if (kinds == FileKinds::RegularOnly && ::stat(path.c_str(), &before) == 0 &&
        !S_ISREG(before.st_mode)) {
        return fail(S_ISDIR(before.st_mode) ? "it is a folder" : "it is not a regular file");
    }
    // Not blocking on open, so that a pipe without a writer cannot hold the program up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return ReadResult::Missing;
        }
        return fail(errno == EACCES || errno == EPERM ? "permission denied"
                                                      : "it cannot be opened");
    }
    const char* why = nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        why = "its kind cannot be told";
    } else if (S_ISDIR(status.st_mode)) {
        why = "it is a folder";
    } else if (kinds == FileKinds::RegularOnly && !S_ISREG(status.st_mode)) {
        why = "it is not a regular file";
    } else if (S_ISREG(status.st_mode) &&
               static_cast<std::uint64_t>(status.st_size) > kMaxFileSize) {
        why = kTooLarge;
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) {
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
        why = S_ISREG(status.st_mode) ? ReadSteadyFile(fd, contents) : ReadToEnd(fd, contents);
    }
    ::close(fd);
    if (why != nullptr) {
        return fail(why);
    }
    // A file that is not text (a NUL byte outside UTF-16) is refused, so that it is never
    // taken as a job nor replaced by one.
    std::optional<std::string> text = TextFileAsUtf8(contents);
    if (!text) {
        return fail("it is not a text file");
    }
    contents = std::move(*text);
    return ReadResult::Read;
}

// The holes of a job of several holes: "Hole1", "Hole2", ... in "[Holes]", each "X Y Z" with
// the file's decimal separator (or "."), in the order of their numbers. A missing number is a
// gap that is named (HoleValueWarnings), and the holes after it are read; an empty value (a
// hole a shorter list left behind) is skipped, and one that does not read is left out with a
// warning. Every hole is read, however many: a list longer than a job holds is refused where
// the program is planned, never cut short here.
constexpr std::string_view kHolesSection = "Holes";
constexpr std::string_view kHoleKeyPrefix = "Hole";
// More digits than a hole's number can have: such a key is no hole's.
constexpr std::size_t kMaxHoleNumberDigits = 9;

// The number of a hole's key ("Hole12", any letter case): from 1, without leading zeros.
std::optional<std::size_t> HoleNumber(std::string_view key) {
    if (key.size() <= kHoleKeyPrefix.size() ||
        key.size() > kHoleKeyPrefix.size() + kMaxHoleNumberDigits) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kHoleKeyPrefix.size(); ++i) {
        const char c = key[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) !=
            (kHoleKeyPrefix[i] >= 'A' && kHoleKeyPrefix[i] <= 'Z'
                 ? static_cast<char>(kHoleKeyPrefix[i] - 'A' + 'a')
                 : kHoleKeyPrefix[i])) {
            return std::nullopt;
        }
    }
    const std::string_view digits = key.substr(kHoleKeyPrefix.size());
    if (digits.front() == '0') {
        return std::nullopt;
    }
    std::size_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number;
}

// The values of the holes' keys by their numbers (a number given twice: its first line).
std::vector<std::pair<std::size_t, std::string_view>> HoleValues(const IniDocument& document) {
    std::vector<std::pair<std::size_t, std::string_view>> values;
    for (const auto& [key, value] : document.KeysOf(kHolesSection)) {
        if (const std::optional<std::size_t> number = HoleNumber(key)) {
            values.emplace_back(*number, value);
        }
    }
    std::stable_sort(values.begin(), values.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    values.erase(std::unique(values.begin(), values.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 values.end());
    return values;
}

std::optional<Hole> ReadHole(std::string_view value, char decimalSeparator) {
    std::optional<Hole> hole = ParseHoleValue(value, decimalSeparator);
    if (!hole && decimalSeparator != '.') {
        hole = ParseHoleValue(value, '.');
    }
    return hole;
}

std::vector<Hole> LoadHoles(const IniDocument& document, char decimalSeparator) {
    std::vector<Hole> holes;
    for (const auto& [number, value] : HoleValues(document)) {
        if (std::optional<Hole> hole = ReadHole(value, decimalSeparator)) {
            holes.push_back(*hole);
        }
    }
    return holes;
}

std::vector<ValueWarning> HoleValueWarnings(const IniDocument& document, char decimalSeparator) {
    std::vector<ValueWarning> warnings;
    std::size_t expected = 1;
    for (const auto& [number, value] : HoleValues(document)) {
        const bool filled = !TrimBlanks(value).empty();
        if (number > expected && filled) {
            const std::string missing =
                number == expected + 1
                    ? HoleKey(expected) + " is missing"
                    : HoleKey(expected) + " to " + HoleKey(number - 1) + " are missing";
            warnings.push_back({nullptr, missing + " before " + HoleKey(number) +
                                             "; the holes after it are read"});
        }
        expected = number + 1;
        if (!filled || ReadHole(value, decimalSeparator)) {
            continue;
        }
        warnings.push_back({nullptr, HoleKey(number) + "=" + std::string(value) +
                                         " is not three numbers X Y Z; the hole is left out"});
    }
    return warnings;
}

// The section is written only for a list that is not empty; keys a longer list left behind
// are emptied, so the file reads back as the list it was given.
void StoreHoles(IniDocument& document, const std::vector<Hole>& holes, char decimalSeparator) {
    if (holes.empty() && !document.HasSection(kHolesSection)) {
        return;
    }
    for (std::size_t i = 0; i < holes.size(); ++i) {
        document.Set(kHolesSection, HoleKey(i + 1), FormatHoleValue(holes[i], decimalSeparator));
    }
    std::vector<std::size_t> leftBehind;
    for (const auto& [number, value] : HoleValues(document)) {
        if (number > holes.size() && !value.empty()) {
            leftBehind.push_back(number);
        }
    }
    for (const std::size_t number : leftBehind) {
        document.Set(kHolesSection, HoleKey(number), "");
    }
}

// The settings file's rows, or a job file's (rows: JobFileFields()).
void LoadJob(const IniDocument& document, JobParameters& job, char decimalSeparator,
             std::span<const JobField> rows = JobFields()) {
    for (const JobField& field : rows) {
        LoadStoredValue(field, document.Get(field.section, field.key), job, decimalSeparator);
    }
    job.Holes = LoadHoles(document, decimalSeparator);
}

// Whether every row of the section holds the value a missing key would give.
bool SectionAtDefaults(std::string_view section, const JobParameters& job, char decimalSeparator) {
    const JobParameters defaults = StoredDefaults();
    for (const JobField& field : JobFields()) {
        if (field.section == section && StoredValueText(field, job, decimalSeparator) !=
                                            StoredValueText(field, defaults, decimalSeparator)) {
            return false;
        }
    }
    return true;
}

// Which sections a store writes: a settings file leaves out an optional section that would
// hold only defaults; a job file holds every key.
enum class Sections : std::uint8_t { AsNeeded, All };

void StoreJob(IniDocument& document, const JobParameters& job, char decimalSeparator,
              Sections sections = Sections::AsNeeded,
              std::span<const JobField> rows = JobFields()) {
    for (const JobField& field : rows) {
        if (sections == Sections::AsNeeded && field.sectionOnlyWhenChanged &&
            !document.HasSection(field.section) &&
            SectionAtDefaults(field.section, job, decimalSeparator)) {
            continue;
        }
        if ((sections == Sections::AsNeeded || field.leftOutAtDefault) &&
            field.keyOnlyWhenChanged && !document.Get(field.section, field.key) &&
            StoredValueText(field, job, decimalSeparator) ==
                StoredValueText(field, StoredDefaults(), decimalSeparator)) {
            continue;
        }
        document.Set(field.section, field.key, StoredValueText(field, job, decimalSeparator));
    }
    StoreHoles(document, job.Holes, decimalSeparator);
}

PreviewSettings LoadPreview(const IniDocument& document) {
    PreviewSettings preview;
    if (const auto open = document.Get(kPreviewSection, kOpenKey, kPreviewScope)) {
        preview.open = ParseInteger(TrimBlanks(*open), 0) != 0;
    }
    if (const auto geometry = document.Get(kPreviewSection, kGeometryKey, kPreviewScope)) {
        preview.geometry = ParseGeometry(*geometry);
    }
    return preview;
}

// Open is always written and Geometry whenever known (an unknown geometry empties an existing
// value and adds none); the section is added only when the state differs from the default.
void StorePreview(IniDocument& document, const PreviewSettings& preview) {
    if (!document.HasSection(kPreviewSection) && preview == PreviewSettings{}) {
        return;
    }
    document.Set(kPreviewSection, kOpenKey, preview.open ? "1" : "0", kPreviewScope);
    if (preview.geometry) {
        document.Set(kPreviewSection, kGeometryKey, FormatGeometry(*preview.geometry),
                     kPreviewScope);
    } else if (document.Get(kPreviewSection, kGeometryKey, kPreviewScope)) {
        document.Set(kPreviewSection, kGeometryKey, "", kPreviewScope);
    }
}

std::string RecentJobKey(std::size_t index) {
    return std::string(kRecentJobKeyPrefix) + FormatInteger(static_cast<std::int32_t>(index + 1));
}

std::vector<std::string> LoadRecentJobs(const IniDocument& document) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kMaxRecentJobs; ++i) {
        const auto value =
            document.Get(kRecentJobsSection, RecentJobKey(i), SectionScope::FirstOccurrence);
        if (!value || value->empty() ||
            std::find(paths.begin(), paths.end(), *value) != paths.end()) {
            continue;
        }
        paths.emplace_back(*value);
    }
    return paths;
}

void StoreRecentJobs(IniDocument& document, const std::vector<std::string>& paths) {
    if (paths.empty() && !document.HasSection(kRecentJobsSection)) {
        return;
    }
    for (std::size_t i = 0; i < kMaxRecentJobs; ++i) {
        const std::string key = RecentJobKey(i);
        if (i < paths.size()) {
            document.Set(kRecentJobsSection, key, OneLineText(paths[i]),
                         SectionScope::FirstOccurrence);
        } else if (document.Get(kRecentJobsSection, key, SectionScope::FirstOccurrence)) {
            document.Set(kRecentJobsSection, key, "", SectionScope::FirstOccurrence);
        }
    }
}

// The main window's section and the folders of the file dialogs.
constexpr std::string_view kWindowSection = "Window";
constexpr std::string_view kFoldersSection = "Folders";
constexpr std::string_view kJobFolderKey = "Jobs";
constexpr std::string_view kCodeFolderKey = "Code";
constexpr std::string_view kPdfFolderKey = "Pdf";

// The fit as the settings file gives it: a missing or unreadable value is the exact size.
Fit LoadSettingsFit(const IniDocument& document) {
    const auto value = document.Get(kThreadFitSection, kThreadFitKey);
    return value ? ParseThreadFit(*value).value_or(Fit::ExactSize) : Fit::ExactSize;
}

// The fit is written only where the file would give another one, so a file that never had
// anything but the exact size stays as it was, and a value written otherwise ("2 ") is kept.
void StoreSettingsFit(IniDocument& document, const JobParameters& job) {
    if (LoadSettingsFit(document) == job.ThreadFit) {
        return;
    }
    const JobField& row =
        *std::find_if(JobFileFields().begin(), JobFileFields().end(), [](const JobField& field) {
            return field.member == FieldMember(&JobParameters::ThreadFit);
        });
    document.Set(kThreadFitSection, kThreadFitKey, StoredValueText(row, job, '.'));
}

WindowSettings LoadWindow(const IniDocument& document) {
    WindowSettings window;
    if (const auto geometry =
            document.Get(kWindowSection, kGeometryKey, SectionScope::FirstOccurrence)) {
        window.geometry = ParseGeometry(*geometry);
    }
    const auto folder = [&document](std::string_view key) {
        const auto value = document.Get(kFoldersSection, key, SectionScope::FirstOccurrence);
        return value ? std::string(TrimBlanks(*value)) : std::string();
    };
    window.jobFolder = folder(kJobFolderKey);
    window.codeFolder = folder(kCodeFolderKey);
    window.pdfFolder = folder(kPdfFolderKey);
    return window;
}

// A key is written once it has a value; an unknown geometry or folder leaves the file's line.
void StoreWindow(IniDocument& document, const WindowSettings& window) {
    if (window.geometry) {
        document.Set(kWindowSection, kGeometryKey, FormatGeometry(*window.geometry),
                     SectionScope::FirstOccurrence);
    }
    const auto folder = [&document](std::string_view key, const std::string& path) {
        if (!path.empty() && path.find_first_of("\r\n") == std::string::npos) {
            document.Set(kFoldersSection, key, path, SectionScope::FirstOccurrence);
        }
    };
    folder(kJobFolderKey, window.jobFolder);
    folder(kCodeFolderKey, window.codeFolder);
    folder(kPdfFolderKey, window.pdfFolder);
}

// Replaces the file in one atomic step by what newText makes of its old contents; throws
// SettingsError "Unable to write to <path>" and leaves the old file when anything fails.
template <typename NewText> void StoreSettingsFile(const std::string& path, NewText&& newText) {
    const std::string fullPath = AbsolutePath(path);
    const SettingsError failure("Unable to write to " + fullPath);

    if (fullPath == UserConfigSettingsPath()) {
        MakeFolders(fullPath.substr(0, fullPath.rfind('/')));
    }
    // Only a regular file is replaced (a device or a pipe in its place would be destroyed),
    // and that is known before its old contents are read.
    AtomicFile file(fullPath);
    if (file.Open() != AtomicWriteResult::Written) {
        throw failure;
    }
    // The lines of the old file are kept, so a file that exists but cannot be read is not
    // replaced.
    std::string oldContents;
    if (ReadWholeFile(fullPath, oldContents) == ReadResult::Unreadable) {
        throw failure;
    }
    if (!file.Write(newText(std::string_view(oldContents))) ||
        file.Commit() != AtomicWriteResult::Written) {
        throw failure;
    }
}

// The folder of a path (the path up to its last "/").
std::string FolderOf(const std::string& fullPath) {
    const std::size_t slash = fullPath.rfind('/');
    return slash == 0 ? std::string("/") : fullPath.substr(0, slash);
}

// Why files cannot be made in the folder, nor in the folders a store would make for it; empty
// when they can.
std::string FolderProblem(const std::string& folder) {
    std::string existing = folder;
    struct stat status {};
    while (::stat(existing.c_str(), &status) != 0 && existing != "/") {
        existing = FolderOf(existing);
    }
    if (!S_ISDIR(status.st_mode)) {
        return existing + " is not a folder";
    }
    if (::access(existing.c_str(), W_OK | X_OK) != 0) {
        return errno == EROFS ? "the file system is read-only"
                              : "the folder " + folder + " is not writable";
    }
    return {};
}

} // namespace

std::string UserConfigSettingsPath() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored.
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        // The root as the home folder (no HOME, no entry of the user) is "/", not "//".
        const std::string home = HomeFolder();
        base = (home == "/" ? std::string() : home) + "/.config";
    }
    return base + "/" + kConfigFolderName + "/" + kFileName;
}

std::string SettingsStoreProblem(const std::string& path) {
    // The file a symbolic link names is the one replaced.
    std::string fullPath = AbsolutePath(path);
    if (char* resolved = ::realpath(fullPath.c_str(), nullptr)) {
        fullPath = resolved;
        std::free(resolved);
    }
    struct stat status {};
    if (::stat(fullPath.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            return S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        }
        if (::access(fullPath.c_str(), W_OK) != 0) {
            return errno == EROFS ? "the file system is read-only" : "the file is read-only";
        }
    }
    return FolderProblem(FolderOf(fullPath));
}

StoredFileKind FileKindOfPath(std::string_view path) {
    return path.size() >= kJobFileExtension.size() &&
                   path.substr(path.size() - kJobFileExtension.size()) == kJobFileExtension
               ? StoredFileKind::Job
               : StoredFileKind::Settings;
}

std::vector<ValueWarning> StoredValueWarnings(std::string_view fileText, StoredFileKind kind,
                                              char decimalSeparator) {
    const IniDocument document(fileText);
    const JobParameters defaults = StoredDefaults();
    std::vector<ValueWarning> warnings;
    const std::span<const JobField> rows =
        kind == StoredFileKind::Job ? std::span<const JobField>(JobFileFields()) : JobFields();
    // A job file is written with its fit last: one that holds the fit was written whole, and
    // the keys it lacks are those of options newer than the program that wrote it, whose
    // defaults cut what that program cut. One without the fit was cut off, and every key it
    // lacks is named.
    const bool cutOff =
        kind == StoredFileKind::Job && !document.Get(rows.back().section, rows.back().key);
    for (const JobField& field : rows) {
        const std::optional<std::string_view> value = document.Get(field.section, field.key);
        if (!value && cutOff && !field.leftOutAtDefault) {
            const std::string used = StoredValueText(field, defaults, decimalSeparator);
            warnings.push_back({&field, std::string(field.key) + " is missing; " +
                                            (used.empty() ? std::string("an empty text") : used) +
                                            " is used"});
        } else if (std::optional<std::string> warning =
                       StoredValueWarning(field, value, decimalSeparator)) {
            warnings.push_back({&field, std::move(*warning)});
        }
    }
    for (ValueWarning& warning : HoleValueWarnings(document, decimalSeparator)) {
        warnings.push_back(std::move(warning));
    }
    return warnings;
}

std::string DefaultSettingsPath() {
    return DefaultSettingsPathBeside(ExecutableFolder());
}

std::string DefaultSettingsPathBeside(const std::string& programFolder) {
    const std::string userPath = UserConfigSettingsPath();
    if (programFolder.empty()) {
        return userPath;
    }
    const std::string besideProgram = programFolder + "/" + kFileName;
    struct stat status {};
    if (::stat(besideProgram.c_str(), &status) == 0) {
        if (SettingsStoreProblem(besideProgram).empty() || ::stat(userPath.c_str(), &status) != 0) {
            return besideProgram;
        }
        return userPath;
    }
    return ::access(programFolder.c_str(), W_OK) == 0 ? besideProgram : userPath;
}

void LoadSettingsText(std::string_view fileText, JobParameters& job, char decimalSeparator) {
    const IniDocument document(fileText);
    LoadJob(document, job, decimalSeparator);
}

std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator) {
    IniDocument document(fileText);
    StoreJob(document, job, decimalSeparator);
    return document.Text();
}

PreviewSettings LoadPreviewSettingsText(std::string_view fileText) {
    return LoadPreview(IniDocument(fileText));
}

std::string StorePreviewSettingsText(std::string_view fileText, const PreviewSettings& preview) {
    IniDocument document(fileText);
    StorePreview(document, preview);
    return document.Text();
}

std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator, const PreviewSettings& preview) {
    IniDocument document(fileText);
    StoreJob(document, job, decimalSeparator);
    StorePreview(document, preview);
    return document.Text();
}

std::vector<std::string> LoadRecentJobsText(std::string_view fileText) {
    return LoadRecentJobs(IniDocument(fileText));
}

std::string StoreRecentJobsText(std::string_view fileText, const std::vector<std::string>& paths) {
    IniDocument document(fileText);
    StoreRecentJobs(document, paths);
    return document.Text();
}

std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator, const PreviewSettings& preview,
                              const std::vector<std::string>& recentJobs) {
    IniDocument document(fileText);
    StoreJob(document, job, decimalSeparator);
    StorePreview(document, preview);
    StoreRecentJobs(document, recentJobs);
    return document.Text();
}

bool LoadSettings(const std::string& path, JobParameters& job, char decimalSeparator) {
    PreviewSettings ignored;
    return LoadSettings(path, job, decimalSeparator, ignored);
}

bool LoadSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                  PreviewSettings& preview) {
    std::string contents;
    const bool read = ReadWholeFile(path, contents) == ReadResult::Read;
    const IniDocument document(contents);
    LoadJob(document, job, decimalSeparator);
    preview = LoadPreview(document);
    return read;
}

std::optional<std::string> ReadSettingsFileText(const std::string& path) {
    std::string contents;
    if (ReadWholeFile(path, contents) != ReadResult::Read) {
        return std::nullopt;
    }
    return contents;
}

std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview) {
    std::vector<std::string> ignored;
    return LoadSessionSettings(path, job, decimalSeparator, preview, ignored);
}

std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview, std::vector<std::string>& recentJobs) {
    std::vector<ValueWarning> ignored;
    return LoadSessionSettings(path, job, decimalSeparator, preview, recentJobs, ignored);
}

std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview, std::vector<std::string>& recentJobs,
                                std::vector<ValueWarning>& warnings) {
    std::string contents;
    std::string problem;
    ReadWholeFile(path, contents, FileKinds::RegularOnly, &problem);
    const IniDocument document(contents);
    LoadJob(document, job, decimalSeparator);
    preview = LoadPreview(document);
    recentJobs = LoadRecentJobs(document);
    warnings = StoredValueWarnings(contents, StoredFileKind::Settings, decimalSeparator);
    return problem;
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

void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator,
                   const PreviewSettings& preview, const std::vector<std::string>& recentJobs) {
    StoreSettingsFile(path, [&](std::string_view oldContents) {
        return StoreSettingsText(oldContents, job, decimalSeparator, preview, recentJobs);
    });
}

WindowSettings LoadWindowSettingsText(std::string_view fileText) {
    return LoadWindow(IniDocument(fileText));
}

Fit LoadSettingsFitText(std::string_view fileText) {
    return LoadSettingsFit(IniDocument(fileText));
}

std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator, const PreviewSettings& preview,
                              const std::vector<std::string>& recentJobs,
                              const WindowSettings& window) {
    IniDocument document(fileText);
    StoreJob(document, job, decimalSeparator);
    StoreSettingsFit(document, job);
    StorePreview(document, preview);
    StoreRecentJobs(document, recentJobs);
    StoreWindow(document, window);
    return document.Text();
}

std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview, std::vector<std::string>& recentJobs,
                                WindowSettings& window) {
    std::vector<ValueWarning> ignored;
    return LoadSessionSettings(path, job, decimalSeparator, preview, recentJobs, window, ignored);
}

std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview, std::vector<std::string>& recentJobs,
                                WindowSettings& window, std::vector<ValueWarning>& warnings) {
    std::string contents;
    std::string problem;
    ReadWholeFile(path, contents, FileKinds::RegularOnly, &problem);
    const IniDocument document(contents);
    LoadJob(document, job, decimalSeparator);
    job.ThreadFit = LoadSettingsFit(document);
    preview = LoadPreview(document);
    recentJobs = LoadRecentJobs(document);
    window = LoadWindow(document);
    warnings = StoredValueWarnings(contents, StoredFileKind::Settings, decimalSeparator);
    return problem;
}

void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator,
                   const PreviewSettings& preview, const std::vector<std::string>& recentJobs,
                   const WindowSettings& window) {
    StoreSettingsFile(path, [&](std::string_view oldContents) {
        return StoreSettingsText(oldContents, job, decimalSeparator, preview, recentJobs, window);
    });
}

void StoreSettingsFileText(const std::string& path,
                           const std::function<std::string(std::string_view)>& newText) {
    StoreSettingsFile(path, newText);
}

// ---- Job files -------------------------------------------------------------------------------

// A job file holds every row of the table, the fit (kept by job files only) after the others.
std::string JobFileText(const JobParameters& job) {
    IniDocument document("");
    StoreJob(document, job, kJobFileSeparator, Sections::All, JobFileFields());
    return document.Text();
}

void LoadJobFileText(std::string_view fileText, JobParameters& job, char decimalSeparator) {
    const IniDocument document(fileText);
    LoadJob(document, job, decimalSeparator, JobFileFields());
}

std::string LoadJobFile(const std::string& path, JobParameters& job, char decimalSeparator) {
    std::vector<ValueWarning> ignored;
    return LoadJobFile(path, job, decimalSeparator, ignored);
}

std::string LoadJobFile(const std::string& path, JobParameters& job, char decimalSeparator,
                        std::vector<ValueWarning>& warnings) {
    warnings.clear();
    std::string contents;
    std::string problem;
    switch (ReadWholeFile(path, contents, FileKinds::RegularOnly, &problem)) {
    case ReadResult::Missing:
        return "no such file";
    case ReadResult::Unreadable:
        return problem;
    case ReadResult::Read:
        break;
    }
    JobParameters loaded = job;
    LoadJobFileText(contents, loaded, decimalSeparator);
    job = std::move(loaded);
    warnings = StoredValueWarnings(contents, StoredFileKind::Job, decimalSeparator);
    return {};
}

void StoreJobFile(const std::string& path, const JobParameters& job) {
    const std::string fullPath = AbsolutePath(path);
    AtomicFile file(fullPath);
    if (file.Open() != AtomicWriteResult::Written || !file.Write(JobFileText(job)) ||
        file.Commit() != AtomicWriteResult::Written) {
        throw SettingsError("Unable to write to " + fullPath);
    }
}

} // namespace spirocut
