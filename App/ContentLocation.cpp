/*
 * Works out the resources folder and the typeface beside it, then hands both paths to the engine.
 */
#include "App/ContentLocation.h"

#include <system_error>

#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Typeface.h"

namespace App {
namespace fs = std::filesystem;

namespace {

// "Assets/Resources/" and "Assets/Resources" alike, so that the typeface is found beside either.
fs::path WithoutTrailingSeparator(fs::path folder) {
    // "a/b/" has an empty filename, and its parent_path is "a/b"; left as it was, Fonts would be
    // looked for inside the resources folder.
    return folder.has_filename() || !folder.has_parent_path() ? folder : folder.parent_path();
}

}  // namespace

ContentPaths LocateContent(const fs::path& given, const fs::path& executableFolder, const fs::path& sourceResources) {
    fs::path resources = given;
    if (resources.empty()) {
        std::error_code error;
        const fs::path beside = executableFolder / "Assets" / "Resources";
        // With an error code, a folder that cannot be examined counts as absent instead of
        // throwing.
        resources = fs::is_directory(beside, error) ? beside : sourceResources;
    }
    resources = WithoutTrailingSeparator(resources);
    return {resources, resources.parent_path() / "Fonts" / "DejaVuSans-Bold.ttf"};
}

fs::path ExecutableFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) return executable.parent_path();
    // Without a readable /proc link, the working folder stands in.
    return fs::current_path(error);
}

void UseContent(const ContentPaths& content) {
    Engine::Resources::SetRoot(content.resources);
    Engine::Typeface::SetFile(content.typeface);
}

}  // namespace App
