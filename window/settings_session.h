#pragma once
// The window's settings session: the settings file read at start-up and written at shut-down,
// the lock that tells a second copy the file is in use, and the list of recent job files.

#include "params/job_parameters.h"
#include "params/settings_file.h"
#include "window/error_display.h"

#include <memory>
#include <string>
#include <vector>

class QLockFile;

namespace spirocut {

class SettingsSession {
public:
    // path: the settings file; empty means DefaultSettingsPath(). Problems are told through
    // showError.
    SettingsSession(std::string path, ErrorDisplay showError);
    ~SettingsSession();

    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;

    // Reads the settings of the last run into the job, the preview's state and the recent job
    // files. A file that exists but cannot be read gives the defaults, is said at once and is
    // then not replaced at the end; otherwise the lock beside the file is taken.
    void Load(JobParameters& job, char decimalSeparator, PreviewSettings& preview);
    // Writes the settings (unless the file could not be read) and gives up the lock.
    void Store(const JobParameters& job, char decimalSeparator, const PreviewSettings& preview);

    // The job files opened or saved last, newest first (at most five).
    const std::vector<std::string>& RecentJobs() const { return Recent; }
    // Puts a job file (its local path) first in the list; a path the settings file cannot keep
    // on one line is not listed.
    void RememberJobFile(const std::string& localPath);

    // The window's own state between runs (its place, the folders of its file dialogs), read
    // by Load and written by Store; the job's fit travels with the job.
    WindowSettings& Window() { return WindowState; }

private:
    // Takes the lock beside the settings file, or says that another copy holds it.
    void Lock();

    std::string Path;
    ErrorDisplay ShowError;
    std::vector<std::string> Recent;
    WindowSettings WindowState;
    // Cleared when the settings file exists but cannot be read: it is then not replaced.
    bool StoreAtExit = true;
    // Held from start-up to shut-down when this copy is the first with the settings file.
    std::unique_ptr<QLockFile> SettingsLock;
};

} // namespace spirocut
