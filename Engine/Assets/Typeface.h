#pragma once
// The file of the game's typeface: the renderer draws text with it and the text input measures by
// it. By default the source tree's; the program points it at the content it found at run time.
#include <filesystem>

namespace Engine::Typeface {

const std::filesystem::path& File();
void SetFile(std::filesystem::path file);

}  // namespace Engine::Typeface
