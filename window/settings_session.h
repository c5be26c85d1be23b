#pragma once
// The window's settings session: the settings file read at start-up and written at shut-down,
// the lock that tells a second copy the file is in use, and the list of recent job files.

#include "params/job_parameters.h"
#include "params/settings_file.h"
#include "window/error_display.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLockFile;
class QString;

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
    // then not replaced at the end. A file that cannot be replaced where it is (a read-only
    // file or folder) is said at once too, with where the job will be stored instead (the
    // user's own settings file) or that it will not be. The lock beside the file the job will
    // be stored in is taken. Values not read as written are said at once (Warnings()).
    void Load(JobParameters& job, char decimalSeparator, PreviewSettings& preview);
    // Writes the settings (unless the file could not be read, or the job is still the one read
    // with values not read as written) and gives up the lock.
    void Store(const JobParameters& job, char decimalSeparator, const PreviewSettings& preview);

    // The values of the settings file that Load did not read as written.
    const std::vector<ValueWarning>& Warnings() const { return LoadWarnings; }
    // A job read with values not read as written (the settings file's, or a job file's): it is
    // not stored at the end unless it has been changed or saved since.
    void KeepUnlessChanged(const JobParameters& job);
    // The job has been saved in a job file: it is the user's own now, and stored at the end.
    void JobSaved() { MisreadJob.reset(); }

    // The job files opened or saved last, newest first (at most five).
    const std::vector<std::string>& RecentJobs() const { return Recent; }
    // Puts a job file (its local path) first in the list; a path the settings file cannot keep
    // on one line is not listed.
    void RememberJobFile(const std::string& localPath);

    // The window's own state between runs (its place, the folders of its file dialogs), read
    // by Load and written by Store; the job's fit travels with the job.
    WindowSettings& Window() { return WindowState; }
    // The tool library: Tools.ini beside the file the job is stored in (after Load).
    std::string ToolLibraryPath() const;

private:
    // Takes the lock beside the file the job is stored in, or says that another copy holds it.
    void Lock();
    // Where the job is stored at the end: the settings file, the user's own when the settings
    // file cannot be replaced, or nowhere; said when it is not the settings file.
    void ChooseStorePlace();

    std::string Path;
    // The file the job is stored in at the end (Path unless that cannot be replaced).
    std::string StorePath;
    std::vector<ValueWarning> LoadWarnings;
    // The stored text of a job read with values not read as written, while it is unchanged.
    std::optional<std::string> MisreadJob;
    ErrorDisplay ShowError;
    std::vector<std::string> Recent;
    WindowSettings WindowState;
    // Cleared when the settings file exists but cannot be read: it is then not replaced.
    bool StoreAtExit = true;
    // Held from start-up to shut-down when this copy is the first with the settings file.
    std::unique_ptr<QLockFile> SettingsLock;
};

// The box's text on values of a file not read as written: which keys, what is used instead.
QString MisreadValuesText(const QString& fileKind, const QString& path,
                          const std::vector<ValueWarning>& warnings);

} // namespace spirocut
