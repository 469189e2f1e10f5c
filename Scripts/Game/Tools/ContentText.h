#pragma once
// Record files laid out as the content tool writes them (Tools/levels/jsonfmt.py): members in their
// order, a value on one line while it fits in WIDTH columns, else one member or item a line. A board
// or level the builder writes is then byte for byte what the tool would write, so the content check
// accepts it and a designer's change reads as a small diff.
#include <string>

#include "Engine/Assets/Json.h"

namespace Game::Tools {

class ContentText {
public:
    ContentText() = delete;

    static constexpr std::size_t WIDTH = 110;

    // The file's text, ending in a newline.
    static std::string Of(const Engine::OrderedJson& value);
};

}  // namespace Game::Tools
