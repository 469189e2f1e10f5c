/*
 * Gives the fuzz targets a scratch folder of their own and puts input bytes into files there,
 * described as assets the loaders can read. The folder is made on first use and removed when the
 * program exits normally.
 */
#include "Tests/Fuzz/FuzzSupport.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace Fuzz {
namespace fs = std::filesystem;

namespace {

struct Scratch {
    fs::path folder;
    Scratch() {
        std::error_code error;
        // The error code makes a missing folder count as false instead of throwing.
        const fs::path parent = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        // mkdtemp replaces the six X's in place, so it needs a string it can write to.
        std::string name = (parent / "linkpaint-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("no scratch folder: " + name);
        folder = name;
    }
    ~Scratch() {
        // A destructor must not throw, so a failed removal is ignored.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

}  // namespace

const fs::path& ScratchFolder() {
    static const Scratch scratch;
    return scratch.folder;
}

void WriteFile(const fs::path& file, std::span<const std::uint8_t> bytes) {
    // Truncated, so a shorter input leaves no tail of the one before.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("could not write " + file.string());
}

Engine::AssetFile ContentFile(std::span<const std::uint8_t> bytes, std::string_view extension) {
    Engine::AssetFile file;
    // The name is fixed, so a later call with the same extension overwrites the earlier file.
    file.path = file.name = "Fuzzed";
    file.displayName = file.name + std::string(extension);
    file.file = ScratchFolder() / file.displayName;
    WriteFile(file.file, bytes);
    return file;
}

}  // namespace Fuzz
