#include "Engine/Physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/GameObject.h"
#include "Engine/Physics/ColliderRegistry.h"

namespace Engine {

CircleCollider2D::CircleCollider2D() { ColliderRegistry::Get().Made(); }

CircleCollider2D::CircleCollider2D(const CircleCollider2D& other)
    : Component(other), radius(other.radius), offset(other.offset) {
    ColliderRegistry::Get().Made();
}

CircleCollider2D::~CircleCollider2D() {
    // OnDisable normally took it out already; never leave a dangling entry behind.
    ColliderRegistry::Get().Remove(*this);
    ColliderRegistry::Get().Gone();
}

void CircleCollider2D::OnEnable() { ColliderRegistry::Get().Add(*this); }

void CircleCollider2D::OnDisable() { ColliderRegistry::Get().Remove(*this); }

Vector2 CircleCollider2D::WorldCenter() const {
    // Most colliders sit at their object's origin; Position skips this object's own rotation.
    if (offset == Vector2{}) return gameObject().Position().XY();
    return gameObject().TransformPoint({offset.x, offset.y, 0}).XY();
}

float CircleCollider2D::WorldRadius() const {
    const Vector3 scale = gameObject().LossyScale();
    return std::max(radius, 0.0f) * std::max(std::abs(scale.x), std::abs(scale.y));
}

}  // namespace Engine
