/*
 * Records input as the changes between frames, written as JSON lines, and plays them back into a
 * live InputState. DiffInput finds the ops that turn one state into another; Capture writes them
 * and keeps the state a replay would have reached by then. InputReplay reads and checks the whole
 * file when it is constructed, after which Apply feeds in the ops in frame order and FrameSeconds
 * looks up a frame's recorded duration. Writer and reader share the op names and the order of
 * fields, so both sides must change together.
 */
#include "App/InputRecording.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include <nlohmann/json.hpp>

#include "App/RunLimits.h"
#include "Engine/Assets/Json.h"
#include "Engine/Core/Log.h"

namespace App {

namespace {

using Kind = InputOp::Kind;

constexpr std::string_view Magic = "linkpaint";
constexpr int Version = 1;

// These names are part of the file format: Capture writes them and InputReplay looks them up, so
// renaming one makes existing recordings unreadable.
constexpr std::array<std::pair<Kind, std::string_view>, 8> KindNames{{{Kind::Touch, "touch"},
                                                                      {Kind::Down, "down"},
                                                                      {Kind::Move, "move"},
                                                                      {Kind::Up, "up"},
                                                                      {Kind::Mouse, "mouse"},
                                                                      {Kind::Press, "press"},
                                                                      {Kind::Release, "release"},
                                                                      {Kind::Key, "key"}}};

std::string_view NameOf(Kind kind) {
    for (const auto& [k, name] : KindNames)
        if (k == kind) return name;
    // A kind left out of the table would be written as "?", which the replay refuses as an unknown
    // operation.
    return "?";
}

// These two decide which values follow the name in an op's array, for writing and reading alike:
// the id if there is one, then x and y.
bool HasPosition(Kind kind) { return kind == Kind::Down || kind == Kind::Move || kind == Kind::Mouse; }
bool HasId(Kind kind) { return kind != Kind::Mouse; }

// Positions are compared exactly, without a tolerance, which works because floats are written so
// that they read back unchanged.
bool SameFinger(const Engine::Finger& a, const Engine::Finger& b) {
    return a.id == b.id && a.serial == b.serial && a.position == b.position;
}

// Everything of the input that the game can read.
bool SameInput(const Engine::InputState& a, const Engine::InputState& b) {
    if (a.TouchSupported() != b.TouchSupported() || a.FingerCount() != b.FingerCount() ||
        a.TouchGestureStarts() != b.TouchGestureStarts() || a.TouchGestureEnds() != b.TouchGestureEnds() ||
        !(a.LastTouchPosition() == b.LastTouchPosition()) || !(a.MousePosition() == b.MousePosition()))
        return false;
    // The counts were found equal above, so the index is valid in both states. Fingers must also
    // be in the same order to match.
    for (int i = 0; i < a.FingerCount(); ++i)
        if (!SameFinger(a.FingerAt(i), b.FingerAt(i))) return false;
    for (int i = 0; i < Engine::InputState::ButtonCount; ++i) {
        const auto button = static_cast<Engine::MouseButton>(i);
        const Engine::ButtonState& x = a.Mouse(button);
        const Engine::ButtonState& y = b.Mouse(button);
        if (x.held != y.held || x.presses != y.presses || x.releases != y.releases) return false;
    }
    for (int i = 0; i < Engine::InputState::KeyCount; ++i)
        if (a.KeyPresses(static_cast<Engine::Key>(i)) != b.KeyPresses(static_cast<Engine::Key>(i))) return false;
    return true;
}

// A finger id that `input` does not have down, for a touch that began and ended between frames.
std::int64_t FreeFingerId(const Engine::InputState& input) {
    // Takes the lowest id not in use, so that an added touch cannot be mistaken for a finger that
    // stays down.
    std::int64_t id = 0;
    while (input.FindFinger(id) != nullptr) ++id;
    return id;
}

// What a replay reads at most: a day's recording is far smaller, and a file that is not one cannot
// take the memory with it. A frame's changes are a few per finger and button; a line holds one frame.
constexpr std::uintmax_t MaximumBytes = 256u << 20;
constexpr std::size_t MaximumLineBytes = 1u << 20;
constexpr int MaximumOpsPerFrame = 1024;

// The next line without its end, reading no more than a line may hold (and one character over,
// so that a longer line shows).
bool ReadLine(std::streambuf& in, std::string& line) {
    using Traits = std::char_traits<char>;
    line.clear();
    // The character is held as int_type so that the end of the file stays distinct from every real
    // character.
    for (Traits::int_type c = in.sbumpc(); !Traits::eq_int_type(c, Traits::eof()); c = in.sbumpc()) {
        if (c == '\n') return true;
        // The rest of an overlong line is still read but dropped, so memory stays bounded whatever
        // the file holds.
        if (line.size() <= MaximumLineBytes) line.push_back(Traits::to_char_type(c));
    }
    // A last line without a line break still counts; false means the end was reached with nothing
    // read.
    return !line.empty();
}

// A JSON integer as it was written (get<int>() would wrap 4294967297 to 1), or nothing.
std::optional<long long> WholeNumber(const nlohmann::json& value) {
    // This test comes first because is_number_integer is true for unsigned values as well, and
    // those above LLONG_MAX would not fit. A number written as 3.0 is a float and gives nothing.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(LLONG_MAX)
                   ? std::optional<long long>(static_cast<long long>(value.get<std::uint64_t>()))
                   : std::nullopt;
    if (value.is_number_integer()) return value.get<long long>();
    return std::nullopt;
}

// Shortest text that reads back as the very same float: floats are exact as doubles.
void AppendNumber(fmt::memory_buffer& out, float value) {
    fmt::format_to(std::back_inserter(out), "{}", static_cast<double>(value));
}

}  // namespace

// The id's meaning depends on the kind: on or off for Touch, a finger, a mouse button or a key.
// The casts check no range; InputReplay does that as it reads buttons and keys.
void InputOp::ApplyTo(Engine::InputState& input) const {
    switch (kind) {
        case Kind::Touch: input.SetTouchSupported(id != 0); break;
        case Kind::Down: input.FingerDown(id, position); break;
        case Kind::Move: input.FingerMove(id, position); break;
        case Kind::Up: input.FingerUp(id); break;
        case Kind::Mouse: input.MouseMove(position); break;
        case Kind::Press: input.MouseDown(static_cast<Engine::MouseButton>(id)); break;
        case Kind::Release: input.MouseUp(static_cast<Engine::MouseButton>(id)); break;
        case Kind::Key: input.KeyDown(static_cast<Engine::Key>(id)); break;
    }
}

// Appends to ops what turns `from` into `to`. Each op is applied to `from` as soon as it is made,
// so later steps compare against what a replay would hold at that point. The result is false when
// the two still differ at the end.
bool DiffInput(Engine::InputState& from, const Engine::InputState& to, std::vector<InputOp>& ops) {
    auto emit = [&](Kind kind, std::int64_t id, Engine::Vector2 position = {}) {
        const InputOp op{kind, id, position};
        op.ApplyTo(from);
        ops.push_back(op);
    };
    if (from.TouchSupported() != to.TouchSupported()) emit(Kind::Touch, to.TouchSupported() ? 1 : 0);

    // Lifted fingers, by serial: a finger lifted and put down again is a new touch.
    std::array<std::int64_t, Engine::InputState::MaxFingers> lifted{};
    int liftedCount = 0;
    // The ids are gathered before any Up is emitted, since emitting one changes the very list of
    // fingers being walked here.
    for (int i = 0; i < from.FingerCount(); ++i)
        if (to.FindSerial(from.FingerAt(i).serial) == nullptr)
            lifted[static_cast<std::size_t>(liftedCount++)] = from.FingerAt(i).id;
    for (int i = 0; i < liftedCount; ++i) emit(Kind::Up, lifted[static_cast<std::size_t>(i)]);

    for (int i = 0; i < to.FingerCount(); ++i) {
        const Engine::Finger& finger = to.FingerAt(i);
        // Fingers are matched by serial, not id. One that `from` does not know yet is left for the
        // later loop that puts new fingers down.
        const Engine::Finger* known = from.FindSerial(finger.serial);
        if (known != nullptr && !(known->position == finger.position)) emit(Kind::Move, finger.id, finger.position);
    }

    // Whole touches that began and ended between the two frames.
    if (from.FingerCount() == 0) {
        const std::uint32_t starts = to.TouchGestureStarts() - from.TouchGestureStarts();
        // If a finger is down now, one of the starts belongs to it and is left for the loop below.
        // With 5 starts before, 7 now and a finger down, one whole touch is added here.
        const std::uint32_t shown = to.FingerCount() > 0 ? 1 : 0;
        for (std::uint32_t i = shown; i < starts; ++i) {
            const std::int64_t id = FreeFingerId(to);
            emit(Kind::Down, id, to.LastTouchPosition());
            emit(Kind::Up, id);
        }
    }

    for (int i = 0; i < to.FingerCount(); ++i) {
        const Engine::Finger& finger = to.FingerAt(i);
        if (from.FindSerial(finger.serial) != nullptr) continue;
        // Touches made and lifted while another finger stayed down still used up serials.
        while (from.FingerCount() > 0) {
            // Tries the finger on a copy to see which serial it would get. While that is lower
            // than the one wanted, a short touch is added to use a serial up; the loop ends once
            // the serial is reached or the finger finds no place.
            Engine::InputState trial = from;
            trial.FingerDown(finger.id, finger.position);
            const Engine::Finger* placed = trial.FindFinger(finger.id);
            if (placed == nullptr || placed->serial >= finger.serial) break;
            const std::int64_t id = FreeFingerId(to);
            emit(Kind::Down, id, finger.position);
            emit(Kind::Up, id);
        }
        emit(Kind::Down, finger.id, finger.position);
    }

    if (!(from.MousePosition() == to.MousePosition())) emit(Kind::Mouse, 0, to.MousePosition());
    for (int i = 0; i < Engine::InputState::ButtonCount; ++i) {
        const auto button = static_cast<Engine::MouseButton>(i);
        // Presses and releases alternate, so the counters say how many of each fell in between.
        for (int guard = 0; guard < 64; ++guard) {
            const Engine::ButtonState& a = from.Mouse(button);
            const Engine::ButtonState& b = to.Mouse(button);
            if (a.held && a.releases != b.releases)
                emit(Kind::Release, i);
            else if (!a.held && a.presses != b.presses)
                emit(Kind::Press, i);
            else
                break;
        }
    }
    for (int i = 0; i < Engine::InputState::KeyCount; ++i) {
        const auto key = static_cast<Engine::Key>(i);
        // Keys carry only a count of presses, so one op is emitted for each press missing, again
        // at most 64 per key.
        for (int guard = 0; guard < 64 && from.KeyPresses(key) != to.KeyPresses(key); ++guard) emit(Kind::Key, i);
    }
    return SameInput(from, to);
}

// ---- Recording ---------------------------------------------------------------------------------

InputRecorder::InputRecorder(const std::filesystem::path& file, const RecordingHeader& header) : path(file) {
    // A file that cannot be opened throws at once. Later write errors only set `failed`, and Close
    // reports them.
    out = std::fopen(file.c_str(), "w");
    if (out == nullptr)
        throw RecordingError(
            fmt::format("cannot write the recording \"{0}\": {1}", file.string(), std::strerror(errno)));
    nlohmann::ordered_json first;
    first["input"] = Magic;
    first["version"] = Version;
    first["frameTime"] = header.frameTime;
    first["screen"] = {header.screenWidth, header.screenHeight};
    // The seed is left out when there is none, and the reader then leaves its own unset.
    if (header.seed) first["seed"] = *header.seed;
    const std::string text = first.dump() + "\n";
    if (std::fputs(text.c_str(), out) < 0) failed = true;
    // Room is set aside now so that ordinary frames need not allocate while the game runs.
    ops.reserve(64);
    line.reserve(1024);
}

// Destroyed without Close, the recorder writes no length line and reports no error; a replay of
// such a file ends at its last entry.
InputRecorder::~InputRecorder() {
    if (out) std::fclose(out);
}

void InputRecorder::Capture(const Engine::InputState& live, int frame) {
    ops.clear();
    // `replayed` is carried from frame to frame, so only changes are written. After the first
    // mismatch the warning is not repeated, though recording goes on.
    if (!DiffInput(replayed, live, ops) && !inexact) {
        inexact = true;
        Engine::Log::Warning(
            fmt::format("Input recording: the input before frame {0} could not be recorded exactly; "
                        "a replay may differ from here on",
                        frame));
    }
    // A frame without a change leaves no line, and a replay simply keeps the input it has.
    if (ops.empty()) return;
    line.clear();
    auto to = std::back_inserter(line);
    // Doubled braces print as single ones. A finished line looks like
    // {"frame":12,"ops":[["down",0,100.5,200.5],["up",0]]}.
    fmt::format_to(to, "{{\"frame\":{0}", frame);
    {
        fmt::format_to(to, ",\"ops\":[");
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const InputOp& op = ops[i];
            fmt::format_to(to, "{0}[\"{1}\"", i == 0 ? "" : ",", NameOf(op.kind));
            if (HasId(op.kind)) fmt::format_to(to, ",{0}", op.id);
            if (HasPosition(op.kind)) {
                line.push_back(',');
                AppendNumber(line, op.position.x);
                line.push_back(',');
                AppendNumber(line, op.position.y);
            }
            line.push_back(']');
        }
        line.push_back(']');
    }
    line.push_back('}');
    line.push_back('\n');
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) failed = true;
}

