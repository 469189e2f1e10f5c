#include "Scripts/Game/GameComponents.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/LevelElement.h"
#include "Scripts/Game/LevelView.h"
#include "Scripts/Game/TokenView.h"
#include "Scripts/Game/Tools/ToolComponents.h"

namespace Game {

void RegisterComponents() {
    Engine::ComponentRegistry::Register<LevelView>();
    Engine::ComponentRegistry::Register<LevelElement>();
    Engine::ComponentRegistry::Register<TokenView>();
    Engine::ComponentRegistry::Register<Board>();
    Engine::ComponentRegistry::Register<GameManager>();
    Tools::RegisterComponents();
}

}  // namespace Game
