#pragma once
// The tool library "Tools.ini" in the settings file's folder: the cutters a user keeps, one
// section each,
//   [Tool TM 10 x 1.5]
//   toolD=10
//   ...
//   MaxPitch=2
// with a key for every row of the table of fields that describes the cutter (CutterFields in
// params/job_fields.h), in the table's order. It is read by the rules of the settings file
// (numbers with the user's separator or "."; a missing value takes the key's default, and a
// value that cannot be read is named with the default it gives, so that the cutter is never
// taken without a word), written with "." as job files are, atomically and with every other
// line kept.

#include "params/job_parameters.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

inline constexpr std::string_view kToolLibraryFileName = "Tools.ini";
// Every cutter's section is "Tool " and its name.
inline constexpr std::string_view kToolSectionPrefix = "Tool ";

// One cutter: its name and the record's values of the cutter's rows (the other members stay
// at their defaults).
struct ToolEntry {
    std::string name;
    JobParameters values;
    // The values of its section that could not be read, each in words ("toolD=10,5 is not a
    // number with the decimal separator '.'; 6.35 is used"); empty for a cutter read as written.
    std::vector<std::string> unread;
};

// The keys of a cutter, in the order they are written: those of the cutter's rows.
const std::vector<std::string_view>& ToolKeys();

// "Tools.ini" in the folder of the settings file at the path.
std::string ToolLibraryPathBeside(const std::string& settingsPath);

// Whether a name can name a cutter: not empty once its blanks are trimmed, and without a line
// break or a "]".
bool IsUsableToolName(std::string_view name);

// The cutters of the file's text, in the order of their sections (a name given twice counts
// once, its first section). One pass over the text: a library of many cutters loads in time in
// proportion to its size.
std::vector<ToolEntry> LoadToolLibraryText(std::string_view fileText, char decimalSeparator);

// The file's new text with the cutter stored in its section (its values replaced, or the
// section added at the end) with "." decimals, every other line kept.
std::string StoreToolText(std::string_view fileText, const ToolEntry& tool);

// Reads the library at the path; a missing file is an empty library. Returns empty when it was
// read or is missing; otherwise, in a few words, why it cannot be read, and no cutters.
std::string LoadToolLibrary(const std::string& path, char decimalSeparator,
                            std::vector<ToolEntry>& tools);

// Stores the cutter in the library at the path, atomically; throws SettingsError "Unable to
// write to <path>" and leaves the old file when anything fails.
void StoreTool(const std::string& path, const ToolEntry& tool);

// The cutter of a job under the name.
ToolEntry ToolOfJob(const JobParameters& job, std::string name);

// Puts the cutter into the job: its values and its name (ToolName); L is limited to the new
// toolL.
void ApplyTool(const ToolEntry& tool, JobParameters& job);

// The cutter of that name, its letter case and the blanks around it ignored; null when none.
const ToolEntry* FindTool(const std::vector<ToolEntry>& tools, std::string_view name);

// The names nearest to the one given (fewest letters to change, letter case ignored), at most
// count of them, nearest first.
std::vector<std::string> NearestToolNames(const std::vector<ToolEntry>& tools,
                                          std::string_view name, std::size_t count);

} // namespace spirocut
