/*
 * Runs the optional modes of a run, each held by a pointer that stays null while its mode is off.
 * The replay and the bot exist from construction, the trace and the recorder from Start until
 * Finish. Before a frame, input passes from replay or bot through the live state to the recorder.
 */
#include "App/RunModes.h"

#include <stdexcept>
#include <utility>

#include "Scripts/Game/GameManager.h"

namespace App {

RunModes::RunModes(RunModeOptions runOptions) : options(std::move(runOptions)) {
    if (!options.replay.empty()) replay = std::make_unique<InputReplay>(options.replay);
    if (options.autoplay) bot = std::make_unique<Autoplay>(options.pace);
}

RunModes::~RunModes() = default;

void RunModes::Start(const RecordingHeader& header) {
    if (!options.trace.empty()) trace = std::make_unique<Trace>(options.trace);
    if (!options.record.empty()) recorder = std::make_unique<InputRecorder>(options.record, header);
}

void RunModes::SceneLoaded() {
    // A goal that no frame could reach would run for ever.
    if (options.levels > 0 && Game::GameManager::Instance() == nullptr)
        throw std::runtime_error("--levels: the scene has no game controller, so no level is ever completed");
    if (trace) trace->FollowGame();
}

void RunModes::BeforeFrame(Engine::InputState& live, int frame, std::optional<double> measuredSeconds) {
    // The time measured before frame 5 is stored for frame 4; frame 1 has no predecessor.
    if (recorder && measuredSeconds && frame > 1) recorder->RecordFrameSeconds(frame - 1, *measuredSeconds);
    if (replay) replay->Apply(frame, live);
    if (bot) bot->BeforeFrame(live);
    // Captured last, so the recording includes what the replay or the bot just changed.
    if (recorder) recorder->Capture(live, frame);
}

void RunModes::AfterFrame() {
    if (trace) trace->EndFrame();
}

std::optional<double> RunModes::ReplayFrameSeconds(int frame) const {
    return replay ? replay->FrameSeconds(frame) : std::nullopt;
}

int RunModes::LevelsCompleted() const {
    const Game::GameManager* game = Game::GameManager::Instance();
    return game ? game->LevelsCompletedDuringSession() : 0;
}

// With a goal of 3, a count of 2 gives false, 3 or more true.
bool RunModes::LevelsDone() const { return options.levels > 0 && LevelsCompleted() >= options.levels; }

void RunModes::Finish(int frames, std::optional<double> lastFrameSeconds) {
    // No later BeforeFrame stores the last frame's duration, so it must be written before Close.
    if (recorder && lastFrameSeconds && frames > 0) recorder->RecordFrameSeconds(frames, *lastFrameSeconds);
    if (recorder) recorder->Close(frames);
    if (trace) trace->Close();
    // What the world logs as it ends goes to standard error, after the trace's last frame.
    trace.reset();
    recorder.reset();
}

}  // namespace App
