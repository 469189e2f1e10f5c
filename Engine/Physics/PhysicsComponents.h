#pragma once

namespace Engine {

// Registers the physics components (CircleCollider2D) with the component registry, so prefabs and
// scenes can name them. The program calls it once at start-up, before it loads content; calling it
// again is harmless.
void RegisterPhysicsComponents();

}  // namespace Engine
