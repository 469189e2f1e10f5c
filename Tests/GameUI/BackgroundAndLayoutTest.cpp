// The scrolling background and the fit of the camera and of every level's board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Assets/Material.h"
#include "Scripts/Game/MaterialOffsetAnimation.h"
#include "Scripts/Game/ScreenFit.h"
#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

// Checks the scrolling background, the sizing of board and camera, and which cells get tiles, from
// plain arithmetic up to the loaded scene. The scrolling tests step a bare world by hand and read
// the offset from one shared material. The fit and tile tests call static functions and need no
// scene; layouts and tiles are drawn as text so that both can be compared by eye. The scene tests
// load the game and hold its real board, tiles and mask against the same computed fit.
class Scrolling : public ::testing::Test {
protected:
    // Each call adds another scroller on the same material, so a test must destroy the last one
    // before asking for the next, or both would drive one offset.
    Game::MaterialOffsetAnimation& Scroller(float speed) {
        auto& scroller = Engine::GameObject::Create("Background").AddComponent<Game::MaterialOffsetAnimation>();
        scroller.speed = speed;
        scroller.material = material;
        return scroller;
    }
    Engine::Vector2 Offset() const { return material->GetTextureOffset("_MainTex"); }

    // Time moves only when a test calls Step, so the length of each frame is the test's choice.
    Engine::World world;
    std::shared_ptr<Engine::Material> material = std::make_shared<Engine::Material>();
};

TEST_F(Scrolling, SlidesByTheSpeedInEitherDirectionAndNeverVertically) {
    const struct {
        float speed;
        // The speed times the 0.1 s frame, sign included: 0.5 gives 0.05 a frame and 0.15 after
        // three.
        float perFrame;
    } cases[] = {{0.5f, 0.05f}, {-0.5f, -0.05f}, {0, 0}};
    for (const auto& c : cases) {
        // The material outlives the scroller of each case and would still hold the 0.15 of the
        // first one.
        material->SetTextureOffset("_MainTex", {0, 0});
        Game::MaterialOffsetAnimation& scroller = Scroller(c.speed);
        for (int frame = 1; frame <= 3; ++frame) {
            world.Step(0.1);
            EXPECT_NEAR(Offset().x, c.perFrame * static_cast<float>(frame), 1e-6) << "speed " << c.speed;
            EXPECT_EQ(Offset().y, 0);
        }
        // The scroller counts the distance without a sign; the direction shows only on the
        // material. At speed -0.5 this reads 0.15 while the texture stands at -0.15.
        EXPECT_NEAR(scroller.Offset(), std::abs(c.perFrame) * 3, 1e-6);
        Engine::GameObject::Destroy(scroller.gameObject());
        // A frame of no length lets the world go on without the destroyed scroller and adds no
        // scroll.
        world.Step(0);
    }
}

TEST_F(Scrolling, PastAThousandWidthsItStartsAgainFromZeroAndGoesOnGrowing) {
    // 0.3 s frames at 101 widths a second: 30.3 widths each, so the 34th frame passes 1000 at
    // 1030.2, where starting again from 0 and keeping the 0.2 past the whole widths differ.
    for (const float speed : {101.0f, -101.0f}) {
        SCOPED_TRACE(speed);
        Game::MaterialOffsetAnimation& scroller = Scroller(speed);
        for (int frame = 0; frame < 33; ++frame) world.Step(0.3);
        // 33 frames of 30.3 make 999.9, just short of the limit, so nothing has started again yet.
        // The tolerance is wide because float error adds up over the frames.
        EXPECT_NEAR(scroller.Offset(), 999.9f, 1e-2);
        world.Step(0.3);
        EXPECT_EQ(scroller.Offset(), 0);
        EXPECT_EQ(Offset().x, 0);
        world.Step(0.3);
        // Growth from a clean zero gives 30.3 here; had the 0.2 been kept, it would be 30.5.
        EXPECT_NEAR(scroller.Offset(), 30.3f, 1e-4);
        EXPECT_NEAR(Offset().x, speed > 0 ? 30.3f : -30.3f, 1e-4);
        Engine::GameObject::Destroy(scroller.gameObject());
        world.Step(0);
    }
}

