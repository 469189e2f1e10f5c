#pragma once
// A rectangle that reports clicks: the play, retry, star and board-builder buttons.
//
// A click is a press and a release of the pointer (the first finger, or the primary mouse
// button) both over the button, with the button the topmost thing there that catches the
// pointer, so a button under an open panel is never pressed through it. Pressing a widget inside
// the button (its icon, its label) presses the button. A press and release between two frames is
// a click too. Clicks are only reported: the board goes on reading the same pointer.
//
// Looks: while pressed with the pointer still over it the button's image shows pressedColor,
// while it cannot react (its own interactable, or an enclosing panel's) disabledColor, else
// normalColor. They multiply the image's own colour through its state tint.
//
// OnClick is raised during the canvas's Update. A copy of a button (a cell made from a template)
// starts with no listeners: each copy is wired by the code that made it.
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/Core/Math.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Widget.h"

namespace Engine::UI {

class Button : public Widget {
public:
    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The image that shows the looks; none: the image on the button's own object.
    Handle<Image> image;

    NotCopied<Event<>> OnClick;

    // The button's own image or the authored one, or nullptr.
    Image* TargetImage() const;
    // Its own interactable and every enclosing panel's.
    bool IsInteractable() const;
    // Held down by the pointer, which is still over it.
    bool IsPressed() const { return pressed; }
    // A click from code: raises OnClick when the button can react, as a pointer click would.
    void Click();

    void DrawWidget(WidgetDrawContext&) const override {}
    bool CatchesPointer() const override { return true; }

    static constexpr auto Describe() {
        return Engine::Describe<Button>("Button", Field("interactable", &Button::interactable),
                                        Field("normalColor", &Button::normalColor),
                                        Field("pressedColor", &Button::pressedColor),
                                        Field("disabledColor", &Button::disabledColor), Field("image", &Button::image));
    }

private:
    friend class PointerRouter;
    // Shows the look for the current state on the target image.
    void ApplyLook(bool canReact);

    NotCopied<bool> pressed;
};

}  // namespace Engine::UI
