#pragma once
// A group of widgets with one opacity and one scale: the phase panels and the rate prompt.
//
// alpha (0..1) multiplies the alpha of every widget on the panel's object and below it; panels
// inside panels multiply. Each widget is drawn on its own at that alpha, so while a panel fades,
// its widgets show faintly through one another (there is no off-screen group image).
// The panel's scale is its object's local scale, applied about its rectangle's pivot (SetScale).
//
// The pointer: a panel at alpha 0 is not there at all, it draws nothing and catches nothing, so
// a faded-out panel left active never blocks what is under it. A panel that is not interactable
// keeps its widgets visible and catching the pointer (nothing under it is pressed through it),
// but its buttons and text inputs do not react and show their disabled look. A panel that does
// not block the pointer lets it through its widgets to whatever is under them.
// A disabled Panel component has no effect.
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"

namespace Engine::UI {

class Panel : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksPointer = true;

    // The same scale on every axis.
    void SetScale(float scale);

    static constexpr auto Describe() {
        return Engine::Describe<Panel>("Panel", Field("alpha", &Panel::alpha),
                                       Field("interactable", &Panel::interactable),
                                       Field("blocksPointer", &Panel::blocksPointer));
    }
};

}  // namespace Engine::UI
