/*
 * Keeps one process-wide font path, set from a compile-time macro on first use and replaced in
 * place by SetFile.
 */
#include "Engine/Assets/Typeface.h"

#include <utility>

namespace Engine::Typeface {
namespace {

std::filesystem::path& Current() {
    static std::filesystem::path file = LINKPAINT_FONT_FILE;
    return file;
}

}  // namespace

const std::filesystem::path& File() { return Current(); }

void SetFile(std::filesystem::path file) { Current() = std::move(file); }

}  // namespace Engine::Typeface
