// The program on boards without a chain of three, laid out so or come to rest so: the board
// reshuffles, the bot plays on and the level completes.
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
            cells.push_back(
                {{"token", kinds[static_cast<std::size_t>(x % 2 + 2 * (y % 2))]}, {"position", {{"x", x}, {"y", y}}}});
    return Json{{"width", side}, {"height", side}, {"possibleTokens", kinds}, {"cells", cells}}.dump(2);
}

// A small board whose red chain on top falls apart into the empty middle column; with so few
// tokens it comes to rest without a chain again and again.
std::string BoardThatFallsApart() {
    return R"({"width": 3, "height": 3, "possibleTokens": ["Tokens/Red", "Tokens/Blue", "Tokens/Green"],
        "cells": [{"token": "Tokens/Red", "position": {"x": 0, "y": 2}},
                  {"token": "Tokens/Red", "position": {"x": 1, "y": 2}},
                  {"token": "Tokens/Red", "position": {"x": 2, "y": 2}},
                  {"token": "Tokens/Blue", "position": {"x": 0, "y": 1}},
                  {"token": "Tokens/Green", "position": {"x": 2, "y": 1}},
                  {"token": "Tokens/Green", "position": {"x": 0, "y": 0}},
                  {"token": "Tokens/Blue", "position": {"x": 2, "y": 0}}]})";
}

std::vector<Json> PlayLevelOneOn(const std::string& board, const Scratch& scratch) {
    const fs::path content = scratch / "Assets";
    fs::copy(fs::path(LINKPAINT_RESOURCES).parent_path(), content, fs::copy_options::recursive);
    std::ofstream(content / "Resources/Boards/Board 1.json") << board;
    const Result run = RunProgram({"--headless", "--data-dir", (scratch / "data").string(), "--resources",
                                   (content / "Resources").string(), "--autoplay", "--levels", "1", "--seed", "3",
                                   "--frames", std::to_string(120 * 120), "--trace", (scratch / "t.jsonl").string()},
                                  scratch);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return ReadTrace(scratch / "t.jsonl");
}

// The events by name, in order.
std::vector<std::string> Names(const std::vector<Json>& trace) {
    std::vector<std::string> names;
    for (const Json& event : trace) names.push_back(event.at("event").get<std::string>());
    return names;
}

TEST(NeverStuck, ABoardThatComesToRestWithoutAChainIsReshuffledAgainAndAgainAndItsLevelCompletes) {
    Scratch scratch;
    const std::vector<Json> trace = PlayLevelOneOn(BoardThatFallsApart(), scratch);
    EXPECT_EQ(LoggedProblems(trace), "") << "the bot found a chain at every rest";
    EXPECT_GE(EventsOf(trace, "reshuffle").size(), 2u);
    const std::vector<std::string> names = Names(trace);
    EXPECT_LT(std::find(names.begin(), names.end(), "level_started") - names.begin(),
              std::find(names.begin(), names.end(), "reshuffle") - names.begin())
        << "built with its chain, the board first reshuffles at rest";
    EXPECT_EQ(Numbers(EventsOf(trace, "level_completed"), "number"), (std::vector<int>{1}));
}

TEST(NeverStuck, ABoardLaidOutWithoutAChainIsReshuffledAsItIsBuiltAndItsLevelCompletes) {
    Scratch scratch;
    const std::vector<Json> trace = PlayLevelOneOn(BoardWithoutAChain(6), scratch);
    EXPECT_EQ(LoggedProblems(trace), "") << "the bot found a chain at every rest";
    const std::vector<std::string> names = Names(trace);
    const auto reshuffle = std::find(names.begin(), names.end(), "reshuffle");
    ASSERT_NE(reshuffle, names.end());
    EXPECT_EQ(*std::next(reshuffle), "level_started") << "the board is reshuffled as it is built";
    EXPECT_EQ(trace[static_cast<std::size_t>(reshuffle - names.begin())].size(), 3u) << "frame, time and event";
    EXPECT_EQ(Numbers(EventsOf(trace, "level_completed"), "number"), (std::vector<int>{1}));
}

}  // namespace
}  // namespace EndToEnd
