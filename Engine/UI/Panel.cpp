#include "Engine/UI/Panel.h"

#include "Engine/Core/GameObject.h"

namespace Engine::UI {

void Panel::SetScale(float scale) { gameObject().SetLocalScale({scale, scale, scale}); }

}  // namespace Engine::UI
