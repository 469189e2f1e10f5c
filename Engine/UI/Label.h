#pragma once
// One line of text in a widget's rectangle, in the bundled typeface: centred vertically and
// aligned left, centre or right. fontSize is in canvas units, so text keeps its proportions on
// every screen; it is rendered sharp at the size it appears. It catches no pointer: a label on a
// button leaves the press to the button.
#include <string>

#include "Engine/Assets/Fields.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/TextLabel.h"
#include "Engine/UI/Widget.h"

namespace Engine::UI {

class Label : public Widget {
public:
    std::string text;  // UTF-8, one line
    float fontSize = 48;
    Color color{0.1f, 0.1f, 0.15f, 1};
    TextAlignment alignment = TextAlignment::Center;

    void DrawWidget(WidgetDrawContext& context) const override;

    static constexpr auto Describe() {
        return Engine::Describe<Label>("Label", Field("text", &Label::text), Field("fontSize", &Label::fontSize),
                                       Field("color", &Label::color), Field("alignment", &Label::alignment));
    }
};

}  // namespace Engine::UI