TEST(BoardFit, CellsAreAsLargeAsTheAreaAllowsUpToTheLargest) {
    const Engine::Vector2 area{8.6f, 7.6f};
    const struct {
        int columns, rows;
        float cell;
    } cases[] = {{5, 5, 1.15f},
                 {6, 6, 1.15f},
                 {7, 7, (7.6f - 0.5f) / 7},
                 {8, 8, (7.6f - 0.5f) / 8},
                 {6, 8, (7.6f - 0.5f) / 8},
                 {8, 5, (8.6f - 0.5f) / 8}};
    for (const auto& c : cases) {
        // The centre is off zero and differs in x and y, so a fit that ignored it or swapped the
        // axes would fail.
        const auto fit = Game::GameLayout::Compute(c.columns, c.rows, {1, -2}, area, 1.15f, 0.25f);
        EXPECT_NEAR(fit.cell, c.cell, 1e-5) << c.columns << "x" << c.rows;
        // Centred: the middle of the cells is the area's centre.
        EXPECT_NEAR(fit.origin.x + fit.cell * static_cast<float>(c.columns - 1) / 2, 1, 1e-5);
        EXPECT_NEAR(fit.origin.y + fit.cell * static_cast<float>(c.rows - 1) / 2, -2, 1e-5);
        // The origin is the middle of cell (0, 0), hence the count less one above, while the top
        // is an outer edge and takes the full count. With 8 rows of 0.8875 the origin is at y
        // -5.106 and the top at 1.55.
        EXPECT_NEAR(fit.top, -2 + fit.cell * static_cast<float>(c.rows) / 2, 1e-5);
        EXPECT_LE(fit.traySize.x, area.x + 1e-4);
        EXPECT_LE(fit.traySize.y, area.y + 1e-4);
    }
}

TEST(BoardFit, TheCameraWidensOnANarrowScreenOnly) {
    const Game::ScreenFit::Content content;  // 9 across and 16 tall, as authored
    // An orthographic size is half the visible height; half the width is that times width /
    // height.
    const auto halfHeight = [&](float width, float height) {
        return Game::ScreenFit::Compute({width, height}, 0, content).orthographicSize;
    };
    // At 9:16 a half height of 8 shows exactly 4.5 to each side, the full 9 across. The wider 3:4
    // screen below shows 12 across and keeps the 8.
    EXPECT_FLOAT_EQ(halfHeight(540, 960), 8);
    EXPECT_FLOAT_EQ(halfHeight(768, 1024), 8);
    // 9:19.5 would show only 7.4 across at 8.
    EXPECT_NEAR(halfHeight(540, 1170), 9.75f, 1e-4);
}

// A layout drawn as text, top row first: R a token, S a stone, '.' no token.
std::shared_ptr<Game::BoardConfiguration> Drawn(const std::vector<std::string>& rowsTopFirst) {
    // Both kinds are static, so all drawings share them; isStatic is the only thing set to tell a
    // stone from a token.
    static const auto token = std::make_shared<Game::Token>();
    static const auto stone = [] {
        auto kind = std::make_shared<Game::Token>();
        kind->isStatic = true;
        return kind;
    }();
    auto layout = std::make_shared<Game::BoardConfiguration>();
    layout->height = static_cast<int>(rowsTopFirst.size());
    // The width comes from the first row, so a drawing needs at least one row, and the others must
    // be no shorter or the lookup below reads past their end.
    layout->width = static_cast<int>(rowsTopFirst.front().size());
    for (int y = 0; y < layout->height; ++y)
        for (int x = 0; x < layout->width; ++x) {
            // Row 0 of the board is its bottom, but the drawing starts at the top, so the rows are
            // flipped: with three rows, y 0 reads string 2.
            const char c = rowsTopFirst[static_cast<std::size_t>(layout->height - 1 - y)][static_cast<std::size_t>(x)];
            Game::CellPosition cell;
            cell.position = {x, y};
            if (c == 'R') cell.token = token;
            if (c == 'S') cell.token = stone;
            // A cell without a token is still added, so the list holds width times height cells,
            // row by row from the bottom.
            layout->cells.push_back(cell);
        }
    return layout;
}

