// The program on a board laid out without a chain of three: the board reshuffles, the bot plays on
// and the level completes.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/EndToEnd/Running.h"

namespace EndToEnd {
namespace {

// A board whose like tokens never touch: every 2x2 square holds the four kinds.
std::string BoardWithoutAChain(int side) {
    const std::vector<std::string> kinds{"Tokens/Red", "Tokens/Blue", "Tokens/Green", "Tokens/Yellow"};
    Json cells = Json::array();
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            cells.push_back({{"token", kinds[static_cast<std::size_t>(x % 2 + 2 * (y % 2))]},
                             {"position", {{"x", x}, {"y", y}}}});
    return Json{{"width", side}, {"height", side}, {"possibleTokens", kinds}, {"cells", cells}}.dump(2);
}

TEST(NeverStuck, ABoardLaidOutWithoutAChainIsReshuffledAndItsLevelCompletes) {
    Scratch scratch;
    const fs::path content = scratch / "Assets";
    fs::copy(fs::path(LINKPAINT_RESOURCES).parent_path(), content, fs::copy_options::recursive);
    std::ofstream(content / "Resources/Boards/Board 1.json") << BoardWithoutAChain(6);

    const Result run = RunProgram({"--headless", "--data-dir", (scratch / "data").string(), "--resources",
                                   (content / "Resources").string(), "--autoplay", "--levels", "1", "--seed", "3",
                                   "--frames", std::to_string(120 * 120), "--trace", (scratch / "t.jsonl").string()},
                                  scratch);
    const std::vector<Json> trace = ReadTrace(scratch / "t.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(LoggedProblems(trace), "") << "the bot found a chain at every rest";

    std::vector<std::string> events;
    for (const Json& event : trace) events.push_back(event.at("event").get<std::string>());
    const auto reshuffle = std::find(events.begin(), events.end(), "reshuffle");
    ASSERT_NE(reshuffle, events.end());
    EXPECT_EQ(*std::next(reshuffle), "level_started") << "the board is reshuffled as it is built";
    EXPECT_EQ(trace[static_cast<std::size_t>(reshuffle - events.begin())].size(), 3u) << "frame, time and event";
    EXPECT_EQ(Numbers(EventsOf(trace, "level_completed"), "number"), (std::vector<int>{1}));
}

}  // namespace
}  // namespace EndToEnd
