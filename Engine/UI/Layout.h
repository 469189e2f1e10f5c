#pragma once
// Layout shared by the canvas and the widgets. Engine-internal: game code uses the widget headers.
#include "Engine/UI/Widget.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {
class Canvas;
}

namespace Engine::UI::detail {

// The canvas object itself: its whole size, no transform, its own panel if it has one.
Placement PlaceCanvas(const GameObject& canvasObject, Vector2 canvasSize);
// A child inside its parent's placement: its rectangle, transform and enclosing panels.
Placement PlaceChild(const Placement& parent, const GameObject& child);
// The canvas an object is drawn by: the nearest Canvas at or above it, or nullptr.
const Canvas* CanvasOf(const GameObject& object);
// Whether the object and every panel from it up to its canvas let widgets react.
bool PanelsInteractable(const GameObject& object);

}  // namespace Engine::UI::detail