// The tiles, drawn the same way: '#' a tile, '.' none.
std::vector<std::string> TilesOf(const Game::BoardConfiguration& layout) {
    const std::vector<bool> tiles = Game::GameLayout::TileCells(layout);
    std::vector<std::string> rows(static_cast<std::size_t>(layout.height),
                                  std::string(static_cast<std::size_t>(layout.width), '.'));
    // The flags run column by column, unlike the cells in Drawn: in a 3x3 layout cell (2, 0) is
    // flag 6. The row is flipped back on writing, so the result reads like the layout.
    for (int x = 0; x < layout.width; ++x)
        for (int y = 0; y < layout.height; ++y)
            if (tiles[static_cast<std::size_t>(x * layout.height + y)])
                rows[static_cast<std::size_t>(layout.height - 1 - y)][static_cast<std::size_t>(x)] = '#';
    return rows;
}

// A cell counts if a token rests there at the start or after later collecting. In the column '.',
// R, S, R the top cell starts empty, but once the token under the stone is collected its
// replacement lands above the other one, in that top cell, which therefore needs a tile.
TEST(BoardTiles, EveryCellATokenCanComeToRestInHasATile) {
    const struct {
        const char* what;
        std::vector<std::string> layout, tiles;
    } cases[] = {
        {"a full board", {"RR", "RR"}, {"##", "##"}},
        // Tokens over a hole fall into it; the column keeps two tokens, on its floor.
        {"holes under tokens", {"R.R", "R.R", "..R"}, {"..#", "#.#", "#.#"}},
        {"a column with no token stays bare", {"R.", "R."}, {"#.", "#."}},
        {"a pyramid keeps its shape", {".R.", "RRR"}, {".#.", "###"}},
        // Below a stone tokens settle onto the floor and, once collected, are never replaced:
        // their replacements pile up above the highest stone.
        {"a stone mid-column", {"R", "S", ".", "R"}, {"#", "#", ".", "#"}},
        {"replacements from below the stone", {".", "R", "S", "R"}, {"#", "#", "#", "#"}},
        {"tokens between stones settle on the lower one", {"S", "R", ".", "S", "."}, {"#", ".", "#", "#", "."}},
        {"a stone with nothing to collect", {".", "S", "."}, {".", "#", "."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TilesOf(*Drawn(c.layout)), c.tiles);
    }
}

class SceneLayout : public GameWorld {};

TEST_F(SceneLayout, EveryLevelsBoardFitsItsAreaWithTilesWhereTokensStandAndTheMaskAboveIt) {
    LoadGame();
    const auto* layout = Engine::FindObjectOfType<Game::GameLayout>();
    // The layout is dereferenced from here on, so the test has to stop if the scene has none.
    ASSERT_NE(layout, nullptr);
    const auto* mask = Find("Board Frame/Mask").GetComponent<Engine::SpriteMask>();
    const Engine::Vector3 centre = layout->gameObject().Position();
    for (const auto& level : manager->Levels()) {
        SCOPED_TRACE("level " + std::to_string(level->number));
        // The levels begin one after another in the same scene, so the counts and positions below
        // would also show anything left over from the level before.
        manager->Begin(level);
        const Game::BoardConfiguration& board = *level->board;
        // The rule for tiles is tested on its own in BoardTiles; here it only supplies the number
        // the scene must show.
        const std::vector<bool> resting = Game::GameLayout::TileCells(board);
        EXPECT_EQ(layout->TileCount(), std::count(resting.begin(), resting.end(), true));
        const auto& fit = layout->Current();
        EXPECT_NEAR(fit.origin.x + fit.cell * static_cast<float>(board.width - 1) / 2, centre.x, 1e-4);
        EXPECT_LE(fit.traySize.x, layout->areaSize.x + 1e-4);
        EXPECT_LE(fit.traySize.y, layout->areaSize.y + 1e-4);
        // The board object puts cell (0, 0) at the fitted origin.
        const Engine::Vector3 first = TheBoard().gameObject().TransformPoint({0, 0, 0});
        EXPECT_NEAR(first.x, fit.origin.x, 1e-4);
        EXPECT_NEAR(first.y, fit.origin.y, 1e-4);
        // The mask starts just above the board's top edge and reaches past the highest waiting row.
        const Engine::Vector3 maskCentre = mask->gameObject().Position();
        // The mask's position is its middle, so its edges lie half its height below and above.
        const float maskBottom = maskCentre.y - layout->maskHeight / 2;
        // Tokens are drawn only outside the mask. If it began below the top edge it would cut into
        // the top row, and too wide a gap would let waiting tokens show through, so the gap must
        // stay under a tenth of a cell.
        EXPECT_GT(maskBottom, fit.top);
        EXPECT_LT(maskBottom, fit.top + fit.cell * 0.1f);
        // Rows are counted from the middle of cell (0, 0): for a board 8 rows tall the mask must
        // reach beyond the middle of row 16.
        EXPECT_GT(maskCentre.y + layout->maskHeight / 2,
                  fit.origin.y + fit.cell * static_cast<float>(2 * board.height));
    }
}

TEST_F(SceneLayout, EveryTokenThatCameToRestStandsOnATile) {
    LoadGame();
    const auto kind = [](const char* name) {
        return Engine::Resources::Load<Game::Token>(std::string("Tokens/") + name);
    };
    // Top row first; the middle row is left empty, so the two rows above fall into it.
    const std::vector<std::vector<const char*>> rows{
        {"Red", "Blue", "Green", "Yellow"}, {"Blue", "Green", "Yellow", "Red"}, {}, {"Green", "Yellow", "Red", "Blue"}};
    auto board = std::make_shared<Game::BoardConfiguration>();
    board->width = 4;
    board->height = static_cast<int>(rows.size());
    for (const char* name : {"Red", "Blue", "Green", "Yellow"}) board->possibleTokens.push_back(kind(name));
    for (int y = 0; y < board->height; ++y)
        for (int x = 0; x < board->width; ++x) {
            // The same flip as in Drawn: y 1 reads entry 2, the empty one.
            const auto& row = rows[static_cast<std::size_t>(board->height - 1 - y)];
            Game::CellPosition cell;
            cell.position = {x, y};
            // An empty entry stands for a whole row without tokens and has no elements to index.
            if (!row.empty()) cell.token = kind(row[static_cast<std::size_t>(x)]);
            board->cells.push_back(cell);
        }
    auto level = std::make_shared<Game::Level>();
    level->number = 1;
    level->board = board;
    Tap("Interface/Start Panel/Card/Play Button");
    // Begin comes after the tap, so the level built here is the last one started and its board is
    // the one examined.
    manager->Begin(level);
    Seconds(1);
    WaitForRest();

    const Engine::GameObject& tiles = Find("Board Frame/Tiles");
    int resting = 0;
    for (const auto& token : TheBoard().Tokens()) {
        // Slots may be empty, and tokens at or above the board's height are still waiting over it;
        // neither has to stand on a tile.
        if (!token || token->Position().y >= board->height) continue;
        ++resting;
        const Engine::Vector3 at = token->gameObject().Position();
        bool onTile = false;
        for (int i = 0; i < tiles.ChildCount(); ++i) {
            const Engine::GameObject& tile = tiles.Child(i);
            const Engine::Vector3 t = tile.Position();
            // Only active tiles count. The match is by x and y within 0.01, so a difference in
            // depth does not matter.
            onTile = onTile || (tile.ActiveSelf() && std::abs(t.x - at.x) < 0.01f && std::abs(t.y - at.y) < 0.01f);
        }
        EXPECT_TRUE(onTile) << "the token in cell (" << token->Position().x << ", " << token->Position().y << ")";
    }
    // Three filled rows of four. The exact count also keeps the loop from passing because it
    // skipped every token.
    EXPECT_EQ(resting, 12);
}

TEST_F(SceneLayout, TheSameSeedDealsTheSameBoards) {
    const auto deal = [this] {
        // The seed is set before the game loads, so random choices made during loading repeat as
        // well. Dropping the pools next keeps the second deal from starting with views left by the
        // first.
        Engine::Random::InitState(1234);
        Quenlow::Utils::Pool<Game::TokenView>::Dispose();
        LoadGame();
        Tap("Interface/Start Panel/Card/Play Button");
        // Collecting a chain brings in replacements, so the comparison covers tokens dealt during
        // play and not just the opening board.
        PlayChain();
        WaitForRest();
        std::vector<std::string> kinds;
        // Each slot is read without a null check, so the board must be full once it has come to
        // rest.
        for (const auto& token : TheBoard().Tokens()) kinds.push_back(token->Config()->Path());
        return kinds;
    };
    const auto first = deal();
    const auto second = deal();
    // Two empty lists would be equal too, so the first deal must have produced something.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace GameUITest
