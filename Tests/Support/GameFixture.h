#pragma once
// What both game fixtures (the test scene's and the real game's) stand on: every component of the
// game registered, a content root, a scratch store, an empty token pool, a seeded random
// generator, the screen's size, and an audio system, a touch screen and a world of the test's
// own. Whatever global it changes it puts back at the end, so no test leaves the next one a
// different game.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "Engine/Anim/AnimComponents.h"
#include "Engine/Assets/Preferences.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Audio/AudioComponents.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Render/RenderComponents.h"
#include "Engine/Render/Screen.h"
#include "Engine/UI/UIComponents.h"
#include "Scripts/Game/GameComponents.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/TokenView.h"
#include "Scripts/Utils/Pool.h"
#include "Tests/Support/TempFolder.h"

namespace TestSupport {

inline void RegisterGameComponents() {
    Engine::RegisterRenderComponents();
    Engine::RegisterPhysicsComponents();
    Engine::RegisterAudioComponents();
    Engine::RegisterAnimComponents();
    Engine::UI::RegisterUIComponents();
    Game::RegisterComponents();
}

struct GameSetup {
    std::filesystem::path content;
    std::uint64_t seed = 0;
    int width = 540;
    int height = 960;
};

class GameFixture : public ::testing::Test {
protected:
    explicit GameFixture(const GameSetup& setup) {
        RegisterGameComponents();
        Engine::Resources::SetRoot(setup.content);
        Engine::Preferences::SetDataDirectory(dataDirectory.Path());
        Quenlow::Utils::Pool<Game::TokenView>::Dispose();
        Engine::Random::InitState(setup.seed);
        Engine::Screen::SetSize(setup.width, setup.height);
        input.Install(world);
        input.Live().SetTouchSupported(true);
    }
    ~GameFixture() override {
        Quenlow::Utils::Pool<Game::TokenView>::Dispose();
        Game::GameManager::SetAdsFactory({});
        Engine::Application::Reset();
        Engine::Resources::SetRoot(previousRoot);
        Engine::Preferences::SetDataDirectory(Engine::Preferences::DefaultDataDirectory());
    }

    TempFolder dataDirectory;
    std::filesystem::path previousRoot = Engine::Resources::Root();
    Engine::AudioSystem audio;
    Engine::InputSystem input;
    Engine::World world;
};

}  // namespace TestSupport
