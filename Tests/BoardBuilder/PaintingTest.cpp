// The palette's selection and the painting and clearing of cells, by taps on the builder scene.
#include <gtest/gtest.h>

#include "Tests/BoardBuilder/BuilderTesting.h"

namespace BuilderTest {
namespace {

// The two tints that TintOf is compared with: green on the selected palette entry, white on one
// that is not selected.
const Engine::Color Green{0, 1, 0, 1};
const Engine::Color White{1, 1, 1, 1};

// The tests act through taps and read results in two places: the builder's own record (CellAt,
// SelectedCell, Painted) and the images on the buttons. In the strings from Painted the last one
// is row y = 0, so a red at (2, 1) of the blank board reads "..R", "...".
class Painting : public BuilderScreen {
protected:
    // A blank board three columns wide and two rows high.
    void OpenEmptied() {
        // The record lists no cells, yet the grid still gets its full size, with x from 0 to 2 and
        // y from 0 to 1, all of it empty.
        WriteBoard("Blank", R"({"width": 3, "height": 2, "possibleTokens": [], "cells": []})");
        Open();
        ClickBoard("Blank");
    }
    Engine::AssetPtr<Engine::Sprite> ShownOn(int x, int y) const {
        return builder->CellAt(x, y).btn->TargetImage()->sprite;
    }
    Engine::Color TintOf(const std::string& kind) const { return PaletteButton(kind).TargetImage()->color; }
    // The kinds whose entry shows its selection mark.
    std::vector<std::string> Marked() const {
        // The kinds come out in palette order. Each entry needs a child named "Selected" even
        // while unselected, because the child's active state is what is read.
        std::vector<std::string> kinds;
        for (const auto& entry : builder->Palette())
            if (entry.btn->gameObject().FindChild("Selected")->ActiveSelf()) kinds.push_back(entry.cell->Name());
        return kinds;
    }
};

TEST_F(Painting, SelectingMovesTheGreenTintAndSelectingAgainClearsIt) {
    Open();
    EXPECT_TRUE(Marked().empty());
    ClickPalette("Red");
    EXPECT_EQ(TintOf("Red"), Green);
    EXPECT_EQ(Marked(), std::vector<std::string>{"Red"});
    ASSERT_TRUE(builder->SelectedCell().has_value());
    EXPECT_EQ(builder->SelectedCell()->cell, PlayTest::Kind("Red"));

    // Choosing another kind takes one click: the old entry loses its tint and mark in the same
    // step.
    ClickPalette("Blue");
    EXPECT_EQ(TintOf("Red"), White);
    EXPECT_EQ(TintOf("Blue"), Green);
    // Compared by address, so the selection must refer to the palette's own button and not to a
    // copy of it.
    EXPECT_EQ(builder->SelectedCell()->btn, &PaletteButton("Blue"));
    EXPECT_EQ(Marked(), std::vector<std::string>{"Blue"});

    ClickPalette("Blue");
    EXPECT_FALSE(builder->SelectedCell().has_value());
    EXPECT_EQ(TintOf("Blue"), White);
    EXPECT_EQ(TintOf("Red"), White);
    EXPECT_TRUE(Marked().empty());
}

// The tint sits on the button's target image and the kind's picture on a separate icon, so each is
// checked on its own.
TEST_F(Painting, ASelectedKindKeepsItsOwnPictureAndColoursBehindTheGreenTint) {
    Open();
    for (const char* kind : {"Red", "Blue"}) {
        ClickPalette(kind);
        EXPECT_EQ(TintOf(kind), Green) << kind;
        EXPECT_EQ(IconOf(PaletteButton(kind)).color, White) << kind << ": the tint must not recolour the kind";
        EXPECT_EQ(IconOf(PaletteButton(kind)).sprite, PictureOf(kind)) << kind;
    }
}

TEST_F(Painting, CtrlZUndoesPaintsAndClearsAndCtrlYRedoesThemUntilTheNextEdit) {
    OpenEmptied();
    ClickPalette("Red");
    ClickCell(0, 0);
    ClickCell(1, 0);
    ClickCell(0, 0);  // cleared again
    ASSERT_EQ(Painted(), (std::vector<std::string>{"...", ".R."}));
    using Engine::UI::Shortcut;
    struct Step {
        Shortcut key;
        std::vector<std::string> painted;
    };
    // The history holds three edits: red at (0, 0), red at (1, 0), and the clearing of (0, 0). Two
    // undos give "RR." and then "R..", a redo and an undo go there and back, and one more undo
    // empties the grid. The sixth step undoes with nothing left and must change nothing, nor spoil
    // the redo that follows.
    for (const Step& step : {Step{Shortcut::Undo, {"...", "RR."}}, Step{Shortcut::Undo, {"...", "R.."}},
                             Step{Shortcut::Redo, {"...", "RR."}}, Step{Shortcut::Undo, {"...", "R.."}},
                             Step{Shortcut::Undo, {"...", "..."}}, Step{Shortcut::Undo, {"...", "..."}},
                             Step{Shortcut::Redo, {"...", "R.."}}}) {
        keyboard.PressShortcut(step.key);
        Frames(1);
        EXPECT_EQ(Painted(), step.painted) << (step.key == Shortcut::Undo ? "undo" : "redo");
    }
    // The buttons' pictures must follow the history as well as the tokens: (0, 0) was just redone,
    // while (1, 0) is still undone.
    EXPECT_EQ(ShownOn(0, 0), PictureOf("Red"));
    EXPECT_EQ(ShownOn(1, 0), builder->emptySprite);
    // A new paint forgets what was undone; another board forgets everything.
    ClickCell(2, 1);
    // Without the paint at (2, 1), this redo would bring back the red at (1, 0) and the lower row
    // would read "RR.".
    keyboard.PressShortcut(Shortcut::Redo);
    Frames(1);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"..R", "R.."}));
    ClickBoard("Blank");
    keyboard.PressShortcut(Shortcut::Undo);
    Frames(1);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"...", "..."}));
}

