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
//
// An open panel can hold the pointer (HoldPointer): the game under the interface, the board, then
// reads no touch, while the interface's widgets, the panel's own buttons among them, go on reading
// it (PointerCapture.h, CaptureReach::Game). A panel gives the pointer back when it is disabled,
// made inactive or destroyed; a copy starts without holding it.
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/Input/PointerCapture.h"

namespace Engine::UI {

class Panel : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksPointer = true;

    // The same scale on every axis.
    void SetScale(float scale);
    // Takes the pointer from the game while the panel is active, or gives it back.
    void HoldPointer(bool hold);
    bool HoldsPointer() const { return capture.Held(); }

    static constexpr auto Describe() {
        return Engine::Describe<Panel>("Panel", Field("alpha", &Panel::alpha),
                                       Field("interactable", &Panel::interactable),
                                       Field("blocksPointer", &Panel::blocksPointer));
    }

protected:
    void OnDisable() override;

private:
    NotCopied<PointerCapture, CaptureReach::Game> capture;
};

}  // namespace Engine::UI
