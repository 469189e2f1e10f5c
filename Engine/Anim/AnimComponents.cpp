/*
 * Adds one component type, the Animator, to the registry.
 */
#include "Engine/Anim/AnimComponents.h"

#include "Engine/Anim/Animator.h"
#include "Engine/Assets/ComponentRegistry.h"

namespace Engine {

void RegisterAnimComponents() { ComponentRegistry::Register<Animator>(); }

}  // namespace Engine
