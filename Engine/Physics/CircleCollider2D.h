#pragma once
// A circle on a game object that the overlap query (Physics2D.h) can find.
//
// The circle follows its object's world transform: the centre is `offset` in the object's local
// space (so it turns and scales with the object), and the radius is scaled by the larger of the
// object's world x and y scale (absolute), so a token template scaled to its cell keeps its
// collider matched to its picture. A negative radius counts as zero.
//
// Only colliders that are enabled and on an active object are found: they join the query's list
// in OnEnable and leave it in OnDisable (which also runs on destruction).
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

namespace Engine {

class CircleCollider2D : public Component {
public:
    float radius = 0.5f;
    Vector2 offset{};

    CircleCollider2D();
    // A copy starts outside the list; its own OnEnable adds it.
    CircleCollider2D(const CircleCollider2D& other);
    ~CircleCollider2D() override;

    Vector2 WorldCenter() const;
    float WorldRadius() const;

    static constexpr auto Describe() {
        return Engine::Describe<CircleCollider2D>("CircleCollider2D", Field("radius", &CircleCollider2D::radius),
                                                  Field("offset", &CircleCollider2D::offset));
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct ColliderRegistry;
    int registryIndex = -1;
};

}  // namespace Engine
