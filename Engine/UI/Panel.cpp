#include "Engine/UI/Panel.h"

#include "Engine/Core/GameObject.h"

namespace Engine::UI {

void Panel::SetScale(float scale) { gameObject().SetLocalScale({scale, scale, scale}); }

// An inactive panel is not on screen, so it keeps nothing from the game.
void Panel::HoldPointer(bool hold) { capture.Hold(hold && Enabled() && gameObject().ActiveInHierarchy()); }

void Panel::OnDisable() { capture.Hold(false); }

}  // namespace Engine::UI
