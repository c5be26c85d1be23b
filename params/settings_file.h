#pragma once
// The settings file "Data.ini": the job's inputs between runs.

#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

// Reads the file (a missing or unreadable file gives all defaults). Returns whether the file
// could be read; the record is filled either way. A file that is not valid UTF-8 is read as
// Windows-1252 (SettingsTextAsUtf8), so the record's texts are always UTF-8.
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
// "permission denied", ...): the record then holds the defaults. A pipe or a device counts as
// unreadable here, since a store could not replace it.
std::string LoadSessionSettings(const std::string& path, JobParameters& job, char decimalSeparator,
                                PreviewSettings& preview);

// Writes the file atomically in UTF-8 (an old file's lines are kept, read as LoadSettings
// reads them); throws SettingsError "Unable to write to <path>" and leaves
// the old file as it was when anything fails.
void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator);
// The same with the preview's state, in the same single replacement of the file.
void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator,
                   const PreviewSettings& preview);

} // namespace spirocut
