// The game's own content, as the running game reads it: the levels in order, boards that stay as
// drawn while played, pictures with everything an element needs, token kinds a player can tell
// apart, and the tuning record.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>

#include "Engine/Anim/Animator.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/Physics/CircleCollider2D.h"
#include "Engine/Render/ParticleEffect.h"
#include "Scripts/Game/Level.h"
#include "Scripts/Game/LevelElement.h"
#include "Scripts/Game/LevelView.h"
#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

// Reads the level, token and settings assets straight from the content folder and checks them
// against the limits a playable game needs. Most of the tests work on assets alone and never load
// the scene, so the manager and panel pointers inherited from the fixture are still null in them.
// The tests about levels share one sorted list and lean on its order: the first entry is the
// earliest level and the last the hardest. Only the last test runs the game scene, to catch
// complaints that show up on loading or in the first second.
class Content : public GameWorld {
protected:
    // Sorts by number so that callers can use index, front and back as playing order. Duplicates
    // are kept: numbers 1, 2, 2, 3 come back as four entries, and the numbering test then fails at
    // index 2.
    std::vector<Engine::AssetPtr<Game::Level>> Levels() {
        auto levels = Engine::Resources::LoadAll<Game::Level>("Levels");
        std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a->number < b->number; });
        return levels;
    }
    // A null animator or one without a controller gives false, so callers can pass the result of
    // GetComponent unchecked.
    static bool HasParameter(const Engine::Animator* animator, std::string_view name) {
        return animator && animator->controller &&
               animator->controller->FindParameter(Engine::Animator::StringToHash(name)) >= 0;
    }
    // Adds up the configured maximum, not what is left to fill, so a view that was never played
    // gives the level's full length.
    static int TotalHealth(const Game::LevelView& view) {
        int total = 0;
        for (const auto* element : view.gameObject().GetComponentsInChildren<Game::LevelElement>(true))
            total += element->maxHealth;
        return total;
    }
};

TEST_F(Content, ThirtyLevelsAtLeastNumberedFromOneWithoutGaps) {
    // Opened before the levels load, so that whatever loading them logs is counted below.
    Engine::LogCapture log;
    const auto levels = Levels();
    ASSERT_GE(levels.size(), 30u);
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i]->number, static_cast<int>(i) + 1);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Warning).empty());
}