// Writes the duration on a line of its own, which may share its frame number with a line of ops.
// fmt gives the shortest text that reads back as the same double, where printf's %f would keep six
// decimals. It must come before Close, which clears `out`.
void InputRecorder::RecordFrameSeconds(int frame, double seconds) {
    if (std::fprintf(out, "{\"frame\":%d,\"dt\":%s}\n", frame, fmt::format("{}", seconds).c_str()) < 0) failed = true;
}

// A second call does nothing. The result of fclose counts too, since buffered text may fail to
// reach the disk only then; `out` is cleared before the throw so that the destructor does not
// close the file again.
void InputRecorder::Close(int frames) {
    if (out == nullptr) return;
    if (std::fprintf(out, "{\"frames\":%d}\n", frames) < 0) failed = true;
    const bool closed = std::fclose(out) == 0;
    out = nullptr;
    if (failed || !closed) throw RecordingError(fmt::format("could not write the recording \"{0}\"", path.string()));
}

// ---- Replay ------------------------------------------------------------------------------------

InputReplay::InputReplay(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw RecordingError(fmt::format("cannot read the recording \"{0}\"", file.string()));
    std::string text;
    int lineNumber = 0;
    bool sawHeader = false;
    bool sawEnd = false;
    int lastFrame = 0;
    int opsOfFrame = 0;
    std::uintmax_t bytes = 0;
    // Always throws, so the code after a call can rely on the checked value. The line number is
    // captured by reference and is therefore the current one.
    auto fail = [&](std::string_view why) {
        throw RecordingError(fmt::format("recording \"{0}\", line {1}: {2}", file.string(), lineNumber, why));
    };
    auto frameNumber = [&](const nlohmann::json& value, std::string_view name) {
        const std::optional<long long> number = WholeNumber(value);
        // A value that is not a whole number is checked as -1, to get the same wording as a number
        // out of range. This relies on CheckFrames refusing -1, because *number is read right
        // after.
        const std::string why = number ? RunLimits::CheckFrames(*number) : RunLimits::CheckFrames(-1);
        if (!why.empty()) fail(fmt::format("{0} {1}", name, why));
        return static_cast<int>(*number);
    };
    while (ReadLine(*in.rdbuf(), text)) {
        ++lineNumber;
        bytes += text.size() + 1;
        if (text.size() > MaximumLineBytes) fail(fmt::format("longer than {0} bytes", MaximumLineBytes));
        if (bytes > MaximumBytes) fail(fmt::format("the recording is larger than {0} bytes", MaximumBytes));
        if (text.empty()) continue;
        const nlohmann::json line = Engine::ParseJsonOrDiscarded(text);
        if (line.is_discarded() || !line.is_object()) fail("not a JSON object");
        if (sawEnd) fail("entries after the run's length");
        try {
            if (!sawHeader) {
                // A missing or fractional version becomes an empty optional, which is unequal to
                // Version and so is refused.
                const auto version = line.contains("version") ? WholeNumber(line.at("version")) : std::nullopt;
                if (line.value("input", "") != Magic || version != Version)
                    fail("not a Linkpaint input recording of version 1");
                header.frameTime = line.at("frameTime").get<double>();
                if (const std::string why = RunLimits::CheckFrameTime(header.frameTime); !why.empty())
                    fail("frameTime " + why);
                const nlohmann::json& screen = line.at("screen");
                const std::optional<long long> width =
                    screen.is_array() && screen.size() == 2 ? WholeNumber(screen[0]) : std::nullopt;
                // An empty height stands for every failure at once: a wrong shape, a width or a
                // height that is not a whole number.
                const std::optional<long long> height = width ? WholeNumber(screen[1]) : std::nullopt;
                if (!height || !RunLimits::CheckScreen(*width, *height).empty())
                    fail("screen " + RunLimits::CheckScreen(0, 0));
                header.screenWidth = static_cast<int>(*width);
                header.screenHeight = static_cast<int>(*height);
                if (line.contains("seed")) {
                    // Read as unsigned rather than through WholeNumber, so that seeds above
                    // LLONG_MAX are kept.
                    if (!line.at("seed").is_number_unsigned()) fail("seed must be a whole number from 0");
                    header.seed = line.at("seed").get<std::uint64_t>();
                }
                sawHeader = true;
                continue;
            }
            if (line.contains("frames")) {
                frames = frameNumber(line.at("frames"), "frames");
                // The length may exceed the last entry: with entries up to frame 90 and a length
                // of 120, the last 30 frames bring no change.
                if (frames < lastFrame) fail("the run's length is before its last entry");
                sawEnd = true;
                continue;
            }
            const int frame = frameNumber(line.at("frame"), "frame");
            // A frame may repeat, since its duration and its ops are on separate lines, but may
            // not go back: Apply walks the entries forward and FrameSeconds searches by halves.
            if (frame < 1 || frame < lastFrame) fail("frames must count up from 1");
            if (frame != lastFrame) opsOfFrame = 0;
            lastFrame = frame;
            if (line.contains("dt")) {
                const double dt = line.at("dt").get<double>();
                if (!(dt >= 0)) fail("dt must not be negative");
                // Looking at the last duration is enough, because frame numbers never go down.
                if (!durations.empty() && durations.back().first == frame) fail("a second dt for one frame");
                durations.emplace_back(frame, dt);
            }
            // A line with neither dt nor ops is accepted and only moves the last frame on.
            if (!line.contains("ops")) continue;
            const nlohmann::json& ops = line.at("ops");
            // The count runs across all lines of one frame. Capping each array at one over the
            // limit keeps the sum small and still trips the check below.
            opsOfFrame += static_cast<int>(std::min<std::size_t>(ops.size(), MaximumOpsPerFrame + 1));
            if (opsOfFrame > MaximumOpsPerFrame)
                fail(fmt::format("more than {0} changes to the input before one frame", MaximumOpsPerFrame));
            for (const nlohmann::json& entry : ops) {
                const std::string name = entry.at(0).get<std::string>();
                const auto kind = std::find_if(KindNames.begin(), KindNames.end(),
                                               [&](const auto& pair) { return pair.second == name; });
                if (kind == KindNames.end()) fail(fmt::format("unknown operation \"{0}\"", name));
                InputOp op;
                op.kind = kind->first;
                // `at` steps past the values as they are read: x is at index 2 for "down", which
                // has an id, and at index 1 for "mouse", which has none.
                std::size_t at = 1;
                if (HasId(op.kind)) {
                    const std::optional<long long> id = WholeNumber(entry.at(at++));
                    if (!id) fail("a finger or button must be a whole number");
                    op.id = *id;
                }
                // Checked here because ApplyTo casts the number straight to a button. Finger ids
                // may be any whole number.
                if ((op.kind == Kind::Press || op.kind == Kind::Release) &&
                    (op.id < 0 || op.id >= Engine::InputState::ButtonCount))
                    fail("no such mouse button");
                if (op.kind == Kind::Key && (op.id < 0 || op.id >= Engine::InputState::KeyCount)) fail("no such key");
                if (HasPosition(op.kind)) {
                    op.position.x = static_cast<float>(entry.at(at++).get<double>());
                    op.position.y = static_cast<float>(entry.at(at++).get<double>());
                    // A coordinate such as 1e300 is a valid double but becomes infinite as a
                    // float.
                    if (!std::isfinite(op.position.x) || !std::isfinite(op.position.y))
                        fail("a position beyond what a float holds");
                }
                entries.push_back({frame, op});
            }
        } catch (const nlohmann::json::exception& error) {
            // A missing key, a short array or a value of the wrong type makes the JSON library
            // throw; this turns it into an error that names the file and line.
            fail(error.what());
        }
    }
    if (!sawHeader) fail("empty");
    if (!sawEnd) {
        // A run that ended without closing its recording: what it has still replays.
        Engine::Log::Warning(
            fmt::format("Recording \"{0}\" has no length; it replays to its last entry", file.string()));
        // A file with nothing but its header gets a length of 0.
        frames = lastFrame;
    }
}

// Applies what is due up to and including this frame, in file order. `next` only moves forward, so
// each op is applied once, and a call that skips frames catches up on their ops.
void InputReplay::Apply(int frame, Engine::InputState& live) {
    while (next < entries.size() && entries[next].frame <= frame) entries[next++].op.ApplyTo(live);
}

std::optional<double> InputReplay::FrameSeconds(int frame) const {
    // Finds the first duration at or after the frame, which must then match exactly: with
    // durations for frames 3 and 7, asking for 5 lands on 7 and gives nothing.
    const auto found = std::lower_bound(durations.begin(), durations.end(), frame,
                                        [](const auto& entry, int f) { return entry.first < f; });
    if (found == durations.end() || found->first != frame) return std::nullopt;
    return found->second;
}

}  // namespace App
