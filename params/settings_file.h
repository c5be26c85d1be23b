#pragma once
// The settings file "Data.ini": the job's inputs between runs.

#include "params/job_parameters.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace spirocut {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Data.ini" beside the executable; when that folder is not writable and holds no Data.ini,
// "Data.ini" in $XDG_CONFIG_HOME/spirocut (else ~/.config/spirocut).
std::string DefaultSettingsPath();

// Fills fields 1 to 19 of the record from the file's text (missing or unreadable values take
// their defaults, L is limited to toolL); ThreadFit is left alone.
void LoadSettingsText(std::string_view fileText, JobParameters& job, char decimalSeparator);

// The file's new text: the nineteen keys set from the record, every other line kept.
std::string StoreSettingsText(std::string_view fileText, const JobParameters& job,
                              char decimalSeparator);

// Reads the file (a missing or unreadable file gives all defaults). Returns whether the file
// could be read; the record is filled either way.
bool LoadSettings(const std::string& path, JobParameters& job, char decimalSeparator);

// Writes the file atomically; throws SettingsError "Unable to write to <path>" and leaves
// the old file as it was when anything fails.
void StoreSettings(const std::string& path, const JobParameters& job, char decimalSeparator);

} // namespace spirocut