TEST_F(Content, BoardsFromFiveByFiveToEightByEightStayAsDrawnWhilePlayed) {
    // Gathered over all levels: a single board need not have a hole or a stone, but the set as a
    // whole must show each of these at least once.
    bool holes = false, stones = false, small = false, large = false;
    for (const auto& level : Levels()) {
        SCOPED_TRACE("level " + std::to_string(level->number));
        ASSERT_TRUE(level->board);
        const Game::BoardConfiguration& board = *level->board;
        EXPECT_GE(board.width, 5);
        EXPECT_LE(board.width, 8);
        EXPECT_GE(board.height, 5);
        EXPECT_LE(board.height, 8);
        small = small || (board.width == 5 && board.height == 5);
        large = large || (board.width == 8 && board.height == 8);
        ASSERT_FALSE(board.possibleTokens.empty());
        // Stones may be drawn into cells but must not be listed among the possible kinds.
        for (const auto& kind : board.possibleTokens) {
            ASSERT_TRUE(kind);
            EXPECT_FALSE(kind->isStatic);
        }
        // Column by column, bottom up: stones and holes, then tokens standing on the bottom or on
        // a stone, then holes. A token under a stone or over a hole would drain or move.
        std::vector<char> marks(static_cast<std::size_t>(board.width * board.height), '.');
        for (const auto& cell : board.cells) {
            // The bounds are asserted before the cell is used as an index. On a board 5 wide, x =
            // 5 in row 0 would otherwise mark index 5, which is the cell at x = 0 in row 1.
            ASSERT_GE(cell.position.x, 0);
            ASSERT_LT(cell.position.x, board.width);
            ASSERT_GE(cell.position.y, 0);
            ASSERT_LT(cell.position.y, board.height);
            // A cell without a token keeps its '.', the same as a cell the layout doesn't list.
            if (cell.token)
                marks[static_cast<std::size_t>(cell.position.y * board.width + cell.position.x)] =
                    cell.token->isStatic ? '#' : 'o';
        }
        for (int x = 0; x < board.width; ++x) {
            std::string column;
            // Row 0 comes first, so an index into the string is the height above the bottom.
            for (int y = 0; y < board.height; ++y) column += marks[static_cast<std::size_t>(y * board.width + x)];
            holes = holes || column.find('.') != std::string::npos;
            stones = stones || column.find('#') != std::string::npos;
            const auto first = column.find('o');
            // A column of only stones and holes has nothing that could move.
            if (first == std::string::npos) continue;
            const auto last = column.find_last_of('o');
            // "#ooo.." passes: first is 1 with a stone below it, last is 3, and only holes follow.
            // ".ooo" fails here, "oo#oo" on the next check and "ooo#" on the one after. Testing
            // first == 0 before the lookup keeps the index from going below 0.
            EXPECT_TRUE(first == 0 || column[first - 1] == '#') << "column " << x << ": " << column;
            EXPECT_EQ(column.substr(first, last - first + 1).find_first_not_of('o'), std::string::npos) << column;
            EXPECT_EQ(column.substr(last + 1).find_first_not_of('.'), std::string::npos) << column;
        }
    }
    EXPECT_TRUE(holes);
    EXPECT_TRUE(stones);
    EXPECT_TRUE(small);
    EXPECT_TRUE(large);
}

TEST_F(Content, EveryPictureHasThreeToSixElementsWithArtworkHitPointAndAnimations) {
    for (const auto& level : Levels()) {
        SCOPED_TRACE("level " + std::to_string(level->number));
        const auto view = level->View();
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->fillEffect);
        EXPECT_TRUE(view->fillSound);
        EXPECT_NE(view->gameObject().GetComponent<Engine::AudioSource>(), nullptr);
        const auto elements = view->gameObject().GetComponentsInChildren<Game::LevelElement>(true);
        EXPECT_GE(elements.size(), 3u);
        EXPECT_LE(elements.size(), 6u);
        std::set<int> orders;
        for (const auto* element : elements) {
            SCOPED_TRACE(element->gameObject().Name());
            orders.insert(element->Order());
            EXPECT_GT(element->maxHealth, 0);
            EXPECT_TRUE(element->animate);
            const Engine::GameObject* root = element->gameObject().FindChild("Root");
            ASSERT_NE(root, nullptr);
            EXPECT_NE(element->gameObject().FindChild("hitPoint"), nullptr);
            const auto sprites = root->GetComponentsInChildren<Engine::SpriteRenderer>(true);
            ASSERT_FALSE(sprites.empty());
            // Only the first sprite under the root is checked for artwork and the fading material.
            ASSERT_TRUE(sprites.front()->sprite);
            ASSERT_TRUE(sprites.front()->material);
            EXPECT_EQ(sprites.front()->material->Effect(), Engine::Effects::Fade);
            const auto* animator = element->gameObject().GetComponent<Engine::Animator>();
            EXPECT_TRUE(HasParameter(animator, "Appear"));
            EXPECT_TRUE(HasParameter(animator, "Celebrate"));
        }
        // Orders must be distinct: four elements ordered 0, 1, 1, 2 leave three entries in the
        // set.
        EXPECT_EQ(orders.size(), elements.size());
    }
}