TEST_F(Painting, WithNothingSelectedAnEmptyCellStaysEmptyAndAPaintedOneIsCleared) {
    Open();
    ClickBoard("Board 1");
    // No kind is selected, so this click only clears the red that "Board 1" has here.
    ClickCell(0, 0);
    EXPECT_EQ(builder->CellAt(0, 0).token, nullptr);
    EXPECT_EQ(ShownOn(0, 0), builder->emptySprite);
    ClickCell(0, 0);
    EXPECT_EQ(builder->CellAt(0, 0).token, nullptr) << "nothing selected to paint with";
    EXPECT_EQ(Painted(), (std::vector<std::string>{"RRR", "RRR", ".RR"}));
}

TEST_F(Painting, TheSelectedKindPaintsAnEmptyCellAndAPaintedCellIsClearedBeforeItIsRepainted) {
    OpenEmptied();
    ClickPalette("Blue");
    ClickCell(2, 1);
    EXPECT_EQ(builder->CellAt(2, 1).token, PlayTest::Kind("Blue"));
    EXPECT_EQ(ShownOn(2, 1), PictureOf("Blue"));

    // Changing a painted cell's kind takes two clicks, one to clear and one to paint, so the blue
    // must not turn straight into a stone.
    ClickPalette("Stone");
    ClickCell(2, 1);
    EXPECT_EQ(builder->CellAt(2, 1).token, nullptr) << "the first click clears";
    EXPECT_EQ(ShownOn(2, 1), builder->emptySprite);
    ClickCell(2, 1);
    EXPECT_EQ(builder->CellAt(2, 1).token, PlayTest::Kind("Stone"));
    EXPECT_EQ(ShownOn(2, 1), PictureOf("Stone"));
    EXPECT_EQ(Painted(), (std::vector<std::string>{"..S", "..."}));
}

TEST_F(Painting, TheSelectionSurvivesLoadingAnotherBoard) {
    OpenEmptied();
    ClickPalette("Green");
    ClickBoard("Board 2");
    ASSERT_TRUE(builder->SelectedCell().has_value());
    EXPECT_EQ(TintOf("Green"), Green);
    // The first click clears the stone, and only the second paints with the selection made before
    // the board was loaded.
    ClickCell(4, 0);  // a stone in "Board 2"
    ClickCell(4, 0);
    EXPECT_EQ(builder->CellAt(4, 0).token, PlayTest::Kind("Green"));
}

TEST_F(Painting, ClicksOutsideTheGridOrBeforeAnyBoardChangeNothing) {
    Open();
    // Called directly, since before a board is loaded there is no cell button to tap.
    builder->OnCellClick(0, 0);
    EXPECT_FALSE(builder->HasBoard());
    ClickBoard("Board 1");
    // Each position lies one step past a different edge of the 3 by 3 grid. Nothing is selected,
    // so a click that wrongly reached a cell would clear a red and show up as a dot.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}}) builder->OnCellClick(x, y);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"RRR", "RRR", "RRR"}));
}

}  // namespace
}  // namespace BuilderTest
