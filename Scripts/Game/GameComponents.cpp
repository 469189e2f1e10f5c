#include "Scripts/Game/GameComponents.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Scripts/Game/LevelView.h"

namespace Game {

void RegisterComponents() { Engine::ComponentRegistry::Register<LevelView>(); }

}  // namespace Game
