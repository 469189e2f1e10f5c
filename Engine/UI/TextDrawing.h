#pragma once
// One line of text inside a widget's rectangle, shared by labels and text inputs.
// Engine-internal.
#include <string_view>

#include "Engine/Core/Math.h"
#include "Engine/Render/TextLabel.h"
#include "Engine/UI/Widget.h"

namespace Engine::UI::detail {

struct TextPlace {
    int pixelSize = 0;        // 0: too small to draw
    float unitsPerPixel = 0;  // the widget's own units per target pixel, along the line
    float left = 0;           // where the line starts, in the widget's own units
    float middle = 0;         // the line's vertical centre, in the widget's own units
};

// Where a line of text of fontSize (canvas units) sits in the placement's rectangle, aligned
// within it after inset on the aligned side.
TextPlace PlaceText(const WidgetDrawContext& context, std::string_view text, float fontSize, TextAlignment alignment,
                    float inset);
// Draws the line where PlaceText puts it; returns that place.
TextPlace DrawLine(WidgetDrawContext& context, std::string_view text, float fontSize, Color color,
                   TextAlignment alignment, float inset);

}  // namespace Engine::UI::detail
