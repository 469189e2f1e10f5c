/*
 * Decides whether a button can react, raises its clicks, and tints its image to match its state.
 */
#include "Engine/UI/Button.h"

#include "Engine/Core/GameObject.h"
#include "Engine/UI/Layout.h"

namespace Engine::UI {

Image* Button::TargetImage() const {
    if (Image* authored = image.Get()) return authored;
    return gameObject().GetComponent<Image>();
}

bool Button::IsInteractable() const { return interactable && detail::PanelsInteractable(gameObject()); }

void Button::Click() {
    if (IsActiveAndEnabled() && IsInteractable()) OnClick.Raise();
}

void Button::ApplyLook(bool canReact) {
    // Drops the press for good, so re-enabling the button mid-press does not show it pressed.
    if (!canReact) pressed = false;
    if (Image* target = TargetImage())
        target->SetStateTint(!canReact ? disabledColor : pressed ? pressedColor : normalColor);
}

}  // namespace Engine::UI
