#pragma once
// The game as the program starts it, for the program (natively and in the browser), the benchmarks
// and the tests alike, so that all of them run the very same game:
//   App::Startup game(settings);     // the seed, the components, the ad network and the game's ads
//                                    // service, the earliest load hooks
//   game.StartWorld();               // the world, the hooks that need it, input, the screen's size
//   App::LoadFirstScene(scene);      // the first scene, the game's without a name
// What it made it owns, and ends in the reverse order: the world before the ad network.
#include <cstdint>
#include <optional>
#include <string>

#include "Engine/Core/World.h"
#include "MobileAds/AdNetwork.h"

namespace App {

struct StartupSettings {
    // Of the shared random generator, and of the ad network unless its settings give their own.
    std::optional<std::uint64_t> seed;
    MobileAds::AdNetworkSettings ads;
    // On the run's own clock, so that a seeded run repeats: a world whose manual clock only its
    // steps advance and an ad network timed by frames. Otherwise the steady clock and free timing.
    bool headless = true;
    int screenWidth = 540;
    int screenHeight = 960;
};

class Startup {
public:
    explicit Startup(StartupSettings settings);
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // Makes the world (once) and what needs it; the scene may then ask for the screen's size.
    Engine::World& StartWorld();
    Engine::World& World() { return *world; }
    MobileAds::AdNetwork& AdNetwork() { return *adNetwork; }

private:
    StartupSettings settings;
    std::optional<MobileAds::AdNetwork> adNetwork;
    // Ends first: its objects may still reach the ad network as they are destroyed.
    std::optional<Engine::World> world;
};

// Loads "Scenes/<scene>", "Scenes/Game" for an empty name; false when there is no such scene.
bool LoadFirstScene(const std::string& scene = {});

}  // namespace App
