/*
 * Makes CircleCollider2D known to the component registry through a single call.
 */
#include "Engine/Physics/PhysicsComponents.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Physics/CircleCollider2D.h"

namespace Engine {

void RegisterPhysicsComponents() { ComponentRegistry::Register<CircleCollider2D>(); }

}  // namespace Engine
