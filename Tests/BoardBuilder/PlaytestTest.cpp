// A designer's round on the shipped screens and content: paint a board, play it, come back to the
// grid as it was, save it and place it in a level, and the level record the game then reads.
#include <gtest/gtest.h>

#include "Engine/Assets/Preferences.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/Tools/Playtest.h"
#include "Tests/BoardBuilder/BuilderTesting.h"

namespace BuilderTest {
namespace {

using Game::Tools::Playtest;

class DesignerRound : public BuilderScreen {
protected:
    DesignerRound() {
        fs::copy(ShippedResources(), shipped.Path(), fs::copy_options::recursive);
        Engine::Resources::SetRoot(shipped.Path());
    }
    void TypeInto(Engine::UI::TextInput& field, const std::string& text) {
        Click(field.gameObject());
        ASSERT_TRUE(field.IsFocused());
        keyboard.Press(Engine::UI::EditKey::End);
        for (std::size_t left = field.Text().size(); left > 0; --left) keyboard.Press(Engine::UI::EditKey::Backspace);
        keyboard.Type(text);
        Frames(1);
    }
    bool ProgressStored() const {
        return fs::exists(dataDirectory.Path() / std::string(Engine::Preferences::FileName));
    }

    AssetsTest::TempDir shipped;
};

TEST_F(DesignerRound, PaintPlayBackAndPlaceInALevel) {
    Open();
    ClickBoard("Board 1");
    ClickPalette("Red");
    ClickCell(0, 0);  // Board 1 has red there: cleared
    ClickCell(1, 0);
    if (!builder->CellAt(1, 0).token) ClickCell(1, 0);  // whatever was there is cleared, then red
    ASSERT_EQ(builder->CellAt(0, 0).token, nullptr);
    ASSERT_EQ(builder->CellAt(1, 0).token->Name(), "Red");
    const std::vector<std::string> painted = Painted();
    TypeInto(*builder->levelNumber, "2");

    // The game, on the grid as drawn, with level 2's picture.
    Click(builder->playButton->gameObject());
    Frames(2);
    Playtest* playtest = Engine::FindObjectOfType<Playtest>();
    ASSERT_NE(playtest, nullptr);
    ASSERT_TRUE(playtest->backButton);
    Game::GameManager* game = Game::GameManager::Instance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Phase().Value(), Game::GamePhase::Playing);
    ASSERT_TRUE(game->CurrentLevel());
    EXPECT_EQ(game->CurrentLevel()->number, 2);
    EXPECT_EQ(game->board->Columns(), 6);
    // Nothing of a playtest is kept, even a completed level.
    game->CompleteLevel();
    game->SaveGame();
    EXPECT_FALSE(ProgressStored());
    Frames(30);

    // Back: the grid, its name and the level as they were.
    Click(playtest->backButton->gameObject());
    Frames(1);
    builder = Engine::FindObjectOfType<BoardBuilder>();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(Painted(), painted);
    EXPECT_EQ(builder->newBoardName->Text(), "Board 1");
    EXPECT_EQ(builder->levelNumber->Text(), "2");
    EXPECT_FALSE(Playtest::Current().has_value());

    // Saved under a name of its own and placed in level 3.
    TypeName("Corner Pair");
    ClickSave();
    EXPECT_TRUE(builder->newBoardName->IsFocused()) << "the name field keeps the focus after a save";
    TypeInto(*builder->levelNumber, "3");
    Click(builder->placeButton->gameObject());
    EXPECT_EQ(AssetsTest::ReadFile(shipped / "Levels/Level 3.json"),
              "{\"number\": 3, \"board\": \"Boards/Corner Pair\", \"attempts\": 0}\n");
    EXPECT_EQ(builder->levelsLabel->text, "Played in levels 3");
    const auto level = Engine::Resources::Load<Game::Level>("Levels/Level 3");
    ASSERT_TRUE(level && level->board);
    EXPECT_EQ(level->board->Path(), "Boards/Corner Pair");
    EXPECT_EQ(level->board->cells.size(), 36u);
    EXPECT_FALSE(ProgressStored());
}

TEST_F(DesignerRound, PlacingNeedsAStoredBoardAndALevelThatExists) {
    Open();
    ClickBoard("Board 1");
    const std::string before = AssetsTest::ReadFile(shipped / "Levels/Level 3.json");
    struct Case {
        const char* name;
        const char* level;
        const char* shown;
    };
    for (const Case& c :
         {Case{"Not Saved", "3", "Save \"Not Saved\" before placing it"}, Case{"../Board 1", "3", "Use only letters"},
          Case{"Board 1", "99", "There is no level 99"}, Case{"Board 1", "x", "Type the number of the level"}}) {
        TypeName(c.name);
        TypeInto(*builder->levelNumber, c.level);
        Click(builder->placeButton->gameObject());
        EXPECT_NE(Shown().find(c.shown), std::string::npos) << c.name << " in " << c.level << ": " << Shown();
    }
    EXPECT_EQ(AssetsTest::ReadFile(shipped / "Levels/Level 3.json"), before);
    // Placing a level's own board again writes the bytes it had.
    TypeName("Board 3");
    TypeInto(*builder->levelNumber, "3");
    Click(builder->placeButton->gameObject());
    EXPECT_EQ(AssetsTest::ReadFile(shipped / "Levels/Level 3.json"), before);
}

}  // namespace
}  // namespace BuilderTest
