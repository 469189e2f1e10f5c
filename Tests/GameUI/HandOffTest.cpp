// The hand-offs of the shipped game: a chain the level ends under, touches the board cannot take,
// and how soon a released chain has painted the picture.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Game/LevelView.h"
#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

class HandOff : public GameWorld {
protected:
    void Start() {
        LoadGame();
        Tap("Interface/Start Panel/Card/Play Button");
        Seconds(1);
        WaitForRest();
    }
    // What the player sees of the chain: rings, lines and dimming.
    int LitOrDimmed() const {
        int count = 0;
        for (const auto& token : TheBoard().Tokens()) {
            if (!token) continue;
            const bool ring = token->selectionSprite && token->selectionSprite->Enabled();
            const bool dim = token->sprite && token->sprite->color.a < 1;
            count += ring || dim ? 1 : 0;
        }
        return count;
    }
    // A board made in code from the shipped kinds, top row first: R red, B blue, G green, Y yellow.
    void BeginWith(const std::vector<std::string>& rowsTopFirst) {
        auto layout = std::make_shared<Game::BoardConfiguration>();
        layout->height = static_cast<int>(rowsTopFirst.size());
        layout->width = static_cast<int>(rowsTopFirst.front().size());
        const auto kind = [](char c) {
            const char* name = c == 'R' ? "Red" : c == 'B' ? "Blue" : c == 'G' ? "Green" : "Yellow";
            return Engine::Resources::Load<Game::Token>(std::string("Tokens/") + name);
        };
        for (const char c : std::string("BGY")) layout->possibleTokens.push_back(kind(c));
        for (int y = 0; y < layout->height; ++y)
            for (int x = 0; x < layout->width; ++x) {
                Game::CellPosition cell;
                cell.position = {x, y};
                cell.token =
                    kind(rowsTopFirst[static_cast<std::size_t>(layout->height - 1 - y)][static_cast<std::size_t>(x)]);
                layout->cells.push_back(cell);
            }
        auto level = std::make_shared<Game::Level>();
        level->number = 1;
        level->board = layout;
        manager->Begin(level);
        Seconds(1);
        WaitForRest();
    }
};

TEST_F(HandOff, AChainHeldWhenTheLevelEndsIsGoneUnderTheWellDonePanel) {
    Start();
    for (int chains = 0; chains < 200; ++chains) {
        WaitForRest();
        if (manager->CurrentLevelView()->Revealed() || !PlayChain()) break;
    }
    ASSERT_TRUE(manager->CurrentLevelView()->Revealed());
    // The picture celebrates for a while before the panel: a chain drawn meanwhile is held on.
    ASSERT_EQ(manager->Phase().Value(), Game::GamePhase::Playing);
    DragThrough(LongestChain(3));
    ASSERT_GE(TheBoard().Selection().size(), 2u);
    ASSERT_GT(LitOrDimmed(), 0);

    Seconds(4);
    ASSERT_EQ(manager->Phase().Value(), Game::GamePhase::LevelCompleted);
    EXPECT_TRUE(TheBoard().Selection().empty());
    EXPECT_EQ(LitOrDimmed(), 0);
    // Lifting under the panel collects nothing.
    Lift();
    Seconds(1);
    EXPECT_FALSE(TheBoard().IsApplyingSelection());
}

TEST_F(HandOff, ATouchWhileAChainIsCollectedShakesTheTokenUnderItAndChangesNothingElse) {
    Start();
    const auto chain = LongestChain();
    ASSERT_GE(chain.size(), 3u);
    DragThrough(chain);
    Lift();
    ASSERT_TRUE(TheBoard().IsApplyingSelection());
    Game::TokenView* touched = nullptr;
    for (const auto& token : TheBoard().Tokens())
        if (token && token->IsOnBoard() && !token->Config()->isStatic && token->Position().y == 0)
            touched = token.Get();
    ASSERT_NE(touched, nullptr);
    const Engine::GameObject& picture = *touched->gameObject().FindChild("Root");
    const Game::Vector2Int cell = touched->Position();
    const Engine::Vector3 computed = touched->ComputedPosition();
    const std::size_t chainLeft = TheBoard().Selection().size();

    input.Live().FingerDown(1, CellOnScreen(cell));
    float widest = 0;
    for (int frame = 0; frame < 24; ++frame) {
        Frames(1);
        widest = std::max(widest, std::abs(picture.LocalPosition().x));
        EXPECT_EQ(picture.LocalPosition().y, 0);
    }
    EXPECT_GT(widest, 0.02f);
    EXPECT_LE(widest, touched->nudgeDistance);
    EXPECT_EQ(touched->Position(), cell);
    EXPECT_EQ(touched->ComputedPosition().y, computed.y);
    EXPECT_FALSE(touched->IsSelected());
    EXPECT_LE(TheBoard().Selection().size(), chainLeft);  // the collection goes on by itself
    Frames(12);
    EXPECT_EQ(picture.LocalPosition().x, 0);  // one shake per token and drag, and it settles
    input.Live().FingerUp(1);
    WaitForRest();
    EXPECT_TRUE(TheBoard().Selection().empty());
}

TEST_F(HandOff, AnEightTokenChainHasPaintedThePictureWithinAboutASecondOfItsRelease) {
    Start();
    BeginWith({"BGYBGYBG", "GYBGYBGY", "RRRRRRRR"});
    std::vector<Game::Vector2Int> row;
    for (int x = 0; x < 8; ++x) row.push_back({x, 0});
    DragThrough(row);
    ASSERT_EQ(TheBoard().Selection().size(), 8u);
    input.Live().FingerUp(1);
    int frames = 0;
    bool started = false;
    while ((!started || TheBoard().IsApplyingSelection()) && frames < 600) {
        Frames(1);
        ++frames;
        started = started || TheBoard().IsApplyingSelection();
    }
    ASSERT_TRUE(started);
    const double seconds = frames * Frame;
    EXPECT_LE(seconds, 1.0) << "the last of 8 tokens reached the picture " << seconds << " s after the release";
    // At rest once the replacements have landed: a few fixed steps with nothing falling.
    int restingSince = frames, resting = 0;
    while (resting < 8 && frames < 1200) {
        Frames(1);
        ++frames;
        resting = BoardAtRest() ? resting + 1 : 0;
        if (resting == 1) restingSince = frames;
    }
    std::cout << "8 tokens applied " << seconds << " s after the release, the board at rest after "
              << restingSince * Frame << " s\n";
}

}  // namespace
}  // namespace GameUITest
