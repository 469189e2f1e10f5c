/*
 * Hands six component types to ComponentRegistry, one template call each, and keeps no state of
 * its own; a further drawing component needs its include and its own call here to be registered
 * with them.
 */
#include "Engine/Render/RenderComponents.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/SpriteMask.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/TextLabel.h"

namespace Engine {

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<SpriteRenderer>();
    ComponentRegistry::Register<SpriteMask>();
    ComponentRegistry::Register<LineRenderer>();
    ComponentRegistry::Register<ParticleEffect>();
    ComponentRegistry::Register<TextLabel>();
}

}  // namespace Engine
