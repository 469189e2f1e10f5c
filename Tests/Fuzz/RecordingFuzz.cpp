// Input recordings (--replay): read, then played back whole into an input state.
#include <climits>
#include <cstdint>
#include <span>

#include "App/InputRecording.h"
#include "Engine/Core/Log.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto file = Fuzz::ScratchFolder() / "input.jsonl";
    Fuzz::WriteFile(file, std::span(data, size));
    Engine::LogCapture quiet;
    try {
        App::InputReplay replay(file);
        Engine::InputState input;
        replay.Apply(INT_MAX, input);
        replay.FrameSeconds(replay.Frames());
    } catch (const App::RecordingError&) {
        // Refused with a message: the program exits with 1.
    }
    return 0;
}
