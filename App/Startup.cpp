#include "App/Startup.h"

#include <memory>
#include <utility>

#include "App/Components.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Random.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Screen.h"
#include "Scripts/Game/GameManager.h"

namespace App {

Startup::Startup(StartupSettings given) : settings(std::move(given)) {
    if (settings.seed) Engine::Random::InitState(*settings.seed);
    if (!settings.ads.seed && settings.seed) settings.ads.seed = static_cast<int>(*settings.seed);
    RegisterComponents();
    adNetwork.emplace(settings.ads,
                      settings.headless ? MobileAds::AdNetwork::Timing::Frames : MobileAds::AdNetwork::Timing::Free);
    Game::GameManager::SetAdsFactory(Game::GameManager::AdmobAds());
    Engine::LoadHooks::Run(Engine::LoadStage::Earliest);
}

Engine::World& Startup::StartWorld() {
    if (world) return *world;
    world.emplace(settings.headless ? nullptr : std::make_unique<Engine::SteadyClock>());
    // Hooks of this stage make objects that outlive scenes (the dispatcher): they need the world.
    Engine::LoadHooks::Run(Engine::LoadStage::BeforeFirstScene);
    Engine::Input::Install(*world);
    // The scene may ask for the screen's size as it wakes; a window corrects it for high density.
    Engine::Screen::SetSize(settings.screenWidth, settings.screenHeight);
    return *world;
}

bool LoadFirstScene(const std::string& scene) {
    return Engine::SceneManager::LoadScene("Scenes/" + (scene.empty() ? std::string("Game") : scene));
}

}  // namespace App
