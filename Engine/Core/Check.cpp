#include "Engine/Core/Check.h"

#include <fmt/format.h>

#include "Engine/Core/Log.h"

namespace Engine::detail {
namespace {

// The file as the source tree names it: the compiler's path without the tree's folder.
std::string_view InTree(std::string_view file) {
    constexpr std::string_view self = __FILE__;
    constexpr std::string_view fromRoot = "Engine/Core/Check.cpp";
    const std::string_view root = self.substr(0, self.size() - fromRoot.size());
    if (self.ends_with(fromRoot) && file.starts_with(root)) file.remove_prefix(root.size());
    return file;
}

}  // namespace

bool CheckFailed(const char* file, int line, std::string_view message) {
    Log::Error(fmt::format("{0}:{1}: {2}", InTree(file), line, message));
    return false;
}

}  // namespace Engine::detail
