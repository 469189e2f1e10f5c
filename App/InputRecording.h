#pragma once
// Recording the input of a run ("--record FILE") and playing it back ("--replay FILE").
//
// A recording is JSON lines: a header with what the replay needs to see the same screen
// ({"input":"linkpaint","version":1,"frameTime":0.008333333333333333,"screen":[540,960],"seed":7}),
// then one line for every frame whose input changed, with the changes to the live input made
// before it ({"frame":31,"ops":[["down",1,270.5,300],["move",1,280,300]]}; a key press is
// ["key",K] with K the Engine::Key's number), and a last line with
// the run's length ({"frames":7200}). Frames count from 1, as Engine::Time::FrameCount does.
// A recording made in a window also carries each frame's duration ("dt"), since its frames are
// as long as the real clock made them.
//
// The recorder compares the live input with what its own copy of the replay's input would be and
// writes the operations that turn one into the other, so a replay rebuilds the very same input
// state, counters and touch serials included; a press and release that fell between two frames
// is written as both. Positions are written as exact decimals of their floats.
//
// Replaying the recording with the same seed and content reproduces the run: the game reads input
// only through the frames the replay rebuilds.
//
// A replay takes what the command line would (RunLimits: frame time, screen, length) and reads at
// most 256 MiB, lines of 1 MiB and 1024 changes before any one frame; anything beyond, or any
// number that is not what its member holds, refuses the whole file naming its line.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Engine/Core/Math.h"
#include "Engine/Input/InputState.h"

namespace App {

// A recording that cannot be written or read; the program exits with 1 and the message.
class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecordingHeader {
    double frameTime = 1.0 / 120;
    int screenWidth = 540;
    int screenHeight = 960;
    std::optional<std::uint64_t> seed;
};

// One change to the live input.
struct InputOp {
    enum class Kind : std::uint8_t { Touch, Down, Move, Up, Mouse, Press, Release, Key };
    Kind kind = Kind::Touch;
    std::int64_t id = 0;  // the finger, the mouse button, the key, or 0/1 for touch support
    Engine::Vector2 position{};

    void ApplyTo(Engine::InputState& input) const;
    friend bool operator==(const InputOp&, const InputOp&) = default;
};

// The operations that turn `from` into `to`, applied to `from` as they are found (so `from` ends
// equal to `to` in everything the game reads). Appends to ops; false when some difference could
// not be expressed (a touch too many for the screen, say).
bool DiffInput(Engine::InputState& from, const Engine::InputState& to, std::vector<InputOp>& ops);

class InputRecorder {
public:
    // Opens (and empties) the file and writes the header. Throws RecordingError.
    InputRecorder(const std::filesystem::path& file, const RecordingHeader& header);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Just before frame `frame` runs: what the live input changed since the last capture.
    void Capture(const Engine::InputState& live, int frame);
    // The length of a frame that the real clock decided, once it has run.
    void RecordFrameSeconds(int frame, double seconds);
    // Writes the run's length and closes the file. Throws RecordingError when it was not all written.
    void Close(int frames);

private:
    std::FILE* out = nullptr;
    std::filesystem::path path;
    Engine::InputState replayed;  // the input as the replay will have rebuilt it
    std::vector<InputOp> ops;
    fmt::memory_buffer line;
    bool inexact = false;
    bool failed = false;
};

class InputReplay {
public:
    // Reads the whole recording. Throws RecordingError naming the line of a bad entry.
    explicit InputReplay(const std::filesystem::path& file);

    const RecordingHeader& Header() const { return header; }
    // The recorded run's length in frames.
    int Frames() const { return frames; }
    // Just before frame `frame` runs: makes that frame's changes to the live input.
    void Apply(int frame, Engine::InputState& live);
    // The frame's recorded duration, for a recording made in a window.
    std::optional<double> FrameSeconds(int frame) const;

private:
    struct Entry {
        int frame;
        InputOp op;
    };
    RecordingHeader header;
    std::vector<Entry> entries;                     // in frame order
    std::vector<std::pair<int, double>> durations;  // in frame order
    std::size_t next = 0;
    int frames = 0;
};

}  // namespace App
