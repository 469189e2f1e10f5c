#pragma once
// What the fuzz targets share. The readers under test read files, as the game does, so an input is
// written to a file in a folder of the target's own before it is read.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <span>
#include <string_view>

#include "Engine/Assets/AssetLoading.h"

namespace Fuzz {

// A folder of this process's own (in memory where the system has /dev/shm, since stores flush
// every rename to disk), removed when the process exits.
const std::filesystem::path& ScratchFolder();

// Writes the bytes as the whole of file.
void WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// The bytes as the content file "Fuzzed<extension>", kept outside the resources root: references
// in it load the shipped assets through the cache, which stays warm from input to input, while
// nothing can refer to the input itself, so the cache never holds it.
Engine::AssetFile ContentFile(std::span<const std::uint8_t> bytes, std::string_view extension);

// Loads file as a T with T's own reader. Failures are refused content, which Resources reports as
// one error line: whatever escapes as an exception is turned into such a line there.
template <class T>
void LoadAs(const Engine::AssetFile& file) {
    try {
        Engine::detail::AssetTypeOf<T>().load(file);
    } catch (const std::exception&) {}
}

}  // namespace Fuzz
