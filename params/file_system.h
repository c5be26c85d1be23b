#pragma once
// Paths and folders, on POSIX alone.

#include <string>

namespace spirocut {

// The path made absolute against the working folder and cleaned: no "." parts, no repeated or
// (except on a folder's path that had one) trailing "/", and each ".." stepping up from the
// folder the path before it leads to, as the file system steps up (through a symbolic link,
// from the link's target), so that a file written at the path is the file read there.
std::string AbsolutePath(const std::string& path);

// The path cleaned as AbsolutePath cleans it, without making it absolute.
std::string CleanPath(const std::string& path);

// The folder of the running program's executable; empty when it cannot be told.
std::string ExecutableFolder();

// The user's home folder: $HOME, else the password database's entry, else "/".
std::string HomeFolder();

// Creates the folder and every missing folder above it (each 0777 less the umask); true when
// the folder exists afterwards.
bool MakeFolders(const std::string& path);

} // namespace spirocut
