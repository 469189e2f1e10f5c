/*
 * Picks the scene's camera and converts points between screen pixels and world units; both
 * conversions measure from the screen's centre, which lies at the camera's position, with one
 * scale for both axes.
 */
#include "Engine/Render/Camera.h"

#include "Engine/Core/World.h"
#include "Engine/Render/Screen.h"

namespace Engine {

Camera* Camera::Main() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) return nullptr;
    for (int i = 0; i < world->RootCount(); ++i) {
        Camera* found = nullptr;
        world->Root(i).Visit(false, [&](const GameObject& o) {
            Camera* c = o.GetComponent<Camera>();
            if (c && c->Enabled()) found = c;
            return found != nullptr;
        });
        // Roots are tried in index order, so a camera under an earlier root wins.
        if (found) return found;
    }
    return nullptr;
}

float Camera::Aspect() const { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

// With orthographicSize 5 and a screen 1000 pixels high, 10 / 1000 gives 0.01 units per pixel.
float Camera::UnitsPerPixel() const { return 2 * orthographicSize / static_cast<float>(Screen::Height()); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 eye = gameObject().Position();
    const float unit = UnitsPerPixel();
    return {eye.x + (screen.x - Screen::Width() * 0.5f) * unit, eye.y + (screen.y - Screen::Height() * 0.5f) * unit,
            screen.z};
}

// Inverts ScreenToWorldPoint; orthographicSize must not be zero, since offsets are divided by the
// scale.
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 eye = gameObject().Position();
    const float unit = UnitsPerPixel();
    return {(world.x - eye.x) / unit + Screen::Width() * 0.5f, (world.y - eye.y) / unit + Screen::Height() * 0.5f,
            world.z};
}

}  // namespace Engine
