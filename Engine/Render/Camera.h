#pragma once
// An orthographic camera looking down the view axis at its object's position.
//
// orthographicSize is half the visible height in world units; the visible width follows the
// screen's aspect. Screen points are in pixels with the origin at the bottom left (y up), as the
// pointer code expects; z of a screen point is kept as the world depth. The frame is cleared to
// backgroundColor before anything is drawn.
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

namespace Engine {

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor{0.95f, 0.95f, 0.97f, 1};

    // The first active and enabled camera of the scene, or nullptr.
    static Camera* Main();

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;
    float Aspect() const;

    static constexpr auto Describe() {
        return Engine::Describe<Camera>("Camera", Field("orthographicSize", &Camera::orthographicSize),
                                        Field("backgroundColor", &Camera::backgroundColor));
    }
};

}  // namespace Engine
