// The game's sound as the autoplay bot plays it headless: what a sound card would be handed.
// After every frame the audio system renders that frame's length of output, as the device's
// thread would; the figures say how often the mix reaches full scale, its peak and its loudness,
// over the whole run and while a chain is being drawn.
//
//   build/Bench/game_mix_bench [--levels N] [--seed N] [--music on|off] [--wav FILE]
//
// The music plays as a new player hears it (on) unless --music off. --wav writes the captured mix
// as a 16-bit stereo WAV file, to listen to.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "App/Autoplay.h"
#include "App/Startup.h"
#include "Engine/Assets/Preferences.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/GameOptions.h"
#include "Scripts/Utils/Storage.h"
#include "Tests/Support/TempFolder.h"

namespace {

constexpr double FrameSeconds = 1.0 / 120;
constexpr int Rate = 48000;
constexpr int FramesPerStep = static_cast<int>(Rate * FrameSeconds);
constexpr float Silent = 1e-4f;  // below this a sample counts as silence

struct Meter {
    long long samples = 0;  // non-silent ones
    long long fullScale = 0;
    double peak = 0;
    double squares = 0;

    void Add(float s) {
        const double a = std::fabs(s);
        if (a < Silent) return;
        ++samples;
        fullScale += a >= 1.0;
        peak = std::max(peak, a);
        squares += a * a;
    }
    void Print(const char* what) const {
        const double rms = samples ? std::sqrt(squares / static_cast<double>(samples)) : 0;
        std::printf("%-28s %9lld samples  at full scale %6.2f%%  peak %.3f  RMS %.3f (%.1f dBFS)\n", what, samples,
                    samples ? 100.0 * static_cast<double>(fullScale) / static_cast<double>(samples) : 0.0, peak, rms,
                    rms > 0 ? 20 * std::log10(rms) : -999.0);
    }
};

void WriteWav(const std::string& path, const std::vector<float>& stereo) {
    std::ofstream file(path, std::ios::binary);
    const auto put32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(stereo.size() * 2);
    file.write("RIFF", 4);
    put32(36 + bytes);
    file.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(2);
    put32(Rate);
    put32(Rate * 4);
    put16(4);
    put16(16);
    file.write("data", 4);
    put32(bytes);
    for (float s : stereo)
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
}

struct Options {
    int levels = 3;
    std::uint64_t seed = 7;
    std::string wav;
    bool music = true;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (valued && std::strcmp(argv[i], "--levels") == 0)
            options.levels = std::max(1, std::atoi(argv[++i]));
        else if (valued && std::strcmp(argv[i], "--seed") == 0)
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (valued && std::strcmp(argv[i], "--wav") == 0)
            options.wav = argv[++i];
        else if (valued && std::strcmp(argv[i], "--music") == 0)
            options.music = std::strcmp(argv[++i], "off") != 0;
        else
            return false;
    }
    return true;
}

// Plays `levels` levels with the bot, rendering each frame's sound after it. Returns the seconds played.
double Play(App::Startup& game, int levels, Meter& whole, Meter& chains, std::vector<float>* captured) {
    Engine::World& world = game.StartWorld();
    if (!App::LoadFirstScene() || Game::GameManager::Instance() == nullptr) return -1;
    Game::GameManager& manager = *Game::GameManager::Instance();
    Engine::AudioSystem& audio = Engine::AudioSystem::Current();
    audio.SetFormat({Rate, 2});
    App::Autoplay bot;
    std::vector<float> out(2 * FramesPerStep);
    int frames = 0;
    while (manager.LevelsCompletedDuringSession() < levels && ++frames < 1'000'000) {
        bot.BeforeFrame(Engine::Input::Live());
        world.Step(FrameSeconds);
        audio.Render(out);
        const auto* board = Engine::FindObjectOfType<Game::Board>();
        const bool chaining = board != nullptr && !board->Selection().empty();
        for (float s : out) {
            whole.Add(s);
            if (chaining) chains.Add(s);
        }
        if (captured) captured->insert(captured->end(), out.begin(), out.end());
    }
    return frames * FrameSeconds;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--levels N] [--seed N] [--music on|off] [--wav FILE]\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A store of its own, so every run plays the same levels from the first.
    const TestSupport::TempFolder store("linkpaint-mix");
    Engine::Preferences::SetDataDirectory(store.Path());
    // As a player who switched the music off in an earlier run.
    if (!options.music) Utils::Storage::Write(Game::GameOptions{true, false});
    App::StartupSettings settings;
    settings.seed = options.seed;
    App::Startup game(settings);

    Meter whole, chains;
    std::vector<float> captured;
    const double seconds = Play(game, options.levels, whole, chains, options.wav.empty() ? nullptr : &captured);
    if (seconds < 0) {
        std::fprintf(stderr, "game_mix_bench: no game scene\n");
        return 1;
    }
    std::printf("Linkpaint game mix: seed %llu, %d level%s, %.1f s of play at %d Hz, music %s\n",
                static_cast<unsigned long long>(options.seed), options.levels, options.levels == 1 ? "" : "s", seconds,
                Rate, options.music ? "on" : "off");
    whole.Print("the whole run");
    chains.Print("while a chain is drawn");
    if (!options.wav.empty()) WriteWav(options.wav, captured);
    Engine::Resources::UnloadAll();
    return 0;
}
