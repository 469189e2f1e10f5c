#pragma once
// The width of a line of text in the bundled typeface, as the renderer will draw it, so a text
// input can put its caret between two characters. Measured with the same font file and pixel size
// as the renderer's text; where the font cannot be opened, an estimate from the character count.
#include <cstddef>
#include <string_view>

namespace Engine::UI {

// Target pixels.
float TextWidth(std::string_view utf8, int pixelSize);
// Faces of the typeface open for measuring: one at most, set to each size in turn.
std::size_t MeasuringFontCount();

}  // namespace Engine::UI
