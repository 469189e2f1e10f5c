/*
 * Hands the game's component types to the engine's component registry, one templated call per
 * type, and then lets the tools add theirs. The calls work on types, not instances, which is why
 * the header of each registered component is included here. A new component needs its include and
 * its own Register line.
 */
#include "Scripts/Game/GameComponents.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/ButtonClicks.h"
#include "Scripts/Game/GameLayout.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/Hint.h"
#include "Scripts/Game/LevelElement.h"
#include "Scripts/Game/LevelView.h"
#include "Scripts/Game/MaterialOffsetAnimation.h"
#include "Scripts/Game/RateUsPanel.h"
#include "Scripts/Game/SettingsPanel.h"
#include "Scripts/Game/TokenView.h"
#include "Scripts/Game/Tools/ToolComponents.h"
#include "Scripts/Game/UIManager.h"
#include "Scripts/Services/AnalyticsManager.h"

namespace Game {

void RegisterComponents() {
    Engine::ComponentRegistry::Register<LevelView>();
    Engine::ComponentRegistry::Register<LevelElement>();
    Engine::ComponentRegistry::Register<TokenView>();
    Engine::ComponentRegistry::Register<Board>();
    Engine::ComponentRegistry::Register<GameManager>();
    Engine::ComponentRegistry::Register<Services::AnalyticsManager>();
    Engine::ComponentRegistry::Register<UIManager>();
    Engine::ComponentRegistry::Register<RateUsPanel>();
    Engine::ComponentRegistry::Register<MaterialOffsetAnimation>();
    Engine::ComponentRegistry::Register<GameLayout>();
    Engine::ComponentRegistry::Register<Hint>();
    Engine::ComponentRegistry::Register<SettingsPanel>();
    Engine::ComponentRegistry::Register<ButtonClicks>();
    // The Tools qualifier matters: without it the call would name this same function and recurse
    // without end.
    Tools::RegisterComponents();
}

}  // namespace Game
