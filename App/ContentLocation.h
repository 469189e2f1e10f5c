#pragma once
// Where the program's content is, found at run time so that a copy of the program and its content
// runs anywhere (an installed copy, the browser's preloaded files) and not only from this tree.
// Content is a folder holding Resources/ and Fonts/, as Assets/ in the source tree.
#include <filesystem>

namespace App {

struct ContentPaths {
    std::filesystem::path resources;
    std::filesystem::path typeface;
};

// The resources folder: `given` when not empty; else Assets/Resources beside the executable when
// it is there; else `sourceResources`. The typeface is in Fonts/ beside the resources folder.
ContentPaths LocateContent(const std::filesystem::path& given, const std::filesystem::path& executableFolder,
                           const std::filesystem::path& sourceResources);

// The running program's folder; in the browser, the virtual file system's working folder.
std::filesystem::path ExecutableFolder();

// Points the resources root and the typeface at the content.
void UseContent(const ContentPaths& content);

}  // namespace App
