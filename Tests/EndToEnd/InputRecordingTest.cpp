// Input recording: a replay rebuilds, frame by frame, the very input state that was recorded,
// through a file, including what happened between two frames.
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "App/InputRecording.h"
#include "Engine/Core/Log.h"
#include "Tests/EndToEnd/Running.h"

namespace EndToEnd {
namespace {

using Engine::InputState;
using Engine::MouseButton;
using Change = std::function<void(InputState&)>;

// Everything of the input that the game can read, as text, so a difference shows in the message.
std::string Describe(const InputState& input) {
    // The gesture counts and the last touch position are included because a tap that starts and
    // ends between two frames leaves no finger in the list.
    std::string text = fmt::format("touch {0}, gestures {1}/{2}, last {3},{4}, fingers", input.TouchSupported(),
                                   input.TouchGestureStarts(), input.TouchGestureEnds(), input.LastTouchPosition().x,
                                   input.LastTouchPosition().y);
    for (int i = 0; i < input.FingerCount(); ++i) {
        const Engine::Finger& f = input.FingerAt(i);
        // The serial tells a finger that was lifted and put down again from one that stayed, as
        // both have the same id. fmt prints a float with enough digits to read it back exactly, so
        // positions that differ at all give different text.
        text += fmt::format(" [{0} #{1} {2},{3}]", f.id, f.serial, f.position.x, f.position.y);
    }
    text += fmt::format(", mouse {0},{1}", input.MousePosition().x, input.MousePosition().y);
    for (const MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        const Engine::ButtonState& s = input.Mouse(b);
        // Presses and releases are counts, so a click shows even when `held` is the same before
        // and after it.
        text += fmt::format(" {0}/{1}/{2}", s.held, s.presses, s.releases);
    }
    text += ", keys";
    for (const Engine::Key k : {Engine::Key::Escape, Engine::Key::M, Engine::Key::F11})
        text += fmt::format(" {0}", input.KeyPresses(k));
    return text;
}

// One change per frame: frames[0] happens before frame 1, frames[1] before frame 2, and so on. An
// empty change stands for a frame in which nothing happened.
struct Scenario {
    std::string name;
    std::vector<Change> frames;  // what the platform did to the live input before each frame
};

std::vector<Scenario> Scenarios() {
    // Positions that need every digit of a float.
    const Engine::Vector2 a{0.1f, 123.456f}, b{1e-7f, 959.99994f}, c{270.33334f, 480.5f};
    // The changes run after this function has returned, so those that use a, b or c capture them
    // by copy; a reference to these locals would dangle.
    return {
        {"a drag: down, moves, up",
         {[&](InputState& s) { s.SetTouchSupported(true); }, [=](InputState& s) { s.FingerDown(1, a); },
          [=](InputState& s) { s.FingerMove(1, b); }, [=](InputState& s) { s.FingerMove(1, c); },
          [](InputState& s) { s.FingerUp(1); }}},
        {"a tap that began and ended between two frames",
         {[](InputState& s) { s.SetTouchSupported(true); },
          [=](InputState& s) {
              // No finger is down before or after this frame, so comparing finger lists would miss
              // the tap. The empty frame after it checks that the tap is not replayed a second
              // time.
              s.FingerDown(4, a);
              s.FingerUp(4);
          },
          [](InputState&) {}}},
        {"a finger lifted and put down again between two frames is a new touch",
         {[=](InputState& s) { s.FingerDown(2, a); },
          [=](InputState& s) {
              // Finger 2 is down at both ends of this frame. Recorded as a mere move from a to b,
              // it would keep its old serial and the replay would differ.
              s.FingerUp(2);
              s.FingerDown(2, b);
          },
          [](InputState& s) { s.FingerUp(2); }}},
        {"the second finger becomes the first when the first is lifted",
         {[=](InputState& s) { s.FingerDown(1, a); }, [=](InputState& s) { s.FingerDown(2, b); },
          [](InputState& s) { s.FingerUp(1); }, [=](InputState& s) { s.FingerMove(2, c); }}},
        {"a tap of a second finger between two frames while the first stays down",
         {[=](InputState& s) { s.FingerDown(1, a); },
          [=](InputState& s) {
              // The finger list reads the same before and after this tap. Finger 3, put down in
              // the next frame, is compared by its serial as well.
              s.FingerDown(2, b);
              s.FingerUp(2);
          },
          [=](InputState& s) { s.FingerDown(3, c); }}},
        {"a click between two frames, then a held button",
         {[=](InputState& s) { s.MouseMove(c); },
          [](InputState& s) {
              // `held` is false both before and after, so only the counts of presses and releases
              // carry the click.
              s.MouseDown(MouseButton::Left);
              s.MouseUp(MouseButton::Left);
          },
          [](InputState& s) {
              // Two presses and one release, ending with the button held: the recording has to
              // keep the clicks as well as the final state.
              s.MouseDown(MouseButton::Right);
              s.MouseUp(MouseButton::Right);
              s.MouseDown(MouseButton::Right);
          },
          [=](InputState& s) { s.MouseMove(a); }, [](InputState& s) { s.MouseUp(MouseButton::Right); }}},
        {"keys, one pressed twice between two frames, during a drag",
         {[=](InputState& s) { s.FingerDown(1, a); },
          [](InputState& s) {
              // M goes down twice within a frame, so a yes-or-no flag per key would lose one
              // press.
              s.KeyDown(Engine::Key::Escape);
              s.KeyDown(Engine::Key::M);
              s.KeyDown(Engine::Key::M);
          },
          [=](InputState& s) {
              s.FingerMove(1, b);
              s.KeyDown(Engine::Key::F11);
          }}},
        {"the window loses focus with a finger and a button down",
         {[=](InputState& s) {
              // ReleaseAll in the next frame ends the finger and the button together, and the
              // replay must show both let go in that same frame.
              s.FingerDown(9, a);
              s.MouseDown(MouseButton::Middle);
          },
          [](InputState& s) { s.ReleaseAll(); }, [](InputState& s) { s.SetTouchSupported(false); }}},
    };
}

TEST(InputRecording, AReplayRebuildsEveryRecordedFrameOfInputExactly) {
    for (const Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        Scratch scratch;
        const fs::path file = scratch / "input.jsonl";
        std::vector<std::string> recorded;
        {
            // The header holds the frame time, the screen's width and height, and the seed. The
            // recorder lives in a block of its own, so it is closed and destroyed before the
            // replay opens the file.
            App::InputRecorder recorder(file, {1.0 / 120, 540, 960, 42});
            InputState live;
            Engine::LogCapture log;
            int frame = 0;
            for (const Change& change : scenario.frames) {
                change(live);
                // Capture comes after the change and before the description, so the file and the
                // expected text show the same moment. Frames count from 1.
                recorder.Capture(live, ++frame);
                recorded.push_back(Describe(live));
            }
            // The recording ends two frames after the last change, so its length must come from
            // Close and not from the last entry: five changes give seven frames.
            recorder.Close(frame + 2);
            EXPECT_TRUE(log.Lines().empty()) << "every change was recordable";
        }
        App::InputReplay replay(file);
        EXPECT_EQ(replay.Frames(), static_cast<int>(scenario.frames.size()) + 2);
        EXPECT_EQ(replay.Header().seed, 42u);
        // Compared exactly: the frame time must survive being written as text without losing a
        // bit.
        EXPECT_EQ(replay.Header().frameTime, 1.0 / 120);
        InputState live;
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            // The replay starts from a fresh state and applies each frame in order, so every frame
            // builds on those before it. recorded[i] belongs to frame i + 1.
            replay.Apply(static_cast<int>(i) + 1, live);
            EXPECT_EQ(Describe(live), recorded[i]) << "frame " << i + 1;
        }
    }
}

TEST(InputRecording, AWindowRecordingKeepsEachFrameLength) {
    Scratch scratch;
    const fs::path file = scratch / "input.jsonl";
    {
        // The empty header gives no seed, and the length of each frame is recorded separately.
        App::InputRecorder recorder(file, {});
        InputState live;
        recorder.Capture(live, 1);
        // Nothing was pressed or moved in frame 1, yet its length has to be stored all the same.
        recorder.RecordFrameSeconds(1, 0.016734);
        live.MouseMove({3, 4});
        recorder.Capture(live, 2);
        // A third has no finite decimal form, so reading back the very same double shows that
        // enough digits are written.
        recorder.RecordFrameSeconds(2, 1.0 / 3);
        recorder.Close(2);
    }
    const App::InputReplay replay(file);
    EXPECT_EQ(replay.FrameSeconds(1), 0.016734);
    EXPECT_EQ(replay.FrameSeconds(2), 1.0 / 3);
    // Past the last frame there is no length to give, and the answer is nullopt rather than zero.
    EXPECT_EQ(replay.FrameSeconds(3), std::nullopt);
    EXPECT_EQ(replay.Header().seed, std::nullopt);
}

// The recording of text is refused with a message that says `says`.
void ExpectRefused(const std::string& text, const std::string& says) {
    Scratch scratch;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the replay reads it.
    std::ofstream(scratch / "bad.jsonl") << text;
    try {
        App::InputReplay replay(scratch / "bad.jsonl");
        ADD_FAILURE() << "accepted";
    } catch (const App::RecordingError& error) {
        // Only part of the message has to match. An exception of another type is not caught here,
        // and GoogleTest reports it as a failure of the test.
        EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
    }
}

TEST(InputRecording, ABadRecordingIsRefusedNamingItsLine) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "empty"},
        {"{\"frames\":3}\n", "line 1"},
        {"{\"input\":\"linkpaint\",\"version\":1,\"frameTime\":0.01,\"screen\":[540,960]}\nnot json\n", "line 2"},
        {"{\"input\":\"linkpaint\",\"version\":1,\"frameTime\":0.01,\"screen\":[540,960]}\n"
         "{\"frame\":5,\"ops\":[[\"down\",1,2,3]]}\n{\"frame\":4,\"ops\":[[\"up\",1]]}\n",
         "line 3"},
        {"{\"input\":\"linkpaint\",\"version\":1,\"frameTime\":0.01,\"screen\":[540,960]}\n"
         "{\"frame\":1,\"ops\":[[\"jump\",1]]}\n",
         "jump"},
        {"{\"input\":\"linkpaint\",\"version\":1,\"frameTime\":0.01,\"screen\":[540,960]}\n"
         "{\"frame\":1,\"ops\":[[\"press\",7]]}\n",
         "mouse button"},
        {"{\"input\":\"linkpaint\",\"version\":1,\"frameTime\":0,\"screen\":[540,960]}\n", "frameTime"},
    };
    for (const auto& [text, says] : cases) {
        SCOPED_TRACE(text);
        ExpectRefused(text, says);
    }
}

