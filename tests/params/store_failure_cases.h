#pragma once
// Every way a store of the settings file can fail, shared by the tests of the store with and
// without the preview's section and by those of the atomic file writer under it.

#include "tests/support/temp_folder.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace spirocut::testing_support {

struct StoreFailureCase {
    std::string name;
    bool needsPermissions; // file permissions do not stop root
    bool onlyReadingFails; // the old file cannot be read; a plain replacement would succeed
    // Prepares the folder, writing oldContent into any file it leaves there, and returns the
    // path to store to.
    std::function<std::filesystem::path(const std::filesystem::path& folder,
                                        const std::string& oldContent)>
        prepare;
};

inline std::ostream& operator<<(std::ostream& out, const StoreFailureCase& c) {
    return out << c.name;
}

inline const StoreFailureCase kStoreFailureCases[] = {
    {"parentIsRegularFile", false, false,
     [](const std::filesystem::path& folder, const std::string& oldContent) {
         WriteFile(folder / "plain", oldContent);
         return folder / "plain" / "Data.ini";
     }},
    {"parentDoesNotExist", false, false,
     [](const std::filesystem::path& folder, const std::string&) {
         return folder / "none" / "Data.ini";
     }},
    {"pathIsFolder", false, false,
     [](const std::filesystem::path& folder, const std::string&) {
         std::filesystem::create_directory(folder / "Data.ini");
         return folder / "Data.ini";
     }},
    {"fileIsReadOnly", true, false,
     [](const std::filesystem::path& folder, const std::string& oldContent) {
         WriteFile(folder / "Data.ini", oldContent);
         std::filesystem::permissions(folder / "Data.ini", std::filesystem::perms::owner_read);
         return folder / "Data.ini";
     }},
    {"folderIsReadOnly", true, false,
     [](const std::filesystem::path& folder, const std::string& oldContent) {
         std::filesystem::create_directory(folder / "locked");
         WriteFile(folder / "locked" / "Data.ini", oldContent);
         std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
         return folder / "locked" / "Data.ini";
     }},
    {"fileIsUnreadable", true, true,
     [](const std::filesystem::path& folder, const std::string& oldContent) {
         WriteFile(folder / "Data.ini", oldContent);
         std::filesystem::permissions(folder / "Data.ini", std::filesystem::perms::owner_write);
         return folder / "Data.ini";
     }},
};

} // namespace spirocut::testing_support
