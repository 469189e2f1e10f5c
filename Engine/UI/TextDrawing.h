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
    float middle = 0;         // the line's vertical centre, in the widget's own units
};

// The size and height at which a line of text of fontSize (canvas units) sits in the placement's
// rectangle. Nothing is measured: the renderer aligns the line by its own measure.
TextPlace PlaceText(const WidgetDrawContext& context, float fontSize);
// Draws the line in the placement's rectangle, aligned within it after inset on the aligned
// side; returns where PlaceText puts it.
TextPlace DrawLine(WidgetDrawContext& context, std::string_view text, float fontSize, Color color,
                   TextAlignment alignment, float inset);

}  // namespace Engine::UI::detail
