#pragma once
// A fresh folder under the system's temporary folder (or $TMPDIR), removed with everything in it
// at the end, for the tests and the benchmarks that need a store, content or files of their own.
// Read-only entries that a test made are given back their write bits first, so they go too.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace TestSupport {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "linkpaint-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
        path = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& relative) const { return path / relative; }

    // Writes a file below the folder, making the folders on its way.
    void Write(const std::string& relative, const std::string& text) const {
        const auto file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path path;
};

}  // namespace TestSupport
