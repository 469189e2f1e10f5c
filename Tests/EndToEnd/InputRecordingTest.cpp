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
    std::string text = fmt::format("touch {0}, gestures {1}/{2}, last {3},{4}, fingers", input.TouchSupported(),
                                   input.TouchGestureStarts(), input.TouchGestureEnds(), input.LastTouchPosition().x,
                                   input.LastTouchPosition().y);
    for (int i = 0; i < input.FingerCount(); ++i) {
        const Engine::Finger& f = input.FingerAt(i);
        text += fmt::format(" [{0} #{1} {2},{3}]", f.id, f.serial, f.position.x, f.position.y);
    }
    text += fmt::format(", mouse {0},{1}", input.MousePosition().x, input.MousePosition().y);
    for (const MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        const Engine::ButtonState& s = input.Mouse(b);
        text += fmt::format(" {0}/{1}/{2}", s.held, s.presses, s.releases);
    }
    return text;
}

struct Scenario {
    std::string name;
    std::vector<Change> frames;  // what the platform did to the live input before each frame
};

std::vector<Scenario> Scenarios() {
    // Positions that need every digit of a float.
    const Engine::Vector2 a{0.1f, 123.456f}, b{1e-7f, 959.99994f}, c{270.33334f, 480.5f};
    return {
        {"a drag: down, moves, up",
         {[&](InputState& s) { s.SetTouchSupported(true); }, [=](InputState& s) { s.FingerDown(1, a); },
          [=](InputState& s) { s.FingerMove(1, b); }, [=](InputState& s) { s.FingerMove(1, c); },
          [](InputState& s) { s.FingerUp(1); }}},
        {"a tap that began and ended between two frames",
         {[](InputState& s) { s.SetTouchSupported(true); },
          [=](InputState& s) {
              s.FingerDown(4, a);
              s.FingerUp(4);
          },
          [](InputState&) {}}},
        {"a finger lifted and put down again between two frames is a new touch",
         {[=](InputState& s) { s.FingerDown(2, a); },
          [=](InputState& s) {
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
              s.FingerDown(2, b);
              s.FingerUp(2);
          },
          [=](InputState& s) { s.FingerDown(3, c); }}},
        {"a click between two frames, then a held button",
         {[=](InputState& s) { s.MouseMove(c); },
          [](InputState& s) {
              s.MouseDown(MouseButton::Left);
              s.MouseUp(MouseButton::Left);
          },
          [](InputState& s) {
              s.MouseDown(MouseButton::Right);
              s.MouseUp(MouseButton::Right);
              s.MouseDown(MouseButton::Right);
          },
          [=](InputState& s) { s.MouseMove(a); }, [](InputState& s) { s.MouseUp(MouseButton::Right); }}},
        {"the window loses focus with a finger and a button down",
         {[=](InputState& s) {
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
            App::InputRecorder recorder(file, {1.0 / 120, 540, 960, 42});
            InputState live;
            Engine::LogCapture log;
            int frame = 0;
            for (const Change& change : scenario.frames) {
                change(live);
                recorder.Capture(live, ++frame);
                recorded.push_back(Describe(live));
            }
            recorder.Close(frame + 2);
            EXPECT_TRUE(log.Lines().empty()) << "every change was recordable";
        }
        App::InputReplay replay(file);
        EXPECT_EQ(replay.Frames(), static_cast<int>(scenario.frames.size()) + 2);
        EXPECT_EQ(replay.Header().seed, 42u);
        EXPECT_EQ(replay.Header().frameTime, 1.0 / 120);
        InputState live;
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            replay.Apply(static_cast<int>(i) + 1, live);
            EXPECT_EQ(Describe(live), recorded[i]) << "frame " << i + 1;
        }
    }
}

TEST(InputRecording, AWindowRecordingKeepsEachFrameLength) {
    Scratch scratch;
    const fs::path file = scratch / "input.jsonl";
    {
        App::InputRecorder recorder(file, {});
        InputState live;
        recorder.Capture(live, 1);
        recorder.RecordFrameSeconds(1, 0.016734);
        live.MouseMove({3, 4});
        recorder.Capture(live, 2);
        recorder.RecordFrameSeconds(2, 1.0 / 3);
        recorder.Close(2);
    }
    const App::InputReplay replay(file);
    EXPECT_EQ(replay.FrameSeconds(1), 0.016734);
    EXPECT_EQ(replay.FrameSeconds(2), 1.0 / 3);
    EXPECT_EQ(replay.FrameSeconds(3), std::nullopt);
    EXPECT_EQ(replay.Header().seed, std::nullopt);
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
        Scratch scratch;
        std::ofstream(scratch / "bad.jsonl") << text;
        try {
            App::InputReplay replay(scratch / "bad.jsonl");
            ADD_FAILURE() << "accepted";
        } catch (const App::RecordingError& error) {
            EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace EndToEnd
