#pragma once
// Real files for tests: whole files read and written as bytes, and a new folder of their own
// under the system's temporary folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace spirocut::testing_support {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Makes a new, empty folder named prefix-XXXXXX (six random characters) in the system's
// temporary folder; an empty path when it cannot.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

// Removes the folder and everything in it, giving the owner back every permission a test
// took away first.
inline void RemoveTempFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (folder.empty()) {
        return;
    }
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(folder, ignored);
}

// A fixture (on ::testing::Test or ::testing::TestWithParam<...>) whose every test has a new,
// empty folder_ of its own, removed with everything in it after the test.
template <class Base = ::testing::Test> class TempFolderTest : public Base {
protected:
    void SetUp() override {
        folder_ = MakeTempFolder("spirocut-test");
        ASSERT_FALSE(folder_.empty()) << "cannot make a temporary folder";
    }
    void TearDown() override { RemoveTempFolder(folder_); }
    std::filesystem::path folder_;
};

} // namespace spirocut::testing_support
