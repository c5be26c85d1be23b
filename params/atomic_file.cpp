#include "params/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace spirocut {

namespace {

constexpr int kMaxLinkDepth = 128;

// The file a chain of symbolic links ends at (the path itself when it is no link, or when
// the chain does not end).
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
        const ssize_t size = ::readlink(current.c_str(), target.data(), target.size() - 1);
        if (size < 0) {
            return current;
        }
        std::string next(target.data(), static_cast<std::size_t>(size));
        if (next.empty() || next.front() != '/') {
            const std::size_t slash = current.rfind('/');
            next =
                (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + next;
        }
        current = std::move(next);
    }
    return path;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666) & ~mask;
}

} // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

AtomicWriteResult AtomicFile::Open() {
    Discard();
    failed_ = false;
    if (path_.empty()) {
        return AtomicWriteResult::NotCreated;
    }
    target_ = FollowLinks(path_);
    mode_t mode = NewFileMode();
    struct stat status {};
    if (::stat(target_.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            return AtomicWriteResult::Refused;
        }
        // A file its owner has made read-only is not replaced behind its back.
        if (::access(target_.c_str(), W_OK) != 0) {
            return AtomicWriteResult::NotCreated;
        }
        mode = status.st_mode & 07777;
    }
    std::string name = target_ + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return AtomicWriteResult::NotCreated;
    }
    fd_ = fd;
    temporary_ = std::move(name);
    if (::fchmod(fd_, mode) != 0) {
        Discard();
        return AtomicWriteResult::NotCreated;
    }
    return AtomicWriteResult::Written;
}

bool AtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0) {
        failed_ = true;
    }
    while (!failed_ && !bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            failed_ = true;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return !failed_;
}

AtomicWriteResult AtomicFile::Commit() {
    if (fd_ < 0 || failed_) {
        Discard();
        return AtomicWriteResult::NotWritten;
    }
    int synced = ::fsync(fd_);
    while (synced != 0 && errno == EINTR) {
        synced = ::fsync(fd_);
    }
    const int closed = ::close(std::exchange(fd_, -1));
    if (synced != 0 || closed != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        return AtomicWriteResult::NotWritten;
    }
    temporary_.clear();
    return AtomicWriteResult::Written;
}

AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view text) {
    AtomicFile file(path);
    if (const AtomicWriteResult opened = file.Open(); opened != AtomicWriteResult::Written) {
        return opened;
    }
    if (!file.Write(text)) {
        return AtomicWriteResult::NotWritten;
    }
    return file.Commit();
}

} // namespace spirocut
