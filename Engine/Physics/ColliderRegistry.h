#pragma once
// The list the overlap query walks: every enabled collider on an active object. Physics-internal.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

#include "Engine/Physics/CircleCollider2D.h"

namespace Engine {

struct ColliderRegistry {
    struct Hit {
        float distanceSquared;
        int instanceId;
        CircleCollider2D* collider;
        bool operator<(const Hit& other) const {
            if (distanceSquared != other.distanceSquared) return distanceSquared < other.distanceSquared;
            return instanceId < other.instanceId;
        }
    };

    std::vector<CircleCollider2D*> colliders;
    std::vector<Hit> hits;  // scratch of the query; keeps its capacity so queries do not allocate
    // Colliders in existence, enabled or not: the list has room for them all, so a pooled token
    // enabled in play never grows it.
    std::size_t made = 0;

    static ColliderRegistry& Get() {
        static ColliderRegistry registry;
        return registry;
    }

    void Made() {
        // Doubling, as push_back would: a pool filled with hundreds of tokens grows the list a few times.
        if (++made > colliders.capacity()) colliders.reserve(std::max(made, 2 * colliders.capacity()));
        hits.reserve(colliders.capacity());  // a query then never allocates, however many overlap
    }
    void Gone() { --made; }

    void Add(CircleCollider2D& collider) {
        if (collider.registryIndex >= 0) return;
        collider.registryIndex = static_cast<int>(colliders.size());
        colliders.push_back(&collider);
        hits.reserve(colliders.capacity());
    }

    // Swap with the last: order in the list does not matter, the query sorts its results.
    void Remove(CircleCollider2D& collider) {
        const int index = collider.registryIndex;
        if (index < 0) return;
        assert(colliders[static_cast<std::size_t>(index)] == &collider && "collider list out of step");
        CircleCollider2D* last = colliders.back();
        colliders[static_cast<std::size_t>(index)] = last;
        last->registryIndex = index;
        colliders.pop_back();
        collider.registryIndex = -1;
    }
};

}  // namespace Engine
