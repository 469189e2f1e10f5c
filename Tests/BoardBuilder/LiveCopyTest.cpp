// A copy of a live board builder is a builder of its own: it takes the authored fields and none of
// the buttons, board or history the original made in its session.
#include <gtest/gtest.h>

#include <vector>

#include "Tests/BoardBuilder/BuilderTesting.h"

namespace BuilderTest {
namespace {

class LiveCopies : public BuilderScreen {};

TEST_F(LiveCopies, ACopyOfTheBoardBuilderInUseStartsItsOwnSessionAndLeavesTheOriginalsButtonsAlone) {
    Open();
    ClickBoard("Board 1");
    ClickPalette("Red");
    ClickCell(0, 0);
    ASSERT_TRUE(builder->HasBoard());
    ASSERT_TRUE(builder->SelectedCell().has_value());
    const std::vector<Engine::Handle<Engine::UI::Button>> listed = builder->BoardButtons();
    ASSERT_FALSE(listed.empty());
    const Engine::Handle<Engine::UI::Button> cell = builder->CellAt(0, 0).btn;

    // Copied while the original is at work, the copy sets itself up in the next frame.
    const BoardBuilder& copied =
        *Engine::GameObject::Instantiate(builder->gameObject()).GetComponent<BoardBuilder>();
    EXPECT_FALSE(copied.HasBoard());
    EXPECT_FALSE(copied.SelectedCell().has_value());
    EXPECT_TRUE(copied.Message().empty());
    EXPECT_EQ(copied.width, builder->width);
    Frames(1);
    for (const auto& button : listed) EXPECT_TRUE(button) << "the copy's set-up destroyed the original's board list";
    EXPECT_TRUE(cell) << "and its grid";
    EXPECT_EQ(copied.BoardButtons().size(), listed.size()) << "the copy lists the boards once, with buttons of its own";
    EXPECT_EQ(copied.Palette().size(), builder->Palette().size());
}

}  // namespace
}  // namespace BuilderTest
