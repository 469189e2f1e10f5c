#pragma once
// The ways a run can be driven and watched from the command line: the trace, the autoplay bot,
// input recording and replay, and the number of levels after which the run ends.
//
// The program calls it at fixed points of a run:
//   RunModes modes(options);          // reads a replay (its header may set the frame time, the
//                                     // screen and the seed)
//   modes.Start(header);              // just before the first scene: opens the trace and the recording
//   modes.SceneLoaded();              // the trace follows the game
//   every frame: modes.BeforeFrame(); world.Step(...); modes.AfterFrame();
//   modes.Finish(frames);             // after the quit: closes the files
// Input comes from the replay or the bot (never both); the recording takes whatever the live input
// was before each frame, the window's included.
#include <memory>
#include <optional>
#include <string>

#include "App/Autoplay.h"
#include "App/InputRecording.h"
#include "App/Trace.h"

namespace App {

struct RunModeOptions {
    std::string trace;
    std::string record;
    std::string replay;
    bool autoplay = false;
    AutoplayPace pace = AutoplayPace::Quick;
    int levels = 0;  // 0: no goal
};

class RunModes {
public:
    // Throws RecordingError for a replay that cannot be read.
    explicit RunModes(RunModeOptions options);
    ~RunModes();
    RunModes(const RunModes&) = delete;
    RunModes& operator=(const RunModes&) = delete;

    // The replay's header, when there is a replay.
    const RecordingHeader* ReplayHeader() const { return replay ? &replay->Header() : nullptr; }
    // The replayed run's length in frames, or 0.
    int ReplayFrames() const { return replay ? replay->Frames() : 0; }

    // Opens the trace and the recording. Throws TraceError or RecordingError.
    void Start(const RecordingHeader& header);
    // Throws std::runtime_error for --levels on a scene without a game controller.
    void SceneLoaded();
    // Just before frame `frame` (from 1): the replay or the bot writes the live input, then the
    // recording takes it. In a window, measuredSeconds is the length of the frame before.
    void BeforeFrame(Engine::InputState& live, int frame, std::optional<double> measuredSeconds = std::nullopt);
    void AfterFrame();
    // The frame's length from a replay of a recording made in a window.
    std::optional<double> ReplayFrameSeconds(int frame) const;
    // Whether the levels asked for have been completed in this run (false without a goal).
    bool LevelsDone() const;
    int LevelsCompleted() const;
    bool HasLevelGoal() const { return options.levels > 0; }
    int LevelGoal() const { return options.levels; }
    bool HasReplay() const { return replay != nullptr; }
    // Writes the recording's length (and, in a window, the last frame's) and closes the files.
    // Throws TraceError or RecordingError.
    void Finish(int frames, std::optional<double> lastFrameSeconds = std::nullopt);

private:
    RunModeOptions options;
    std::unique_ptr<InputReplay> replay;
    std::unique_ptr<Autoplay> bot;
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<Trace> trace;
};

}  // namespace App
