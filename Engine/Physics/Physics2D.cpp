#include "Engine/Physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/ColliderRegistry.h"

namespace Engine::Physics2D {
namespace {

// At least the collider's world radius: no chain of turns and scales stretches a circle by more
// than the product of each level's larger scale factor (with a hair of slack for rounding).
float RadiusBound(const CircleCollider2D& collider) {
    float stretch = 1;
    for (const GameObject* o = &collider.gameObject(); o; o = o->Parent()) {
        const Vector3 s = o->LocalScale();
        stretch *= std::max(std::abs(s.x), std::abs(s.y));
    }
    return std::max(collider.radius, 0.0f) * stretch * 1.0001f;
}

}  // namespace

int OverlapCircle(Vector2 point, float radius, std::span<CircleCollider2D*> results) {
    if (radius < 0) {
        Log::Error("OverlapCircle: the query radius is negative; nothing is found");
        return 0;
    }
    if (results.empty()) return 0;
    ColliderRegistry& registry = ColliderRegistry::Get();
    auto& hits = registry.hits;
    hits.clear();
    for (CircleCollider2D* collider : registry.colliders) {
        const Vector2 d = collider->WorldCenter() - point;
        const float distanceSquared = d.x * d.x + d.y * d.y;
        // The exact world radius costs a second walk up the hierarchy; most colliders of a board
        // are out of reach even by the cheap upper bound.
        const float roughReach = radius + RadiusBound(*collider);
        if (distanceSquared > roughReach * roughReach) continue;
        const float reach = radius + collider->WorldRadius();
        if (distanceSquared <= reach * reach) hits.push_back({distanceSquared, collider->GetInstanceID(), collider});
    }
    const auto count = std::min(hits.size(), results.size());
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(count), hits.end());
    for (std::size_t i = 0; i < count; ++i) results[i] = hits[i].collider;
    return static_cast<int>(count);
}

int ColliderCount() { return static_cast<int>(ColliderRegistry::Get().colliders.size()); }

}  // namespace Engine::Physics2D
