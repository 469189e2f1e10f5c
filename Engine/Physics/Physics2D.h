#pragma once
// The 2D circle-overlap query over the scene's circle colliders. Our own flat list: at board
// sizes a plain loop over a few hundred circles beats keeping a physics world in step.
//
// Main thread only. The list holds the colliders that are enabled on active objects
// (CircleCollider2D.h); transforms are read at query time, so moved objects are found where they
// are now, with no step to sync.
#include <span>

#include "Engine/Core/Math.h"
#include "Engine/Physics/CircleCollider2D.h"

namespace Engine::Physics2D {

// Finds the colliders whose circle overlaps the circle of `radius` around `point` and writes them
// to `results`; returns how many were written, never more than results.size().
//   - Touching counts: a collider whose edge is exactly at the query circle's edge is found, so a
//     query of radius 0 finds the colliders that contain the point, edges included.
//   - Order: nearest centre to `point` first (the token under the finger comes first); equal
//     distances by creation order (instance id), so runs and replays see the same order.
//   - When more overlap than fit, the nearest ones are kept.
// A negative radius is a caller's mistake: it is logged and nothing is found.
int OverlapCircle(Vector2 point, float radius, std::span<CircleCollider2D*> results);

// Colliders currently in the list.
int ColliderCount();

}  // namespace Engine::Physics2D
