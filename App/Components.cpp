/*
 * Registers the component types of each module, the engine's first, then the demo's and the
 * game's. The demo's own registration calls RegisterUIComponents again, so the UI types are
 * registered twice here.
 */
#include "App/Components.h"

#include "App/DemoScroll.h"
#include "Engine/Anim/AnimComponents.h"
#include "Engine/Audio/AudioComponents.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Render/RenderComponents.h"
#include "Engine/UI/UIComponents.h"
#include "Scripts/Game/GameComponents.h"

namespace App {

void RegisterComponents() {
    Engine::RegisterRenderComponents();
    Engine::RegisterAnimComponents();
    Engine::RegisterPhysicsComponents();
    Engine::RegisterAudioComponents();
    Engine::UI::RegisterUIComponents();
    Demo::RegisterComponents();
    Game::RegisterComponents();
}

}  // namespace App
