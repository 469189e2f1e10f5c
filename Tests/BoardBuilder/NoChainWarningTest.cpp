// A saved board that can start with no chain of three is saved with a warning that says why.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Tests/BoardBuilder/BuilderTesting.h"

namespace BuilderTest {
namespace {

class NoChainWarning : public BuilderScreen {
protected:
    void Paint(const std::string& kind, const std::vector<std::pair<int, int>>& cells) {
        ClickPalette(kind);
        for (auto [x, y] : cells) ClickCell(x, y);
        ClickPalette(kind);
    }
};

struct Painting {
    std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> kinds;
    std::string warning;  // empty for none
};

TEST_F(NoChainWarning, ABoardNoArrangementGivesAChainIsSavedWithAWarningThatSaysWhy) {
    const std::string prefix = "Board builder: \"Painted\" can start with no chain of three: ";
    const std::vector<Painting> paintings{
        // Laid out without a chain, but the game reshuffles it into one.
        {{{"Red", {{0, 0}, {2, 0}, {1, 2}}}, {"Blue", {{1, 0}, {0, 2}, {2, 2}}}}, ""},
        {{{"Red", {{0, 0}, {1, 1}}}, {"Blue", {{0, 1}}}}, "no kind has three tokens"},
        {{{"Red", {{0, 0}, {2, 0}, {0, 2}, {2, 2}}}, {"Stone", {{1, 0}, {1, 2}}}},
         "stones and holes leave no three token cells touching"},
    };
    WriteBoard("Blank", R"({"width": 3, "height": 3, "possibleTokens": [], "cells": []})");
    Open();
    for (const Painting& painting : paintings) {
        ClickBoard("Blank");
        for (const auto& [kind, cells] : painting.kinds) Paint(kind, cells);
        TypeName("Painted");
        log.Clear();
        ClickSave();
        if (Shown() != "Saved \"Painted\"") ClickSave();  // a second time replaces the last one
        EXPECT_NE(Shown().find("\"Painted\""), std::string::npos) << Shown();
        const std::vector<std::string> warnings = log.Texts(Engine::LogLevel::Warning);
        if (painting.warning.empty())
            EXPECT_TRUE(warnings.empty()) << testing::PrintToString(warnings);
        else
            EXPECT_EQ(warnings, std::vector<std::string>{prefix + painting.warning});
    }
}

}  // namespace
}  // namespace BuilderTest
