#pragma once
// One line of text in the world, in the bundled typeface (DejaVu Sans).
//
// The line is centred vertically on the object's position and aligned to it horizontally; it
// turns and scales with the object. fontSize is the type's size in world units, so text keeps its
// place in the scene whatever the window's size; it is rendered sharp at the size it appears.
#include <array>
#include <string>
#include <utility>

#include "Engine/Render/Renderer.h"

namespace Engine {

enum class TextAlignment { Left, Center, Right };

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array values{std::pair{"Left", TextAlignment::Left},
                                       std::pair{"Center", TextAlignment::Center},
                                       std::pair{"Right", TextAlignment::Right}};
};

class TextLabel : public Renderer {
public:
    std::string text;  // UTF-8, one line
    float fontSize = 0.5f;
    Color color{0.1f, 0.1f, 0.15f, 1};
    TextAlignment alignment = TextAlignment::Center;

    void Draw(DrawContext& context) const override;

    static constexpr auto Describe() {
        return Engine::Describe<TextLabel>("TextLabel", Field("text", &TextLabel::text),
                                           Field("fontSize", &TextLabel::fontSize), Field("color", &TextLabel::color),
                                           Field("alignment", &TextLabel::alignment),
                                           Field("sortingOrder", &TextLabel::sortingOrder));
    }
};

}  // namespace Engine
