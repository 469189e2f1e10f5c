// A copy of a live object is a new one: it takes the authored fields and none of what the original
// gathered in play (its tokens and chain, the level and its picture, the ads service, listeners).
#include <gtest/gtest.h>

#include "Tests/Game/PlayTesting.h"

namespace PlayTest {
namespace {

// The tests share one pattern: bring an object into a state full of play data, assert that the
// data is there, then copy it and expect that data gone and the authored fields equal. The asserts
// matter, because an original that was empty anyway would let a faulty copy pass.
class LiveCopies : public GameScene {
protected:
    // Copies under an inactive object, so the copies run nothing and show what copying gave them.
    template <class T>
    T& CopyOf(const T& live) {
        // Made on the first copy and used again for later ones in the same test. It is switched
        // off before anything is placed under it; under an active parent the copy would wake and
        // set itself up.
        if (shelf == nullptr) {
            shelf = &Engine::GameObject::Create("Shelf");
            shelf->SetActive(false);
        }
        // Copies the whole game object that holds the component, with its children, and then looks
        // up the same type on the copy.
        T* copied = Engine::GameObject::Instantiate(live.gameObject(), shelf).template GetComponent<T>();
        // An EXPECT because the ASSERT macros return without a value and so cannot be used in a
        // function that returns a reference.
        EXPECT_NE(copied, nullptr);
        return *copied;
    }

    Engine::GameObject* shelf = nullptr;
};

TEST_F(LiveCopies, ACopyOfTheBoardInPlayHasItsAuthoredFieldsAndNoTokensChainOrListeners) {
    LoadGame();
    Play({"RRB", "BBR", "RRB"}, {"Red", "Blue"});
    // Starts a chain on the bottom left token, so the board has a selection as well as tokens to
    // leave behind.
    Touch(Vector2Int{0, 0});
    Frames(2);
    ASSERT_FALSE(board->Selection().empty());
    ASSERT_FALSE(board->Tokens().empty());
    ASSERT_GT(board->OnSelectionApplied.Count(), 0u);

    const Game::Board& copied = CopyOf(*board);
    EXPECT_TRUE(copied.Tokens().empty());
    EXPECT_TRUE(copied.Selection().empty());
    EXPECT_EQ(copied.TokenAt({0, 0}), nullptr);
    EXPECT_EQ(copied.Columns(), 0);
    EXPECT_EQ(copied.Rows(), 0);
    EXPECT_EQ(copied.CurrentConfiguration(), nullptr);
    EXPECT_FALSE(copied.IsApplyingSelection());
    EXPECT_EQ(copied.SameTokenSequence(), 0);
    EXPECT_EQ(copied.OnSelectionApplied.Count(), 0u);
    // The last two checks guard the other side: a copy that simply reset every field would pass
    // all those above.
    EXPECT_EQ(copied.cellSize, board->cellSize);
    EXPECT_EQ(copied.tokenMoveToHeroDuration, board->tokenMoveToHeroDuration);
}

TEST_F(LiveCopies, ACopyOfTheControllerAndPictureInPlayStartsLikeNewOnes) {
    LoadGame();
    Play({"RRR", "BBB", "RRR"}, {"Red", "Blue"});
    ASSERT_NE(manager->CurrentLevel(), nullptr);
    ASSERT_FALSE(manager->Levels().empty());
    ASSERT_EQ(manager->Phase().Value(), Game::GamePhase::Playing);
    Game::LevelView* picture = manager->CurrentLevelView();
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->Elements().empty());
    ASSERT_GT(picture->OnRevealed.Count(), 0u);

    const Game::GameManager& controller = CopyOf(*manager);
    EXPECT_EQ(controller.CurrentLevel(), nullptr);
    EXPECT_EQ(controller.CurrentLevelView(), nullptr);
    EXPECT_TRUE(controller.Levels().empty());
    EXPECT_EQ(controller.Phase().Value(), Game::GamePhase::MainMenu);
    EXPECT_EQ(controller.Ads(), nullptr);
    EXPECT_EQ(controller.Analytics(), nullptr);
    EXPECT_EQ(controller.LevelsCompletedDuringSession(), 0);
    EXPECT_EQ(controller.OnLevelStarted.Count(), 0u);
    // Compares the pointers, so both controllers must refer to one settings object and not to two
    // equal ones.
    EXPECT_EQ(controller.settings, manager->settings);

    // The picture is copied on its own here, separately from the controller, whose copy has no
    // current picture at all.
    const Game::LevelView& copiedPicture = CopyOf(*picture);
    EXPECT_TRUE(copiedPicture.Elements().empty()) << "a copy finds its own elements when it wakes";
    EXPECT_TRUE(copiedPicture.RevealedElements().empty());
    EXPECT_EQ(copiedPicture.CurrentElement(), nullptr);
    EXPECT_EQ(copiedPicture.OnRevealed.Count(), 0u);
    EXPECT_EQ(copiedPicture.fillSound, picture->fillSound);
}

TEST_F(LiveCopies, ACopyOfATokenInAChainBelongsToNoPoolOrBoardAndIsNotShaking) {
    LoadGame();
    Play({"RRB", "BBR", "RRB"}, {"Red", "Blue"});
    Touch(Vector2Int{0, 0});
    Frames(2);
    Game::TokenView& token = At({0, 0});
    token.Nudge();
    // All four states must hold together before copying, since each has its own check on the copy
    // below.
    ASSERT_TRUE(token.IsSelected() && token.IsOnBoard() && token.IsInUse() && token.IsNudging());
    ASSERT_NE(token.PrefabId(), 0);

    const Game::TokenView& copied = CopyOf(token);
    EXPECT_FALSE(copied.IsInUse()) << "no pool handed it out";
    EXPECT_EQ(copied.PrefabId(), 0);
    EXPECT_FALSE(copied.IsOnBoard());
    EXPECT_FALSE(copied.IsSelected());
    EXPECT_FALSE(copied.IsNudging()) << "the shake's routine stayed with the original; a copy could never shake";
    EXPECT_EQ(copied.Config(), token.Config()) << "it keeps its kind, as it keeps its look";
    EXPECT_EQ(copied.nudgeDistance, token.nudgeDistance);
}

TEST_F(LiveCopies, ACopyOfAPictureWhoseFillEffectHasBurstStartsWithoutItsParticles) {
    LoadGame();
    Play({"RRR", "BBB", "RRR"}, {"Red", "Blue"});
    Game::LevelView* picture = manager->CurrentLevelView();
    ASSERT_NE(picture, nullptr);
    Engine::ParticleEffect* effect = picture->fillEffect.Get();
    ASSERT_NE(effect, nullptr);
    // The burst is there as soon as Play returns; no frame is run before the copy, so the
    // particles cannot die out first and make the test pass for nothing.
    effect->Play();
    ASSERT_GT(effect->ParticleCount(), 0);

    const Game::LevelView& copiedPicture = CopyOf(*picture);
    const Engine::ParticleEffect* copiedEffect = copiedPicture.fillEffect.Get();
    ASSERT_NE(copiedEffect, nullptr);
    // The copied picture must refer to the effect among its own children. If the reference still
    // led to the original, the checks below would be reading the live burst.
    ASSERT_NE(copiedEffect, effect);
    EXPECT_EQ(copiedEffect->ParticleCount(), 0) << "the original's burst would show twice, in the same place";
    EXPECT_FALSE(copiedEffect->IsAlive());
    // count is the authored setting and ParticleCount() the live number, so the copy keeps the
    // first while the second starts at 0.
    EXPECT_EQ(copiedEffect->count, effect->count);
}

}  // namespace
}  // namespace PlayTest
