/*
 * Hands the builder, layout and playtest component types to the engine's registry, with one call
 * for each type.
 */
#include "Scripts/Game/Tools/ToolComponents.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Scripts/Game/Tools/BoardBuilder.h"
#include "Scripts/Game/Tools/FlowLayout.h"
#include "Scripts/Game/Tools/Playtest.h"

namespace Game::Tools {

void RegisterComponents() {
    Engine::ComponentRegistry::Register<BoardBuilder>();
    Engine::ComponentRegistry::Register<FlowLayout>();
    Engine::ComponentRegistry::Register<Playtest>();
}

}  // namespace Game::Tools
