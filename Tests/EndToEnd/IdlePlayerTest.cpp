// The program replaying a player who taps Play and then only looks, or who also presses keys: the
// trace shows the hint five seconds after the last touch, never under the settings panel, and the
// settings a player chose are there in the next run, apart from the progress.
#include <string>
#include <vector>

#include "Tests/EndToEnd/Running.h"

namespace EndToEnd {
namespace {

constexpr double FrameSeconds = 1.0 / 120;

// A recording at 540x960: Play tapped at frames 30-32 (the button's centre), then `more` lines.
fs::path Recording(const Scratch& scratch, const std::string& name, const std::vector<std::string>& more, int frames) {
    const fs::path file = scratch / name;
    std::ofstream out(file);
    out << R"({"input":"linkpaint","version":1,"frameTime":0.008333333333333333,"screen":[540,960],"seed":3})"
        << "\n"
        << R"({"frame":30,"ops":[["touch",1],["down",1,270,355]]})"
        << "\n"
        << R"({"frame":32,"ops":[["up",1]]})"
        << "\n";
    for (const std::string& line : more) out << line << "\n";
    out << fmt::format(R"({{"frames":{0}}})", frames) << "\n";
    return file;
}

std::vector<Json> Replay(const fs::path& recording, const fs::path& dataDir, const Scratch& scratch) {
    const fs::path trace = scratch / "trace.jsonl";
    const Result run = RunProgram(
        {"--headless", "--replay", recording.string(), "--data-dir", dataDir.string(), "--trace", trace.string()},
        scratch);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return ReadTrace(trace);
}

TEST(IdlePlayer, TheHintAppearsFiveSecondsAfterTheLastTouchWithAChainOfThreeCells) {
    Scratch scratch;
    // A second tap, beside the board, at 4 s: the five seconds count from it.
    const fs::path recording = Recording(
        scratch, "idle.jsonl", {R"({"frame":480,"ops":[["down",1,5,5]]})", R"({"frame":481,"ops":[["up",1]]})"}, 1800);
    const std::vector<Json> trace = Replay(recording, scratch / "data", scratch);
    const std::vector<Json> hints = EventsOf(trace, "hint");
    ASSERT_EQ(hints.size(), 1u) << "one hint, pulsing until the end";
    // Frame 480 is the last one with the finger down (an entry comes before its frame).
    const double after = (hints[0].at("frame").get<int>() - 480) * FrameSeconds;
    EXPECT_NEAR(after, 5.0, FrameSeconds / 2);
    const Json& cells = hints[0].at("cells");
    ASSERT_EQ(cells.size(), 3u);
    for (const int end : {0, 2})
        for (const int axis : {0, 1})
            EXPECT_LE(std::abs(cells[end][axis].get<int>() - cells[1][axis].get<int>()), 1) << cells.dump();
}

TEST(IdlePlayer, EscapeOpensTheSettingsUnderWhichNoHintComesAndMSwitchesTheSoundForTheNextRun) {
    Scratch scratch;
    StoreProgress(scratch / "data", 2, false);
    const std::string progress = StoredProgress(scratch / "data");
    // Esc (key 0) at 1 s, M (key 1) at 2 s; then nothing for 12 s.
    const fs::path recording = Recording(
        scratch, "keys.jsonl", {R"({"frame":120,"ops":[["key",0]]})", R"({"frame":240,"ops":[["key",1]]})"}, 1800);
    const std::vector<Json> trace = Replay(recording, scratch / "data", scratch);
    EXPECT_TRUE(EventsOf(trace, "hint").empty()) << "the settings panel stayed open";
    const Json store = Json::parse(ReadFile(scratch / "data/preferences.json"));
    EXPECT_EQ(store.at("GameOptions").get<std::string>(), R"({"sound":false,"music":true})");
    EXPECT_EQ(StoredProgress(scratch / "data"), progress) << "the progress record is not touched";
}

}  // namespace
}  // namespace EndToEnd
