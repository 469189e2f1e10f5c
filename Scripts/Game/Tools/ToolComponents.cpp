#include "Scripts/Game/Tools/ToolComponents.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Scripts/Game/Tools/BoardBuilder.h"
#include "Scripts/Game/Tools/FlowLayout.h"

namespace Game::Tools {

void RegisterComponents() {
    Engine::ComponentRegistry::Register<BoardBuilder>();
    Engine::ComponentRegistry::Register<FlowLayout>();
}

}  // namespace Game::Tools
