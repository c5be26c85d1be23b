#include "params/file_system.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace spirocut {

std::string CleanPath(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    const bool absolute = path.front() == '/';
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
                continue;
            }
            if (absolute) {
                continue; // nothing lies above the root
            }
        }
        parts.push_back(part);
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            result.push_back('/');
        }
        result.append(parts[i]);
    }
    if (result.empty()) {
        result = ".";
    }
    return result;
}

namespace {

// The absolute path with each ".." taken as the file system takes it: from the folder that the
// path before it leads to, through any symbolic links, and not from the text before it
// ("link/../out.ngc" is beside the link's target, not beside the link). Where the path before
// a ".." does not exist, the file system finds nothing there either, and the ".." takes away
// the part before it. A path without ".." is returned as it is.
std::string StepUpAsTheFileSystemDoes(const std::string& full) {
    if (full.find("..") == std::string::npos) {
        return full;
    }
    std::string resolved; // absolute, without a trailing "/"; empty for the root
    std::string_view rest = full;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part != "..") {
            resolved.push_back('/');
            resolved.append(part);
            continue;
        }
        std::vector<char> real(PATH_MAX + 1);
        if (!resolved.empty() && ::realpath(resolved.c_str(), real.data()) != nullptr) {
            resolved = real.data();
        }
        // A canonical path's parent is the folder the file system steps up to.
        const std::size_t last = resolved.rfind('/');
        resolved.resize(last == std::string::npos ? 0 : last);
    }
    if (!full.empty() && full.back() == '/' && !resolved.empty()) {
        resolved.push_back('/');
    }
    return resolved.empty() ? "/" : resolved;
}

} // namespace

std::string AbsolutePath(const std::string& path) {
    std::string full;
    if (path.empty() || path.front() != '/') {
        std::vector<char> folder(PATH_MAX);
        while (::getcwd(folder.data(), folder.size()) == nullptr) {
            if (errno != ERANGE) {
                folder.assign(1, '\0');
                break;
            }
            folder.resize(folder.size() * 2);
        }
        full = folder.data();
    }
    if (!path.empty() && path != ".") {
        if (!full.empty() && full.back() != '/') {
            full.push_back('/');
        }
        full.append(path);
    }
    if (full == "/") {
        return full;
    }
    const bool folderPath = !full.empty() && full.back() == '/';
    std::string cleaned = CleanPath(StepUpAsTheFileSystemDoes(full));
    if (folderPath && cleaned != "/") {
        cleaned.push_back('/');
    }
    return cleaned;
}

std::string ExecutableFolder() {
    std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
    const ssize_t size = ::readlink("/proc/self/exe", target.data(), target.size() - 1);
    if (size <= 0) {
        return {};
    }
    const std::string program(target.data(), static_cast<std::size_t>(size));
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? std::string("/") : program.substr(0, slash);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return CleanPath(home);
    }
    // The user's entry is read from the password file itself rather than through the name
    // service, which would load shared libraries into the statically linked command-line
    // generator.
    std::string folder = "/";
    if (FILE* users = std::fopen("/etc/passwd", "re")) {
        const uid_t user = ::getuid();
        while (const passwd* entry = ::fgetpwent(users)) {
            if (entry->pw_uid == user && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0') {
                folder = CleanPath(entry->pw_dir);
                break;
            }
        }
        std::fclose(users);
    }
    return folder;
}

bool MakeFolders(const std::string& path) {
    const std::string cleaned = CleanPath(path);
    struct stat status {};
    for (std::size_t end = cleaned.find('/', 1);; end = cleaned.find('/', end + 1)) {
        const std::string prefix = cleaned.substr(0, end);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        if (end == std::string::npos) {
            break;
        }
    }
    return ::stat(cleaned.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace spirocut
