// Collecting a released chain in the real scene: replacements and their rows, the dispatch gaps,
// the flights, a picture that completes during a collection, and a board rebuilt under one.
#include <gtest/gtest.h>

#include <map>

#include "Engine/Core/Log.h"
#include "Tests/Game/PlayTesting.h"

using namespace PlayTest;
using Game::GamePhase;

namespace {

class Collection : public GameScene {
protected:
    // Drags the chain and lifts the finger; the collection starts in the next fixed step.
    void Collect(const std::vector<Vector2Int>& chain) {
        Drag(chain);
        ASSERT_EQ(ChainCells(), chain);
        Lift();
        Frames(1);
        ASSERT_TRUE(board->IsApplyingSelection());
    }
};

TEST_F(Collection, ReplacementsEnterAboveTheBoardInTheChainsColumnsAndWaitThere) {
    LoadGame();
    struct Case {
        const char* shape;
        std::vector<Vector2Int> chain;
        std::vector<Vector2Int> replacements;
    };
    const Case cases[] = {
        {"vertical in column 5 at rows 2 to 4", {{5, 2}, {5, 3}, {5, 4}}, {{5, 7}, {5, 8}, {5, 9}}},
        {"horizontal at row 3 in columns 1 to 3", {{1, 3}, {2, 3}, {3, 3}}, {{1, 7}, {2, 7}, {3, 7}}},
        {"at rows 0, 1 and 1", {{2, 0}, {2, 1}, {3, 1}}, {{2, 7}, {2, 8}, {3, 8}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(7, "BBBBBBB");
        for (const Vector2Int& cell : c.chain) rows[static_cast<std::size_t>(6 - cell.y)][cell.x] = 'R';
        Play(rows, {"Green"});
        Collect(c.chain);
        std::map<Game::TokenView*, Engine::Vector3> waiting;
        for (const Vector2Int& cell : c.replacements) {
            Game::TokenView* token = board->TokenAt(cell);
            ASSERT_NE(token, nullptr) << c.shape << ": " << cell.x << "," << cell.y;
            EXPECT_EQ(token->Config(), Kind("Green"));
            waiting[token] = token->ComputedPosition();
        }
        for (const Vector2Int& cell : c.chain) EXPECT_EQ(board->TokenAt(cell), nullptr) << c.shape;
        EXPECT_EQ(board->Tokens().size(), 49u) << "every column keeps its number of tokens";
        // No token falls while a chain is collected.
        while (board->IsApplyingSelection()) {
            Frames(1);
            for (const auto& [token, position] : waiting) EXPECT_EQ(token->ComputedPosition(), position) << c.shape;
        }
        Settle();
        // The columns close up: full to the board's top, nothing left above it.
        int greens = 0;
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 14; ++y) {
                Game::TokenView* token = board->TokenAt({x, y});
                EXPECT_EQ(token != nullptr, y < 7) << c.shape << ": " << x << "," << y;
                greens += token && token->Config() == Kind("Green");
            }
        EXPECT_EQ(greens, 3) << c.shape;
    }
}

// Token views are made when the level is built, not in play: room for a board full of each kind
// that can drop, which the replacements of chains do not outgrow.
TEST_F(Collection, BuildingALevelMakesTheTokenViewsItsCollectionsNeed) {
    LoadGame();
    // The fixture's kinds share one template, so they share one pool.
    const Game::TokenView* prefab = Kind("Green")->prefab->Root().GetComponent<Game::TokenView>();
    ASSERT_EQ(prefab, Kind("Red")->prefab->Root().GetComponent<Game::TokenView>());
    auto made = [&] { return Quenlow::Utils::Pool<Game::TokenView>::Find(prefab->GetInstanceID())->AllCount(); };
    std::vector<std::string> rows(7, "BBBBBBB");
    rows[6] = "RRRRRRR";  // row 0
    Play(rows, {"Green", "Red", "Green"});
    EXPECT_EQ(made(), 2 * 49) << "room for a board full of each kind that can drop, listed twice or not";

    Collect({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
    Settle();
    Collect({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
    Settle();
    EXPECT_EQ(made(), 2 * 49);
}

TEST_F(Collection, TokensLeaveOneByOneWithShrinkingGapsAndTheFallRestartsAfterTheLastArrival) {
    LoadGame();
    Play({"RRRRRR"});
    board->cellUsageDelay = 0.5f;
    board->cellUsageDelayDecrease = 0.1f;
    board->minCellUsageDelay = 0.2f;
    std::vector<Game::TokenView*> chain;
    for (int x = 0; x < 6; ++x) chain.push_back(&At({x, 0}));
    int applied = 0;
    board->OnSelectionApplied.Subscribe(Engine::Handler<>([&] { ++applied; }));
    Collect({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});

    // A token has left once the flight shrinks it.
    std::vector<int> leftAt(6, -1);
    int frame = 0;
    while (board->IsApplyingSelection() && frame < 400) {
        for (std::size_t i = 0; i < chain.size(); ++i)
            if (leftAt[i] < 0 && chain[i]->gameObject().LocalScale().x != 1) leftAt[i] = frame;
        EXPECT_EQ(applied, 0);
        Frames(1);
        ++frame;
    }
    const float expectedGaps[] = {0.5f, 0.4f, 0.3f, 0.2f, 0.2f};
    for (std::size_t i = 1; i < leftAt.size(); ++i)
        EXPECT_NEAR((leftAt[i] - leftAt[i - 1]) * Frame, expectedGaps[i - 1], 1e-6) << "gap " << i;
    // The last token leaves after 1.6 s; the collection ends once its 0.3 s flight has landed,
    // which is after the wait behind it (1.8 s).
    EXPECT_GE(frame * Frame, 1.9 - 1e-9);
    EXPECT_LE(frame * Frame, 1.9 + 3 * Frame);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(board->Selection().empty());

    // The fall restarts from rest with startAcceleration.
    Frames(1);
    EXPECT_NEAR(board->CurrentAcceleration(), 10.2f, 1e-5f);
    EXPECT_NEAR(board->CurrentFallSpeed(), 0.204f, 1e-6f);
    EXPECT_TRUE(board->HasFallingPieces());
}

TEST_F(Collection, AFlightEndsInTheFrameAfterItsTimeReachesOneAtItsTargetNearTheElement) {
    LoadGame();
    Play({"RRR"});
    board->tokenMoveToHeroDuration = 0.25f;  // 0.08 of the flight per frame: 1.04 after 13 frames
    Game::TokenView& first = At({0, 0});
    Game::LevelElement& walls = *manager->CurrentLevelView()->CurrentElement();
    Collect({{0, 0}, {1, 0}, {2, 0}});
    const Engine::Vector3 start = board->gameObject().TransformPoint({0, 0, 0});
    for (int frame = 1; frame < 13; ++frame) {
        Frames(1);
        ASSERT_EQ(board->Selection().front().Get(), &first) << "still flying in frame " << frame;
    }
    EXPECT_EQ(walls.Health(), 3);
    Frames(1);
    EXPECT_NE(board->Selection().front().Get(), &first) << "handed to the picture";
    EXPECT_EQ(walls.Health(), 2);
    const Engine::Vector3 target = first.gameObject().Position();
    const Engine::Vector3 hit = walls.HitPoint()->Position();
    EXPECT_LE(std::abs(target.x - hit.x), 0.3f);
    EXPECT_LE(std::abs(target.y - hit.y), 0.3f);
    EXPECT_NE(target, start);
    EXPECT_FLOAT_EQ(first.gameObject().LocalScale().x, 0.5f) << "the scale curve's end";
    EXPECT_EQ(first.gameObject().GetComponent<Engine::Animator>()->GetBool(Game::TokenView::FadeOutHash), true);
    Frames(5);
    EXPECT_EQ(first.gameObject().Position(), target) << "it fades where it arrived";
}

TEST_F(Collection, TokensSentAfterThePictureIsCompleteFadeWhereTheyStandUntilTheNextLevel) {
    LoadGame();
    Play({"RRR", "RRR", "RRR"});
    // Walls and Roof take 3 points each: the sixth token completes the picture.
    board->cellUsageDelay = 0.2f;
    board->minCellUsageDelay = 0.2f;
    board->cellUsageDelayDecrease = 0;
    const std::vector<Vector2Int> snake{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}};
    std::vector<Game::TokenView*> chain;
    for (const Vector2Int& cell : snake) chain.push_back(&At(cell));
    int applied = 0;
    board->OnSelectionApplied.Subscribe(Engine::Handler<>([&] { ++applied; }));
    int revealed = 0;
    Game::LevelView* picture = manager->CurrentLevelView();
    picture->OnRevealed.Subscribe(Engine::Handler<>([&] { ++revealed; }));
    Collect(snake);

    const Engine::Vector3 eighthAt = chain[7]->gameObject().Position();
    Seconds(2.5);
    EXPECT_TRUE(picture->Revealed());
    // The seventh was on its way when the picture completed: it arrived and left the chain. The
    // eighth and ninth left after: they faded where they stood and stay in the chain.
    ASSERT_EQ(board->Selection().size(), 2u);
    EXPECT_EQ(board->Selection()[0].Get(), chain[7]);
    EXPECT_EQ(board->Selection()[1].Get(), chain[8]);
    EXPECT_EQ(chain[7]->gameObject().Position(), eighthAt);
    EXPECT_FALSE(chain[7]->IsInUse()) << "back in its pool after its fade";
    EXPECT_FALSE(chain[6]->IsInUse());
    EXPECT_TRUE(board->IsApplyingSelection()) << "the collection waits for a chain that no longer shrinks";
    EXPECT_EQ(applied, 0);

    Seconds(3);
    EXPECT_EQ(revealed, 1);
    EXPECT_EQ(manager->Phase().Value(), GamePhase::LevelCompleted);
    manager->StartGame();
    EXPECT_TRUE(board->Selection().empty()) << "the new board starts with no chain";
    Frames(1);
    EXPECT_FALSE(board->IsApplyingSelection());
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(revealed, 1);
}

TEST_F(Collection, ABoardRebuiltDuringACollectionKeepsItsTokensFromTheOldCollection) {
    LoadGame();
    Play({"RRRRRR"});
    board->cellUsageDelay = board->minCellUsageDelay = 0.3f;
    Engine::LogCapture log;
    Collect({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    Seconds(0.42);  // two tokens sent: the first has arrived, the second is on its way

    manager->Begin(LevelWith(Layout({"RRRRRR"}), 2));
    std::vector<Game::TokenView*> rebuilt;
    for (const auto& token : board->Tokens()) rebuilt.push_back(token.Get());
    ASSERT_EQ(rebuilt.size(), 6u);
    Settle();
    Seconds(2);
    EXPECT_FALSE(board->IsApplyingSelection());
    ASSERT_EQ(board->Tokens().size(), 6u);
    for (Game::TokenView* token : rebuilt) {
        EXPECT_TRUE(token->IsInUse());
        EXPECT_TRUE(token->IsOnBoard());
        EXPECT_EQ(token->gameObject().LocalScale().x, 1) << "no old flight took it";
        EXPECT_EQ(token->gameObject().LocalPosition(), token->ComputedPosition());
        EXPECT_EQ(board->TokenAt(token->Position()), token);
    }
    EXPECT_EQ(manager->CurrentLevelView()->CurrentElement()->Health(), 6) << "the new picture is untouched";
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Exception).empty());
}

TEST_F(Collection, ACollectedTokenStillFadingAtThePictureJoinsNoChain) {
    LoadGame();
    Play({"RRR", "RRR"});
    Game::TokenView& collected = At({0, 0});
    collected.fadeDuration = 10;  // still at the picture, collider and all, once the board is at rest
    Collect({{0, 0}, {1, 0}, {2, 0}});
    Settle();
    ASSERT_TRUE(collected.IsInUse());
    ASSERT_FALSE(collected.IsOnBoard());
    const Engine::Vector3 at = Engine::Camera::Main()->WorldToScreenPoint(collected.gameObject().Position());
    input.Live().FingerDown(1, {at.x, at.y});
    fingerDown = true;
    Frames(3);
    EXPECT_TRUE(board->Selection().empty());
    EXPECT_FALSE(collected.IsSelected());
}

TEST_F(Collection, ALayoutThatCannotMakeNewTokensLosesTheCollectedOnesButPlaysOn) {
    LoadGame();
    Engine::LogCapture log;
    Play({"RRRR"}, {});
    Collect({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(log.Texts(Engine::LogLevel::Exception).size(), 3u) << "one per missing replacement";
    EXPECT_EQ(board->Tokens().size(), 1u);
    Settle();
    EXPECT_FALSE(board->IsApplyingSelection());
    EXPECT_EQ(manager->CurrentLevelView()->CurrentElement()->gameObject().Name(), "Roof")
        << "the three still filled the picture";
}

TEST_F(Collection, APictureThatGoesAwayMidCollectionLetsTheCollectionEnd) {
    LoadGame();
    Play({"RRRR"});
    Engine::LogCapture log;
    Collect({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    Frames(3);
    Engine::GameObject::Destroy(manager->CurrentLevelView()->gameObject());
    Settle();
    EXPECT_FALSE(board->IsApplyingSelection());
    EXPECT_TRUE(board->Selection().empty());
    EXPECT_EQ(board->Tokens().size(), 4u);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Exception).empty());
}

}  // namespace
