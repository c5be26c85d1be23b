#pragma once
// The settings file "Data.ini": the job's inputs between runs.

#include "params/job_fields.h"
#include "params/job_parameters.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a window stands on the screen and how large it is, in whole pixels, as the window's
// own geometry (position of its top left corner, width and height, frame excluded).
struct WindowGeometry {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// The toolpath preview's state between runs, in the section "Preview" of the settings file:
//   Open=1                 whether the preview window was shown at shut-down, written as 0
//                          or 1 (any integer but 0 reads as shown)
//   Geometry=40,60,800,600 its x, y, width and height as plain integers
// A missing or unreadable value gives the default (closed; no geometry, so the window picks
// its own place). A geometry is read only when it has four integers, a positive width and
// height, and a right and bottom edge that fit in 32 bits.
struct PreviewSettings {
    bool open = false;
    std::optional<WindowGeometry> geometry;
    bool operator==(const PreviewSettings&) const = default;
};

// "Data.ini" beside the executable; when that folder is not writable and holds no Data.ini,
// "Data.ini" in $XDG_CONFIG_HOME/spirocut (else ~/.config/spirocut).
std::string DefaultSettingsPath();
// The same for a program in the given folder (empty: the folder cannot be told). A Data.ini
// there that cannot be stored gives way to the user's own once that exists, since a run that
// could not store beside the program stored there (UserConfigSettingsPath).
std::string DefaultSettingsPathBeside(const std::string& programFolder);

// Fills fields 1 to 19, the thread type and the cutting options of the record from the file's text
// (missing or unreadable values take their defaults, L is limited to toolL); ThreadFit is left
// alone.
void LoadSettingsText(std::string_view fileText, JobParameters& job, char decimalSeparator);

// The file's new text: the nineteen keys set from the record, every other line kept; the
// section "Machining" (ThreadType) only when the file has it or one of its values is not
// the default, and in it the cutting options (Hand, Direction, RadialPasses, SpringPass,
// FitTarget) only when the file has them or they are not at their defaults, so the file of
// a job that never chose them stays as it was.
std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator);

// The preview's state from the file's text (the first "Preview" section counts).
PreviewSettings LoadPreviewSettingsText(std::string_view fileText);

// The file's new text with the preview's state in the "Preview" section, every other line
// kept. Open is always written and Geometry whenever known (an unknown geometry empties an
// existing Geometry value and adds none). The section is added at the end of the file only
// when the state differs from the default, so a preview never opened leaves no trace.
std::string StorePreviewSettingsText(std::string_view fileText, const PreviewSettings& preview);

// Both at once: the job's keys, then the preview's section.
std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator, const PreviewSettings& preview);

// The job files opened last, newest first, in the section "RecentJobs" of the settings file:
//   File1=/home/user/parts/flange.spirocut
//   ...
//   File5=...
// Empty values are skipped and a path given twice counts once.
inline constexpr std::size_t kMaxRecentJobs = 5;
std::vector<std::string> LoadRecentJobsText(std::string_view fileText);

// The file's new text with the list in "RecentJobs" (File1 to File5, a key beyond the list
// emptied), every other line kept. The section is added only when the list is not empty, so
// a file of a user who never opened a job stays as it was.
std::string StoreRecentJobsText(std::string_view fileText, const std::vector<std::string>& paths);

// All three at once: the job's keys, the preview's section, the recent job files.
std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator, const PreviewSettings& preview,
                              const std::vector<std::string>& recentJobs);

// "Data.ini" in $XDG_CONFIG_HOME/spirocut (else ~/.config/spirocut): where the job is stored
// when the settings file cannot be replaced where it is.
std::string UserConfigSettingsPath();

// Why a store could not replace (or create) the settings file at the path, in a few words:
// "the file is read-only", "the folder /opt/spirocut is not writable"; empty when it can. A
// missing folder counts as writable when the nearest folder above it that exists is.
std::string SettingsStoreProblem(const std::string& path);

// Replaces the file at the path in one atomic step by what newText makes of its old text (read
// as LoadSettings reads it; empty when there is no file yet), as StoreSettings does: a file
// that exists but cannot be read is not replaced. Throws SettingsError "Unable to write to
// <path>" and leaves the old file when anything fails. For the other files of the settings'
// folder (the tool library).
void StoreSettingsFileText(const std::string& path,
                           const std::function<std::string(std::string_view)>& newText);

// ---- Values not read as written ---------------------------------------------------------------

// Which file a text comes from: a settings file need not hold every key, a job file holds them
// all.
enum class StoredFileKind : std::uint8_t { Settings, Job };
// A name ending in ".spirocut" is a job file's, any other a settings file's.
StoredFileKind FileKindOfPath(std::string_view path);

// A value of a file that was not read as written, or a key a job file lacks: the row, and in
// words what was found and what was used ("P=1,5 is not a number with the decimal separator
// '.'; 1 is used", "ThreadType is missing; 0 is used").
struct ValueWarning {
    const JobField* field = nullptr;
    std::string message;
    bool operator==(const ValueWarning&) const = default;
};

// Every value of the file's text that is not read as written (StoredValueWarning), in the order
// of the table; for a job file also every key it lacks, and its ThreadFit.
std::vector<ValueWarning> StoredValueWarnings(std::string_view fileText, StoredFileKind kind,
                                              char decimalSeparator);

