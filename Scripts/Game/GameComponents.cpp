#include "Scripts/Game/GameComponents.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Scripts/Game/LevelView.h"
#include "Scripts/Game/TokenView.h"

namespace Game {

void RegisterComponents() {
    Engine::ComponentRegistry::Register<LevelView>();
    Engine::ComponentRegistry::Register<TokenView>();
}

}  // namespace Game