TEST_F(Content, AnEarlyLevelIsAboutAMinuteOfTokensAndLaterOnesTakeMore) {
    const auto levels = Levels();
    std::vector<int> totals;
    for (const auto& level : levels) totals.push_back(TotalHealth(*level->View()));
    // Some fifteen chains of four.
    EXPECT_GE(totals.front(), 45);
    EXPECT_LE(totals.front(), 80);
    EXPECT_GT(totals.back(), 2 * totals.front());
    // Sums of five levels even out a single odd one. Both ranges need at least five levels to
    // exist.
    const int firstFive = std::accumulate(totals.begin(), totals.begin() + 5, 0);
    const int lastFive = std::accumulate(totals.end() - 5, totals.end(), 0);
    // Multiplied before dividing, because these are integers: 301 * 3 / 2 is 451, while 3 / 2
    // alone would be 1.
    EXPECT_GT(lastFive, firstFive * 3 / 2);
}

TEST_F(Content, FiveKindsAPlayerCanTellApartAndAStone) {
    const auto kinds = Engine::Resources::LoadAll<Game::Token>("Tokens");
    int movable = 0, stones = 0, varied = 0;
    // Sets of pointers, so two kinds that share one sprite or sound asset count once and the
    // totals below fall short of 5.
    std::set<const Engine::Sprite*> sprites;
    std::set<const Engine::AudioClip*> sounds;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind->Path());
        ASSERT_TRUE(kind->prefab);
        const Engine::GameObject& root = kind->prefab->Root();
        const auto* view = root.GetComponent<Game::TokenView>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->sprite);
        ASSERT_TRUE(view->sprite->sprite);
        EXPECT_TRUE(view->selectionSprite);
        EXPECT_TRUE(view->connectionLine);
        EXPECT_NE(root.FindChild("Root"), nullptr);
        EXPECT_NE(root.GetComponent<Engine::CircleCollider2D>(), nullptr);
        const auto* animator = root.GetComponent<Engine::Animator>();
        EXPECT_TRUE(HasParameter(animator, "Bounce"));
        EXPECT_TRUE(HasParameter(animator, "FadeOut"));
        // A stone needs the prefab parts checked above, but no sound, fill amount or colours, and
        // it stays out of the sets.
        if (kind->isStatic) {
            ++stones;
            continue;
        }
        ++movable;
        sprites.insert(view->sprite->sprite.get());
        // Checked separately because a missing sound would still enter the set as one null entry.
        EXPECT_TRUE(kind->collectSound);
        sounds.insert(kind->collectSound.get());
        EXPECT_GE(kind->fillAmount, 1);
        EXPECT_GE(kind->color.ColorKeys().size(), 2u);
        if (kind->randomSprites.size() >= 2) ++varied;
    }
    EXPECT_EQ(movable, 5);
    EXPECT_EQ(stones, 1);
    EXPECT_EQ(sprites.size(), 5u);
    EXPECT_EQ(sounds.size(), 5u);
    EXPECT_GE(varied, 1);
}

TEST_F(Content, TheTuningRecordHasItsSoundsAndCurve) {
    const auto settings = Engine::Resources::Load<Game::GameSettings>("GameSettings");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->levelCompletedSound);
    EXPECT_TRUE(settings->elementRevealSound);
    // The curve must start at 0 and end at 1; its shape in between is left free.
    EXPECT_NEAR(settings->fillCurve.Evaluate(1), 1, 1e-5);
    EXPECT_NEAR(settings->fillCurve.Evaluate(0), 0, 1e-5);
    // Strictly below the number of levels: with 30 levels, 29 is the highest value accepted.
    EXPECT_LT(settings->shuffleLevelStartingFromNumber, static_cast<int>(Levels().size()));
    EXPECT_EQ(settings->debugLevelNumber, 0);
}

TEST_F(Content, TheGameSceneLoadsWithoutAComplaint) {
    // Must exist before the scene loads, or messages from loading would be missed.
    Engine::LogCapture log;
    LoadGame();
    Seconds(1);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty()) << log.Texts(Engine::LogLevel::Error).front();
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Warning).empty()) << log.Texts(Engine::LogLevel::Warning).front();
}

}  // namespace
}  // namespace GameUITest
