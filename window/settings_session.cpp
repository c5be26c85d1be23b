#include "window/settings_session.h"

#include "params/tool_library.h"

#include "params/file_system.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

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
    StorePath = Path;
    const std::string readProblem = LoadSessionSettings(Path, job, decimalSeparator, preview,
                                                        Recent, WindowState, LoadWarnings);
    if (!readProblem.empty()) {
        // Said now rather than at the end, when the user's work could not be stored.
        StoreAtExit = false;
        ShowError(QStringLiteral("The settings file %1 cannot be read (%2); the defaults are "
                                 "used and nothing will be stored there.")
                      .arg(PathText(Path), QString::fromStdString(readProblem)));
        return;
    }
    ChooseStorePlace();
    if (StoreAtExit) {
        Lock();
    }
    if (!LoadWarnings.empty()) {
        ShowError(MisreadValuesText(QStringLiteral("settings file"), PathText(Path), LoadWarnings));
        KeepUnlessChanged(job);
    }
}

void SettingsSession::ChooseStorePlace() {
    const std::string problem = SettingsStoreProblem(Path);
    if (problem.empty()) {
        return;
    }
    const std::string userPath = UserConfigSettingsPath();
    const std::string userProblem =
        AbsolutePath(Path) == userPath ? problem : SettingsStoreProblem(userPath);
    if (userProblem.empty()) {
        StorePath = userPath;
        // The lock beside it needs the folder now.
        MakeFolders(userPath.substr(0, userPath.rfind('/')));
        ShowError(QStringLiteral("The job cannot be stored in %1 (%2); it will be stored in %3 "
                                 "instead.")
                      .arg(PathText(Path), QString::fromStdString(problem),
                           QString::fromStdString(userPath)));
        return;
    }
    StoreAtExit = false;
    ShowError(QStringLiteral("The job cannot be stored in %1 (%2), nor in %3 (%4); it will not "
                             "be stored.")
                  .arg(PathText(Path), QString::fromStdString(problem),
                       QString::fromStdString(userPath), QString::fromStdString(userProblem)));
}

void SettingsSession::KeepUnlessChanged(const JobParameters& job) {
    MisreadJob = StoreSettingsText("", job, '.');
}

void SettingsSession::Store(const JobParameters& job, char decimalSeparator,
                            const PreviewSettings& preview) {
    // The lock goes also when the store fails.
    const std::unique_ptr<QLockFile> lock = std::move(SettingsLock);
    if (MisreadJob && *MisreadJob == StoreSettingsText("", job, '.')) {
        return;
    }
    if (StoreAtExit) {
        StoreSettings(StorePath, job, decimalSeparator, preview, Recent, WindowState);
    }
}

void SettingsSession::Lock() {
    // A lock file beside the settings file tells a second copy that the file is in use; the
    // lock of a copy that crashed is taken over (its process no longer runs).
    auto lock = std::make_unique<QLockFile>(PathText(StorePath) + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        SettingsLock = std::move(lock);
    } else if (lock->error() == QLockFile::LockFailedError) {
        ShowError(QStringLiteral("Spirocut is already running with %1; the values of the copy "
                                 "closed last are kept.")
                      .arg(PathText(StorePath)));
    }
    // A folder where the job can be stored takes a lock file too; should it not, the store at
    // the end says what there is to say.
}

QString MisreadValuesText(const QString& fileKind, const QString& path,
                          const std::vector<ValueWarning>& warnings) {
    QStringList lines;
    lines.append(QStringLiteral("Some values of the %1 %2 cannot be read as written; the marked "
                                "fields and the list below say what is used:")
                     .arg(fileKind, path));
    for (const ValueWarning& warning : warnings) {
        lines.append(QString::fromStdString(warning.message));
    }
    lines.append(QStringLiteral("The job is not stored at the end until it is changed or saved."));
    return lines.join(QLatin1Char('\n'));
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

std::string SettingsSession::ToolLibraryPath() const {
    return ToolLibraryPathBeside(AbsolutePath(StorePath.empty() ? Path : StorePath));
}

} // namespace spirocut
