#include "window/settings_session.h"

#include "params/file_system.h"

#include <QLockFile>
#include <QString>

#include <algorithm>
#include <utility>

namespace spirocut {

namespace {

QString PathText(const std::string& path) {
    return QString::fromStdString(AbsolutePath(path));
}

} // namespace

SettingsSession::SettingsSession(std::string path, ErrorDisplay showError)
    : Path(std::move(path)), ShowError(std::move(showError)) {}

SettingsSession::~SettingsSession() = default;

void SettingsSession::Load(JobParameters& job, char decimalSeparator, PreviewSettings& preview) {
    if (Path.empty()) {
        Path = DefaultSettingsPath();
    }
    const std::string readProblem =
        LoadSessionSettings(Path, job, decimalSeparator, preview, Recent, WindowState);
    if (!readProblem.empty()) {
        // Said now rather than at the end, when the user's work could not be stored.
        StoreAtExit = false;
        ShowError(QStringLiteral("The settings file %1 cannot be read (%2); the defaults are "
                                 "used and nothing will be stored there.")
                      .arg(PathText(Path), QString::fromStdString(readProblem)));
    } else {
        Lock();
    }
}

void SettingsSession::Store(const JobParameters& job, char decimalSeparator,
                            const PreviewSettings& preview) {
    // The lock goes also when the store fails.
    const std::unique_ptr<QLockFile> lock = std::move(SettingsLock);
    if (StoreAtExit) {
        StoreSettings(Path, job, decimalSeparator, preview, Recent, WindowState);
    }
}

void SettingsSession::Lock() {
    // A lock file beside the settings file tells a second copy that the file is in use; the
    // lock of a copy that crashed is taken over (its process no longer runs).
    auto lock = std::make_unique<QLockFile>(PathText(Path) + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        SettingsLock = std::move(lock);
    } else if (lock->error() == QLockFile::LockFailedError) {
        ShowError(QStringLiteral("Spirocut is already running with %1; the values of the copy "
                                 "closed last are kept.")
                      .arg(PathText(Path)));
    }
    // Where no lock file can be made (a folder without write permission), the store at the
    // end will say what there is to say.
}

void SettingsSession::RememberJobFile(const std::string& localPath) {
    if (localPath.find_first_of("\r\n") != std::string::npos) {
        return;
    }
    std::erase(Recent, localPath);
    Recent.insert(Recent.begin(), localPath);
    if (Recent.size() > kMaxRecentJobs) {
        Recent.resize(kMaxRecentJobs);
    }
}

} // namespace spirocut
