/*
 * Reads and writes the cutter library, an INI text whose "Tool <name>" sections each hold the
 * values of the cutter keys from ToolKeys. LoadToolLibraryText turns the text into ToolEntry
 * records, starting from the stored defaults and keeping a warning for each value it cannot read.
 * StoreToolText rewrites a single section through IniDocument. ToolOfJob and ApplyTool move values
 * between a job and an entry, converting through millimetres and copying each key as text, so only
 * cutter keys cross over. FindTool and NearestToolNames look names up, ignoring letter case, for
 * commands and error messages.
 */
#include "params/tool_library.h"

#include "params/blanks.h"
#include "params/field_reading.h"
#include "params/ini_document.h"
#include "params/job_fields.h"
#include "params/settings_file.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

namespace spirocut {

namespace {

// The library goes from one machine and user to another, as job files do: its numbers are
// written with "." whatever the user's separator.
constexpr char kLibrarySeparator = '.';

char Lower(char c) {
    // ASCII only; other bytes, including those of multi-byte characters, pass through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether two names are the same, ASCII letter case ignored.
bool SameLetters(std::string_view a, std::string_view b) {
    // Sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string LowerText(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

// The number of letters to insert, delete or change to make one text the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // Levenshtein distance kept in one row of b.size()+1 cells. row[j] holds the cost of turning
    // the first i letters of a into the first j of b, and diagonal keeps the old row[j-1].
    // Example: "tm10" against "tm12" gives 1, one change.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // The value above, before overwriting, becomes the diagonal for the next column.
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string SectionOf(std::string_view name) {
    // Example: "  TM 10 " becomes "Tool TM 10". Trimming here matches the trimmed names that
    // LoadToolLibraryText reads back.
    return std::string(kToolSectionPrefix) + std::string(TrimBlanks(name));
}

} // namespace

const std::vector<std::string_view>& ToolKeys() {
    // Built once on first call. The vector keeps CutterFields' order, which is the order keys are
    // written in.
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> cutterKeys;
        for (const JobField* field : CutterFields()) {
            cutterKeys.push_back(field->key);
        }
        return cutterKeys;
    }();
    return keys;
}

std::string ToolLibraryPathBeside(const std::string& settingsPath) {
    // The folder with its "/" (none for a bare file name, which lies in the working folder).
    const std::size_t slash = settingsPath.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : settingsPath.substr(0, slash + 1);
    return folder + std::string(kToolLibraryFileName);
}

bool IsUsableToolName(std::string_view name) {
    // A "]" or a line break would end the "[Tool ...]" header line early, so the name could not be
    // read back.
    return !TrimBlanks(name).empty() && name.find_first_of("\r\n]") == std::string_view::npos;
}

std::vector<ToolEntry> LoadToolLibraryText(std::string_view fileText, char decimalSeparator) {
    const IniDocument document(fileText);
    // The prefix is compared with letter case ignored, so "[tool X]" and "[TOOL X]" are also
    // cutters.
    const std::string prefix = LowerText(kToolSectionPrefix);
    const std::vector<std::string_view>& keys = ToolKeys();
    std::vector<const JobField*> fields;
    for (const std::string_view key : keys) {
        // Looked up once per key rather than once per section; a key with no field stays null and
        // is skipped below.
        fields.push_back(FindJobField(key));
    }
    const JobParameters defaults = StoredDefaults();
    const std::vector<IniDocument::SectionKeys> sections = document.FirstOccurrences();
    std::vector<ToolEntry> tools;
    tools.reserve(sections.size());
    std::unordered_set<std::string> names; // in lower case
    names.reserve(sections.size());
    for (const IniDocument::SectionKeys& section : sections) {
        // A section named just "Tool " or shorter, or one with another prefix, is not a cutter.
        if (section.name.size() <= prefix.size() ||
            !SameLetters(section.name.substr(0, prefix.size()), prefix)) {
            continue;
        }
        ToolEntry tool;
        tool.name = std::string(TrimBlanks(section.name.substr(prefix.size())));
        // Names that are empty after trimming are dropped, as are names already seen with letter
        // case ignored, so the first section of a name wins.
        if (tool.name.empty() || !names.insert(LowerText(tool.name)).second) {
            continue;
        }
        // Starting from the stored defaults leaves every member outside the cutter keys at its
        // default.
        tool.values = defaults;
        // The first line of each cutter key in the section.
        std::vector<std::optional<std::string_view>> values(keys.size());
        for (const auto& [name, text] : section.keys) {
            for (std::size_t k = 0; k < keys.size(); ++k) {
                // Only the first line of a key counts; later repeats in the section are ignored.
                if (!values[k] && SameLetters(name, keys[k])) {
                    values[k] = text;
                    break;
                }
            }
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const JobField* field = fields[k];
            if (field == nullptr) {
                continue;
            }
            const std::optional<std::string_view> value = values[k];
            // A missing value (nullopt) goes to LoadStoredValue like any other, and
            // StoredValueWarning words the problem, if any, for unread.
            LoadStoredValue(*field, value, tool.values, decimalSeparator);
            if (std::optional<std::string> warning =
                    StoredValueWarning(*field, value, decimalSeparator)) {
                tool.unread.push_back(std::move(*warning));
            }
        }
        tools.push_back(std::move(tool));
    }
    return tools;
}

std::string StoreToolText(std::string_view fileText, const ToolEntry& tool) {
    IniDocument document(fileText);
    const std::string section = SectionOf(tool.name);
    const JobParameters defaults = StoredDefaults();
    // Every key is written, in ToolKeys order, except the one case below. Keys already in the
    // section are replaced; keys not yet present are added.
    for (const std::string_view key : ToolKeys()) {
        if (const JobField* field = FindJobField(key)) {
            // Written with "." whatever the user's separator, so the file reads the same
            // everywhere.
            const std::string value = StoredValueText(*field, tool.values, kLibrarySeparator);
            // A key that cutters of old never had stays out of their sections while it is at
            // its default, so that storing them again writes what it wrote before.
            if (field->libraryOnlyWhenChanged &&
                value == StoredValueText(*field, defaults, kLibrarySeparator) &&
                !document.Get(section, key, SectionScope::FirstOccurrence)) {
                continue;
            }
            document.Set(section, key, value, SectionScope::FirstOccurrence);
        }
    }
    return document.Text();
}

std::string LoadToolLibrary(const std::string& path, char decimalSeparator,
                            std::vector<ToolEntry>& tools) {
    // Cleared first, so a failed read leaves no cutters from an earlier call.
    tools.clear();
    if (const std::optional<std::string> text = ReadSettingsFileText(path)) {
        tools = LoadToolLibraryText(*text, decimalSeparator);
        return {};
    }
    // Missing or unreadable: the settings file's reading tells which, and why.
    JobParameters ignored;
    PreviewSettings preview;
    std::vector<std::string> recent;
    // The session settings and recent list filled by this call are thrown away; only its message
    // is returned.
    return LoadSessionSettings(path, ignored, decimalSeparator, preview, recent);
}

void StoreTool(const std::string& path, const ToolEntry& tool) {
    // StoreSettingsFileText is handed a function from the old text to the new text, so the section
    // is merged into whatever the file holds at write time.
    StoreSettingsFileText(path,
                          [&](std::string_view oldText) { return StoreToolText(oldText, tool); });
}

ToolEntry ToolOfJob(const JobParameters& inJobUnits, std::string name) {
    // The library keeps millimetres and m/min, whatever the job's units.
    JobParameters job = inJobUnits;
    // Converting a copy leaves the caller's job in its own units.
    ConvertJobUnits(job, LengthUnits::Millimetres);
    ToolEntry tool;
    tool.name = std::string(TrimBlanks(name));
    tool.values = StoredDefaults();
    for (const std::string_view key : ToolKeys()) {
        if (const JobField* field = FindJobField(key)) {
            // Each key goes out as text and back in with ".", so only cutter keys reach
            // tool.values; every other member keeps its default.
            LoadStoredValue(*field, StoredValueText(*field, job, '.'), tool.values, '.');
        }
    }
    return tool;
}

void ApplyTool(const ToolEntry& tool, JobParameters& job) {
    // The library's millimetres and m/min, in the job's units.
    JobParameters values = tool.values;
    // Library values are always millimetres, so the copy is marked as such before any conversion.
    values.Units = static_cast<std::int32_t>(LengthUnits::Millimetres);
    if (IsInch(job)) {
        ConvertJobUnits(values, LengthUnits::Inches);
    }
    for (const std::string_view key : ToolKeys()) {
        if (const JobField* field = FindJobField(key)) {
            // The same text round trip as in ToolOfJob writes only the cutter keys into the job;
            // its other members are untouched.
            LoadStoredValue(*field, StoredValueText(*field, values, '.'), job, '.');
        }
    }
    job.ToolName = tool.name;
    // Must follow the copy, since it limits L against the toolL just written.
    LimitThreadLength(job);
}

const ToolEntry* FindTool(const std::vector<ToolEntry>& tools, std::string_view name) {
    // Library names were trimmed when read, so only the query needs trimming here. The first match
    // in vector order is returned.
    const std::string wanted = LowerText(TrimBlanks(name));
    for (const ToolEntry& tool : tools) {
        if (LowerText(tool.name) == wanted) {
            return &tool;
        }
    }
    return nullptr;
}

std::vector<std::string> NearestToolNames(const std::vector<ToolEntry>& tools,
                                          std::string_view name, std::size_t count) {
    const std::string wanted = LowerText(TrimBlanks(name));
    // The index is kept so that, after sorting, each distance can lead back to its name.
    std::vector<std::pair<std::size_t, std::size_t>> ranked; // distance, index
    for (std::size_t i = 0; i < tools.size(); ++i) {
        ranked.emplace_back(EditDistance(wanted, LowerText(tools[i].name)), i);
    }
    // Stable, so names at equal distance keep their library order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    // Stops at count or at the end of the library, whichever comes first; a count of 0 gives no
    // names.
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) {
        names.push_back(tools[ranked[i].second].name);
    }
    return names;
}

} // namespace spirocut
