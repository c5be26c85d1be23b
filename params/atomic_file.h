#pragma once
// Replacing a file in one step: the new text goes to a temporary file in the same folder,
// which takes the old file's place only once it is complete and on the disk. Any failure
// leaves the old file exactly as it was and no temporary file behind.

#include <string>
#include <string_view>

namespace spirocut {

enum class AtomicWriteResult {
    Written,
    Refused,    // a folder, a pipe or a device stands at the path: it is never replaced
    NotCreated, // the temporary file could not be created (or the old file may not be written)
    NotWritten, // writing, syncing or renaming failed
};

class AtomicFile {
public:
    // Nothing happens until Open().
    explicit AtomicFile(std::string path);
    // Removes the temporary file unless the replacement was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside the file the path names (a symbolic link is followed
    // to its target, which is replaced).
    AtomicWriteResult Open();
    // Appends to the temporary file; false once any write failed.
    bool Write(std::string_view bytes);
    // Syncs the temporary file and renames it over the target. The target keeps its old
    // permission bits; a new file gets 0666 less the umask.
    AtomicWriteResult Commit();

    // The temporary file's path while it exists (after Open, before Commit); empty otherwise.
    const std::string& TemporaryPath() const { return temporary_; }

private:
    void Discard();

    std::string path_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool failed_ = false;
};

// The whole text at once.
AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view text);

} // namespace spirocut