// Reads the file (a missing or unreadable file gives all defaults). Returns whether the file
// could be read; the record is filled either way. A file in UTF-16 or UTF-8 with a byte-order
// mark is read as text, and one that is not valid UTF-8 as Windows-1252 (TextFileAsUtf8), so
// the record's texts are always UTF-8; a file with NUL bytes is not text and is not read (nor
// replaced by a store). A regular file that changes while it is read is read again; one that
// keeps changing is not read ("it changed while it was read").
bool LoadSettings(const std::string& path, JobParameters& job, char decimalSeparator);
// The same, filling the preview's state from the same reading of the file as well.
bool LoadSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                  PreviewSettings& preview);

// The file's text as the readers above take it (bounded in size, brought to UTF-8); empty when
// the file is missing or cannot be read.
std::optional<std::string> ReadSettingsFileText(const std::string& path);

// Reads the settings file of a session that stores its values back at its end, as
// LoadSettings does. Returns empty when the file was read or does not exist yet; otherwise,
// in a few words, why it cannot be read ("it is a folder", "it is not a regular file",
// "permission denied", "it is not a text file", ...): the record then holds the defaults. A pipe or
// a device counts as unreadable here, since a store could not replace it.
std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview);
// The same, taking the list of recent job files from the same reading as well.
std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview, std::vector<std::string>& recentJobs);
// The same, with the values of that reading that were not read as written.
std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview, std::vector<std::string>& recentJobs,
                                std::vector<ValueWarning>& warnings);

// Writes the file atomically in UTF-8 (an old file's lines are kept, read as LoadSettings
// reads them); throws SettingsError "Unable to write to <path>" and leaves
// the old file as it was when anything fails.
void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator);
// The same with the preview's state, in the same single replacement of the file.
void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator,
                   const PreviewSettings& preview);
// The same with the list of recent job files too.
void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator,
                   const PreviewSettings& preview, const std::vector<std::string>& recentJobs);

// ---- The window's own state ------------------------------------------------------------------
//
// Beside the job, the window keeps between runs:
//   [Machining] ThreadFit=2         the thread fit, 0 to 3 as in a job file; written only once
//                                   it differs from what the file gives (a missing or
//                                   unreadable value gives the exact size)
//   [Window] Geometry=40,60,849,616 the main window's place and size, as the preview's
//   [Folders] Jobs=/home/user/jobs  the folder the dialogs of each kind of file start in:
//   [Folders] Code=...              job files, saved programs and exported PDF files
//   [Folders] Pdf=...
// Every one of these keys is added only once it is set, so an untouched file stays byte for
// byte as it was.
struct WindowSettings {
    std::optional<WindowGeometry> geometry;
    std::string jobFolder;
    std::string codeFolder;
    std::string pdfFolder;
    bool operator==(const WindowSettings&) const = default;
};

// The window's state from the file's text (the first "Window" and "Folders" sections count).
WindowSettings LoadWindowSettingsText(std::string_view fileText);
// The fit the settings file keeps (a missing or unreadable value: the exact size).
Fit LoadSettingsFitText(std::string_view fileText);

// Everything at once: the job's keys with its fit, the preview's section, the recent job
// files and the window's state.
std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator, const PreviewSettings& preview,
                              const std::vector<std::string>& recentJobs,
                              const WindowSettings& window);

// LoadSessionSettings that also takes the job's fit and the window's state from the same
// reading.
std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview, std::vector<std::string>& recentJobs,
                                WindowSettings& window);
// The same, with the values of that reading that were not read as written.
std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview, std::vector<std::string>& recentJobs,
                                WindowSettings& window, std::vector<ValueWarning>& warnings);
// StoreSettings with the job's fit and the window's state too.
void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator,
                   const PreviewSettings& preview, const std::vector<std::string>& recentJobs,
                   const WindowSettings& window);

// ---- Job files -------------------------------------------------------------------------------
//
// A job file ("flange.spirocut") holds one job in the settings file's form: every key of the
// job's sections, "Machining" included, whatever their values, and the thread fit, which the
// settings file keeps only once it is set, as ThreadFit (0 to 3) in "Machining". It has no
// "Preview" section and no recent files.

// The fit is the table of fields' row only job files keep (kThreadFitSection, kThreadFitKey and
// ParseThreadFit in params/job_fields.h).
inline constexpr std::string_view kJobFileExtension = ".spirocut";

// The job file's text for the record. Job files go from one machine and user to another: their
// numbers are written with "." whatever the user's separator.
std::string JobFileText(const JobParameters& job);

// Fills every field of the record and the fit from a job file's text: a missing or unreadable
// value gives its default, as at start-up (the fit: exact size), L is limited to toolL. A
// number is read with "." or with the user's separator.
void LoadJobFileText(std::string_view fileText, JobParameters& job, char decimalSeparator);

// Reads the job file into the record. Returns empty when it was read; otherwise, in a few
// words, why not ("no such file", "it is a folder", "permission denied", "it changed while it
// was read", ...), and the record is left as it was.
std::string LoadJobFile(const std::string& path, JobParameters& job, char decimalSeparator);
// The same, with the values the file does not hold as they should be (StoredValueWarnings for
// a job file); empty when every value was read as written.
std::string LoadJobFile(const std::string& path, JobParameters& job, char decimalSeparator,
                        std::vector<ValueWarning>& warnings);

// Writes the job file (JobFileText) atomically in UTF-8; throws SettingsError "Unable to write
// to <path>" and leaves an old file as it was when anything fails.
void StoreJobFile(const std::string& path, const JobParameters& job);

} // namespace spirocut
