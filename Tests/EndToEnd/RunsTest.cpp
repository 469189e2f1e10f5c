// The program end to end, headless on the game scene with the autoplay bot: progress over runs,
// the shuffled replay of finished games, the rate prompt, recording and replay, and exit codes.
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "Tests/EndToEnd/Running.h"

namespace EndToEnd {
namespace {

// Far more frames than the bot needs for a level (it takes about 20 to 40 seconds of game time),
// so a bot that got stuck fails the run instead of hanging the suite.
constexpr int FramesPerLevel = 120 * 120;

// Puts a full argument list together from the flags one test cares about: headless is a must,
// while the data folder and the scene are filled in only when the caller gave none. The data name
// picks a folder inside scratch, so two runs with the same scratch and name share stored progress,
// and different names keep them apart.
std::vector<std::string> GameRun(const Scratch& scratch, std::vector<std::string> more,
                                 const std::string& data = "data") {
    std::vector<std::string> arguments{"--headless"};
    // A flag is found by its exact text as an element of its own, so a test that passes its own
    // --data-dir, even with an empty value, does not get a second one.
    if (std::find(more.begin(), more.end(), "--data-dir") == more.end())
        arguments.insert(arguments.end(), {"--data-dir", (scratch / data).string()});
    if (std::find(more.begin(), more.end(), "--scene") == more.end())
        arguments.insert(arguments.end(), {"--scene", "Game"});
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Every line starts with frame, time and event, and neither frame nor time goes back.
void ExpectWellFormed(const std::vector<Json>& trace) {
    // Both start at zero, so the first event is held to not being negative, and each later one to
    // the event before it. Equal values pass, as several events may fall in one frame.
    int frame = 0;
    double time = 0;
    for (const Json& event : trace) {
        // A failed ASSERT leaves only this helper, not the test that called it. The order of
        // members can be checked because Json is the ordered kind, which keeps them as they stand
        // in the line.
        ASSERT_TRUE(event.is_object());
        auto member = event.begin();
        ASSERT_EQ(member.key(), "frame");
        ASSERT_EQ((++member).key(), "time");
        ASSERT_EQ((++member).key(), "event");
        EXPECT_GE(event.at("frame").get<int>(), frame) << event.dump();
        EXPECT_GE(event.at("time").get<double>(), time) << event.dump();
        frame = event.at("frame").get<int>();
        time = event.at("time").get<double>();
    }
}

// Two runs share one scratch and the default data folder, so the second starts from what the first
// stored. The first run's trace is checked against itself and then against the stored progress.
TEST(Progress, ThreeLevelsAreCompletedInOrderAndStoredAndTheNextRunGoesOnFromThere) {
    Scratch scratch;
    // The budget grows with the goal: 3 levels give 3 * 14400 = 43200 frames.
    const Result first = RunProgram(
        GameRun(scratch, {"--autoplay", "--levels", "3", "--seed", "1", "--frames", std::to_string(3 * FramesPerLevel),
                          "--trace", (scratch / "first.jsonl").string()}),
        scratch);
    const std::vector<Json> trace = ReadTrace(scratch / "first.jsonl");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ExpectWellFormed(trace);
    EXPECT_EQ(LoggedProblems(trace), "");

    const std::vector<Json> started = EventsOf(trace, "level_started");
    // A level's number counts from 1 and its list position from 0, so level 1 is at position 0.
    EXPECT_EQ(Numbers(started, "number"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Numbers(started, "position"), (std::vector<int>{0, 1, 2}));
    const std::vector<Json> completed = EventsOf(trace, "level_completed");
    EXPECT_EQ(Numbers(completed, "number"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Numbers(completed, "levelsCompleted"), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(EventsOf(trace, "chain").empty());
    // Each picture reveals its elements in order and ends with the last one.
    const std::vector<Json> revealed = EventsOf(trace, "element_revealed");
    ASSERT_FALSE(revealed.empty());
    // One element marked as last for each of the three completed levels; a picture that ended
    // early or twice would change the count.
    EXPECT_EQ(std::count_if(revealed.begin(), revealed.end(), [](const Json& e) { return e.at("last").get<bool>(); }),
              3);
    EXPECT_TRUE(EventsOf(trace, "rate_prompt").empty()) << "three completed levels are no multiple of ten";
    // Each completed level is stored before its phase changes.
    for (std::size_t i = 0; i + 1 < trace.size(); ++i)
        if (trace[i + 1].at("event") == "level_completed") {
            // The save has to be the event directly before, with nothing in between. For the
            // second level the text expected is {"levelsCompleted":2,"rated":false}; the doubled
            // braces in the format string stand for single ones.
            EXPECT_EQ(trace[i].at("event"), "save");
            EXPECT_EQ(trace[i].value("value", ""), fmt::format(R"({{"levelsCompleted":{0},"rated":false}})",
                                                               trace[i + 1].at("levelsCompleted").get<int>()));
        }
    EXPECT_EQ(StoredProgress(scratch / "data"), R"({"levelsCompleted":3,"rated":false})");

    // Nothing but the data folder links this run to the first: it has another seed and a trace
    // file of its own.
    const Result second =
        RunProgram(GameRun(scratch, {"--autoplay", "--levels", "1", "--seed", "2", "--frames",
                                     std::to_string(FramesPerLevel), "--trace", (scratch / "second.jsonl").string()}),
                   scratch);
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    const std::vector<Json> next = EventsOf(ReadTrace(scratch / "second.jsonl"), "level_started");
    // Has to stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(next.empty());
    // Three levels are stored as completed, so the next is number 4 at position 3.
    EXPECT_EQ(next.front().at("number"), 4);
    EXPECT_EQ(next.front().at("position"), 3);
    EXPECT_EQ(StoredProgress(scratch / "data"), R"({"levelsCompleted":4,"rated":false})");
}

// Once every level is done, play goes on at random from list position 10: the first level a run
// begins, for several stored counts and seeds.
TEST(Progress, AStoredCountOfThirtyOrMoreDrawsLevelsFromListPositionTenOn) {
    const int levels = LevelCount();
    ASSERT_GE(levels, 30);
    std::set<int> positions;
    // After the check above, max(30, levels) is simply levels, the smallest count with every level
    // done. With 30 levels the stored counts tried are 30, 37 and 1000.
    for (const int stored : {std::max(30, levels), levels + 7, 1000})
        for (const int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
            SCOPED_TRACE(fmt::format("stored {0}, seed {1}", stored, seed));
            // A new scratch for each pair, as progress saved by one run would change the count the
            // next one starts from.
            Scratch scratch;
            StoreProgress(scratch / "data", stored, false);
            // The bot presses play well within two seconds.
            const Result run =
                RunProgram(GameRun(scratch, {"--autoplay", "--frames", "240", "--seed", std::to_string(seed), "--trace",
                                             (scratch / "trace.jsonl").string()}),
                           scratch);
            ASSERT_EQ(run.exitCode, 0) << run.errors;
            const std::vector<Json> started = EventsOf(ReadTrace(scratch / "trace.jsonl"), "level_started");
            // With no --levels goal the run simply uses up its 240 frames, and exactly one level
            // must have begun in them.
            ASSERT_EQ(started.size(), 1u);
            const int position = started.front().at("position").get<int>();
            EXPECT_GE(position, 10);
            EXPECT_LT(position, levels);
            EXPECT_EQ(started.front().at("number").get<int>(), position + 1) << "levels are numbered 1 to N";
            positions.insert(position);
        }
    // The set gathers positions over all 3 * 8 = 24 runs, so a draw that ignored the seed and the
    // stored count would leave a single entry and fail here.
    EXPECT_GE(positions.size(), 6u) << "24 draws from 20 positions hardly ever give fewer";
}

// Starting from 9 stored levels makes the first level of this run the tenth, so the prompt is
// reached without playing the nine before it.
TEST(RatePrompt, ShowsAtTheTenthCompletedLevelAndLaterLeavesTheGameUnrated) {
    Scratch scratch;
    StoreProgress(scratch / "data", 9, false);
    const Result run = RunProgram(
        GameRun(scratch, {"--autoplay", "--levels", "2", "--seed", "3", "--frames", std::to_string(2 * FramesPerLevel),
                          "--trace", (scratch / "trace.jsonl").string()}),
        scratch);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<Json> trace = ReadTrace(scratch / "trace.jsonl");
    EXPECT_EQ(LoggedProblems(trace), "");
    // The prompt shows when the tenth level is completed, "later" hides it, and the eleventh
    // level asks nothing.
    std::vector<std::string> story;
    // Boils the trace down to the three kinds of event that matter here and drops the rest.
    // Comparing the whole list then checks the order and also that no second prompt appears after
    // level 11.
    for (const Json& event : trace) {
        const std::string name = event.at("event");
        if (name == "level_completed")
            story.push_back(fmt::format("completed {0}", event.at("levelsCompleted").get<int>()));
        else if (name == "rate_prompt")
            story.push_back(event.at("shown").get<bool>() ? "prompt shown" : "prompt hidden");
        else if (name == "level_started")
            story.push_back(fmt::format("started {0}", event.at("number").get<int>()));
    }
    EXPECT_EQ(story, (std::vector<std::string>{"started 10", "completed 10", "prompt shown", "prompt hidden",
                                               "started 11", "completed 11"}));
    EXPECT_EQ(StoredProgress(scratch / "data"), R"({"levelsCompleted":11,"rated":false})");
}

// A recording replayed gives the very trace of the recorded run, and so does the same command
// line run again: seeded headless runs repeat exactly.
TEST(Replay, ARecordedRunReplaysToTheSameTraceAsDoesTheSameCommandLine) {
    Scratch scratch;
    const std::vector<std::string> autoplay{
        "--autoplay", "--levels", "1", "--seed", "11", "--frames", std::to_string(FramesPerLevel)};
    // Takes base by value, so autoplay stays as it is and can be extended again for the third run.
    auto with = [&](std::vector<std::string> base, std::vector<std::string> more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    // Each of the three runs gets its own data folder. In a shared one, the later runs would start
    // with one level already completed and their traces would differ.
    const Result recorded = RunProgram(GameRun(scratch,
                                               with(autoplay, {"--record", (scratch / "input.jsonl").string(),
                                                               "--trace", (scratch / "recorded.jsonl").string()}),
                                               "recorded"),
                                       scratch);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.errors;
    // The replay is given no bot, seed, level goal or frame count, so matching the trace shows
    // that the recording is enough to repeat the run.
    const Result replayed = RunProgram(
        GameRun(scratch,
                {"--replay", (scratch / "input.jsonl").string(), "--trace", (scratch / "replayed.jsonl").string()},
                "replayed"),
        scratch);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.errors;
    const Result again =
        RunProgram(GameRun(scratch, with(autoplay, {"--trace", (scratch / "again.jsonl").string()}), "again"), scratch);
    ASSERT_EQ(again.exitCode, 0) << again.errors;

    const std::string trace = ReadFile(scratch / "recorded.jsonl");
    // Equal traces prove little if nothing happened in them, so the recorded run must have
    // completed a level.
    EXPECT_FALSE(EventsOf(ReadTrace(scratch / "recorded.jsonl"), "level_completed").empty());
    // Compared as raw text, so the form of numbers and the order of members must match too, not
    // just the events.
    EXPECT_EQ(ReadFile(scratch / "replayed.jsonl"), trace);
    EXPECT_EQ(ReadFile(scratch / "again.jsonl"), trace);
    EXPECT_EQ(StoredProgress(scratch / "replayed"), R"({"levelsCompleted":1,"rated":false})");
}

// 0 success, 1 an error with its message, 2 bad usage with what was wrong.
TEST(CommandLine, ErrorsExitWithOneAndBadUsageWithTwoSayingWhy) {
    Scratch scratch;
    std::ofstream(scratch / "not-a-recording.jsonl") << "{\"frames\":3}\n";
    std::ofstream(scratch / "endless.jsonl") << "{\"input\":\"linkpaint\",\"version\":1,\"frameTime\":0.01,"
                                                "\"screen\":[540,960]}\n{\"frames\":2147483647}\n";
    std::ofstream(scratch / "a-file") << "not a folder";
    const std::string missing = (scratch / "no-such-folder" / "file.jsonl").string();
    // Each case holds the extra arguments, the exit code and a piece of text the error output must
    // contain.
    const std::vector<std::tuple<std::vector<std::string>, int, std::string>> cases{
        {{"--autoplay", "--replay", (scratch / "x").string()}, 2, "--autoplay"},
        {{"--levels", "0"}, 2, "--levels"},
        {{"--data-dir", ""}, 2, "--data-dir"},
        {{"--frame-time", "0"}, 2, "--frame-time"},
        {{"--trace", missing}, 1, "no-such-folder"},
        {{"--record", missing}, 1, "no-such-folder"},
        {{"--replay", missing}, 1, "no-such-folder"},
        {{"--replay", (scratch / "not-a-recording.jsonl").string()}, 1, "line 1"},
        {{"--replay", (scratch / "endless.jsonl").string()}, 1, "line 2: frames must be from 0 to 10000000"},
        // A store that cannot be kept is an error at the start, not a run whose saves all fail.
        {{"--data-dir", (scratch / "a-file").string()}, 1, "--data-dir"},
        {{"--data-dir", (scratch / "a-file" / "inside").string()}, 1, "--data-dir"},
        {{"--window", "8193x960"}, 2, "each from 16 to 8192"},
        {{"--frames", "10000001"}, 2, "--frames"},
        {{"--frame-time", "1.5"}, 2, "--frame-time"},
        {{"--scene", "Demo", "--levels", "1"}, 1, "no game controller"},
        // The goal not reached in the frames given.
        {{"--autoplay", "--levels", "1", "--frames", "60"}, 1, "0 of the 1 levels"},
        {{"--autoplay", "--frames", "60", "--trace", (scratch / "trace.jsonl").string()}, 0, ""},
    };
    for (const auto& [arguments, code, says] : cases) {
        std::string shown;
        for (const std::string& argument : arguments) shown += " " + argument;
        SCOPED_TRACE(shown);
        // All cases share one scratch. Those without a --data-dir of their own also share its data
        // folder, and each run overwrites the kept output of the last.
        const Result run = RunProgram(GameRun(scratch, arguments), scratch);
        EXPECT_EQ(run.exitCode, code) << run.errors;
        // An empty text is found at position 0 of any string, so the successful case asks nothing
        // of the error output.
        EXPECT_NE(run.errors.find(says), std::string::npos) << run.errors;
    }
}

TEST(CommandLine, AFolderTheStoreCannotBeWrittenToIsRefusedAsTheDataFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    Scratch scratch;
    fs::create_directories(scratch / "locked");
    // Read and execute let the folder be listed and entered, but without write no file can be
    // created in it.
    fs::permissions(scratch / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const Result run =
        RunProgram(GameRun(scratch, {"--data-dir", (scratch / "locked").string(), "--frames", "1"}), scratch);
    // Given back before the checks, so that Scratch can clear the folder whatever their outcome.
    fs::permissions(scratch / "locked", fs::perms::owner_all);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find("cannot be written"), std::string::npos) << run.errors;
}

// Every flag that takes a number refuses NaN and the infinities as bad usage, naming itself; a NaN
// frame time would keep the first frame's fixed steps catching up for ever.
TEST(CommandLine, NumberFlagsRefuseNaNAndInfinities) {
    Scratch scratch;
    // The second string is the shape of the value, with {0} where the bad number goes. --window is
    // listed twice to try width and height apart: "nan" gives nanx960 and 540xnan.
    const std::vector<std::pair<std::string, std::string>> flags{
        {"--frames", "{0}"},           {"--frame-time", "{0}"}, {"--seed", "{0}"},       {"--levels", "{0}"},
        {"--screenshot-frame", "{0}"}, {"--window", "{0}x960"}, {"--window", "540x{0}"},
    };
    for (const auto& [flag, shape] : flags)
        for (const std::string value : {"nan", "inf", "-inf", "NaN", "infinity"}) {
            // The shape is known only at run time, so fmt::runtime is needed to get past fmt's
            // compile-time check of format strings.
            std::vector<std::string> arguments{"--frames", "3", flag, fmt::format(fmt::runtime(shape), value)};
            // Drops the leading "--frames", "3", so that the flag under test is given once, with
            // the bad value alone.
            if (flag == "--frames") arguments.erase(arguments.begin(), arguments.begin() + 2);
            if (flag == "--screenshot-frame") arguments.insert(arguments.end(), {"--screenshot", "never.png"});
            SCOPED_TRACE(fmt::format("{0} {1}", flag, arguments.back()));
            const Result run = RunProgram(GameRun(scratch, arguments), scratch);
            EXPECT_EQ(run.exitCode, 2) << run.errors;
            EXPECT_NE(run.errors.find(flag), std::string::npos) << run.errors;
        }
}

// Takes the scenes from the resource folder, so a newly added scene file that the help leaves out
// fails here with no change to the test.
TEST(CommandLine, HelpNamesEveryShippedScene) {
    Scratch scratch;
    const Result run = RunProgram({"--help"}, scratch);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    int scenes = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(LINKPAINT_RESOURCES) / "Scenes")) {
        if (entry.path().extension() != ".json") continue;
        ++scenes;
        const std::string name = entry.path().stem().string();
        // The space before and the " (" after make the name match as a whole, so a longer scene
        // name that merely contains it does not count.
        EXPECT_NE(run.output.find(" " + name + " ("), std::string::npos) << name << " in\n" << run.output;
    }
    // Without this, a folder with no scene files would pass with nothing checked.
    EXPECT_GE(scenes, 3);
}

}  // namespace
}  // namespace EndToEnd