// A header or an entry beyond what the command line accepts, or beyond what a recording can
// hold, is refused rather than replayed: no frame time of 1e300, no screen of 4294967836 pixels
// read as 540, no length of 2^31 frames.
TEST(InputRecording, AnAbsurdHeaderOrEntryIsRefusedNamingWhatIsWrong) {
    // Doubled braces are literal ones in fmt. `more` lands inside the object, right after the
    // screen, so it has to begin with its own comma.
    const auto headed = [](const std::string& frameTime, const std::string& screen, const std::string& more = "") {
        return fmt::format("{{\"input\":\"linkpaint\",\"version\":1,\"frameTime\":{0},\"screen\":{1}{2}}}\n", frameTime,
                           screen, more);
    };
    const std::string header = headed("0.01", "[540,960]");
    std::string manyOps = header + "{\"frame\":1,\"ops\":[";
    // 1025 changes, one more than the 1024 that an entry may hold.
    for (int i = 0; i < 1025; ++i) manyOps += i == 0 ? "[\"mouse\",1,2]" : ",[\"mouse\",1,2]";
    manyOps += "]}\n";
    // Several numbers sit where a narrowing would hide them: frame 4294967297 is 2^32 + 1 and
    // would read as 1 in 32 bits. 2147483647 still fits an int, so only the limit of 10000000
    // frames refuses it.
    const std::vector<std::pair<std::string, std::string>> cases{
        {headed("1e300", "[540,960]"), "frameTime must be at most 1 second"},
        {headed("2", "[540,960]"), "frameTime must be at most 1 second"},
        {headed("0.01", "[4294967836,960]"), "screen must be pixels each from 16 to 8192"},
        {headed("0.01", "[100000,100000]"), "screen must be pixels each from 16 to 8192"},
        {headed("0.01", "[8,960]"), "screen must be pixels"},
        {headed("0.01", "[540.5,960]"), "screen must be pixels"},
        {headed("0.01", "[540,960,3]"), "screen must be pixels"},
        {headed("0.01", "[540,960]", ",\"seed\":-1"), "seed"},
        {"{\"input\":\"linkpaint\",\"version\":1e115,\"frameTime\":0.01,\"screen\":[540,960]}\n",
         "not a Linkpaint input recording of version 1"},
        {header + "{\"frames\":2147483647}\n", "line 2: frames must be from 0 to 10000000 frames"},
        {header + "{\"frames\":-1}\n", "line 2: frames must be"},
        {header + "{\"frame\":4294967297,\"ops\":[[\"up\",1]]}\n", "line 2: frame must be"},
        {header + "{\"frame\":0,\"ops\":[[\"up\",1]]}\n", "frames must count up from 1"},
        {header + "{\"frame\":1,\"ops\":[[\"down\",1,1e300,3]]}\n", "position"},
        {header + "{\"frame\":1,\"ops\":[[\"down\",2e105,1,3]]}\n",
         "line 2: a finger or button must be a whole number"},
        {header + "{\"frame\":1,\"dt\":0.1}\n{\"frame\":1,\"dt\":0.2}\n", "line 3: a second dt"},
        {header + "{\"frame\":1,\"ops\":[[\"key\",3]]}\n", "line 2: no such key"},
        {manyOps, "line 2: more than 1024 changes"},
        {header + std::string(2u << 20, ' ') + "\n", "line 2: longer than"},
    };
    for (const auto& [text, says] : cases) {
        // Cut to 200 characters because the last case is a line of two million spaces.
        SCOPED_TRACE(text.substr(0, 200));
        ExpectRefused(text, says);
    }
}

// Blank lines read as nothing, yet they count: a recording can only be so large.
TEST(InputRecording, ARecordingLargerThanAReplayReadsIsRefused) {
    Scratch scratch;
    {
        // Binary mode keeps each newline a single byte on every platform, so the file's size is
        // the one reckoned here.
        std::ofstream out(scratch / "huge.jsonl", std::ios::binary);
        out << "{\"input\":\"linkpaint\",\"version\":1,\"frameTime\":0.01,\"screen\":[540,960]}\n";
        const std::string blank(1u << 20, '\n');
        // The loop runs 257 times, from 0 to 256, and writes 1048576 bytes each time: 269484032
        // bytes, above the limit of 268435456, which is 256 such blocks.
        for (int i = 0; i <= 256; ++i) out << blank;
    }
    try {
        App::InputReplay replay(scratch / "huge.jsonl");
        ADD_FAILURE() << "accepted";
    } catch (const App::RecordingError& error) {
        EXPECT_NE(std::string(error.what()).find("larger than 268435456 bytes"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace EndToEnd
