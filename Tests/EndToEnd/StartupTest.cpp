// The start every run of the game shares, the program's, the benchmarks' and these tests'.
#include <gtest/gtest.h>

#include <filesystem>

#include "App/Startup.h"
#include "Engine/Assets/Preferences.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/Screen.h"
#include "Scripts/Game/GameManager.h"
#include "Tests/Support/TempFolder.h"

namespace {

class GameStart : public ::testing::Test {
protected:
    GameStart() {
        Engine::Resources::SetRoot(LINKPAINT_RESOURCES);
        Engine::Preferences::SetDataDirectory(store.Path());
    }
    ~GameStart() override {
        Game::GameManager::SetAdsFactory({});
        Engine::Application::Reset();
        Engine::Resources::SetRoot(previousRoot);
        Engine::Preferences::SetDataDirectory(Engine::Preferences::DefaultDataDirectory());
    }

    TestSupport::TempFolder store;
    std::filesystem::path previousRoot = Engine::Resources::Root();
};

TEST_F(GameStart, StartsTheGameSceneSeededOnTheRunsOwnClockAndEndsItsWorld) {
    App::StartupSettings settings;
    settings.seed = 7;
    settings.screenWidth = 600;
    settings.screenHeight = 900;
    {
        App::Startup game(settings);
        EXPECT_EQ(game.AdNetwork().Settings().seed, 7);  // the run's seed, as the file gave none
        EXPECT_EQ(game.AdNetwork().GetTiming(), MobileAds::AdNetwork::Timing::Frames);
        Engine::World& world = game.StartWorld();
        EXPECT_EQ(&game.StartWorld(), &world);
        EXPECT_EQ(&Engine::World::Current(), &world);
        EXPECT_EQ(Engine::Screen::Width(), 600);
        EXPECT_EQ(Engine::Screen::Height(), 900);
        ASSERT_TRUE(App::LoadFirstScene());
        EXPECT_NE(Game::GameManager::Instance(), nullptr);
        EXPECT_FALSE(App::LoadFirstScene("NoSuchScene"));
    }
    EXPECT_EQ(Engine::World::CurrentOrNull(), nullptr);
}

// The same seed starts the same random sequence, whichever run starts it.
TEST_F(GameStart, TheSeedStartsTheSharedRandomSequence) {
    App::StartupSettings settings;
    settings.seed = 11;
    settings.ads.seed = 3;
    App::Startup first(settings);
    EXPECT_EQ(first.AdNetwork().Settings().seed, 3);  // a seed of the network's own is kept
    const float drawn = Engine::Random::Range(0.0f, 1.0f);
    const App::Startup second(settings);
    EXPECT_EQ(Engine::Random::Range(0.0f, 1.0f), drawn);
}

}  // namespace
