#include "Engine/UI/RectTransform.h"

#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Layout.h"

namespace Engine::UI {

Rect RectTransform::GetRect() const { return RectOf(gameObject()); }

Rect RectTransform::RectOf(const GameObject& object) {
    // Lay out the chain from the canvas (or the topmost object) down to the object.
    std::vector<const GameObject*> chain;
    const GameObject* at = &object;
    const Canvas* canvas = nullptr;
    for (; at != nullptr; at = at->Parent()) {
        if ((canvas = at->GetComponent<Canvas>()) != nullptr) break;
        chain.push_back(at);
    }
    Placement placement = canvas ? detail::PlaceCanvas(*at, canvas->Size()) : Placement{};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) placement = detail::PlaceChild(placement, **it);
    return placement.rect;
}

}  // namespace Engine::UI
