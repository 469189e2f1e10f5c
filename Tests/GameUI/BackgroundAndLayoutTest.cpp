// The scrolling background and the fit of the camera and of every level's board.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Assets/Material.h"
#include "Scripts/Game/MaterialOffsetAnimation.h"
#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

class Scrolling : public ::testing::Test {
protected:
    Game::MaterialOffsetAnimation& Scroller(float speed) {
        auto& scroller = Engine::GameObject::Create("Background").AddComponent<Game::MaterialOffsetAnimation>();
        scroller.speed = speed;
        scroller.material = material;
        return scroller;
    }
    Engine::Vector2 Offset() const { return material->GetTextureOffset("_MainTex"); }

    Engine::World world;
    std::shared_ptr<Engine::Material> material = std::make_shared<Engine::Material>();
};

TEST_F(Scrolling, SlidesByTheSpeedInEitherDirectionAndNeverVertically) {
    const struct {
        float speed;
        float perFrame;
    } cases[] = {{0.5f, 0.05f}, {-0.5f, -0.05f}, {0, 0}};
    for (const auto& c : cases) {
        material->SetTextureOffset("_MainTex", {0, 0});
        Game::MaterialOffsetAnimation& scroller = Scroller(c.speed);
        for (int frame = 1; frame <= 3; ++frame) {
            world.Step(0.1);
            EXPECT_NEAR(Offset().x, c.perFrame * static_cast<float>(frame), 1e-6) << "speed " << c.speed;
            EXPECT_EQ(Offset().y, 0);
        }
        EXPECT_NEAR(scroller.Offset(), std::abs(c.perFrame) * 3, 1e-6);
        Engine::GameObject::Destroy(scroller.gameObject());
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
        EXPECT_NEAR(scroller.Offset(), 999.9f, 1e-2);
        world.Step(0.3);
        EXPECT_EQ(scroller.Offset(), 0);
        EXPECT_EQ(Offset().x, 0);
        world.Step(0.3);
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
    } cases[] = {{5, 5, 1.15f}, {6, 6, 1.15f}, {7, 7, (7.6f - 0.5f) / 7}, {8, 8, (7.6f - 0.5f) / 8},
                 {6, 8, (7.6f - 0.5f) / 8}, {8, 5, (8.6f - 0.5f) / 8}};
    for (const auto& c : cases) {
        const auto fit = Game::GameLayout::Compute(c.columns, c.rows, {1, -2}, area, 1.15f, 0.25f);
        EXPECT_NEAR(fit.cell, c.cell, 1e-5) << c.columns << "x" << c.rows;
        // Centred: the middle of the cells is the area's centre.
        EXPECT_NEAR(fit.origin.x + fit.cell * static_cast<float>(c.columns - 1) / 2, 1, 1e-5);
        EXPECT_NEAR(fit.origin.y + fit.cell * static_cast<float>(c.rows - 1) / 2, -2, 1e-5);
        EXPECT_NEAR(fit.top, -2 + fit.cell * static_cast<float>(c.rows) / 2, 1e-5);
        EXPECT_LE(fit.traySize.x, area.x + 1e-4);
        EXPECT_LE(fit.traySize.y, area.y + 1e-4);
    }
}

TEST(BoardFit, TheCameraWidensOnANarrowScreenOnly) {
    EXPECT_FLOAT_EQ(Game::GameLayout::OrthographicSizeFor(8, 9, 9.0f / 16), 8);
    EXPECT_FLOAT_EQ(Game::GameLayout::OrthographicSizeFor(8, 9, 3.0f / 4), 8);
    // 9:19.5 would show only 7.4 across at 8.
    EXPECT_NEAR(Game::GameLayout::OrthographicSizeFor(8, 9, 9.0f / 19.5f), 9.75f, 1e-4);
}

class SceneLayout : public GameWorld {};

TEST_F(SceneLayout, EveryLevelsBoardFitsItsAreaWithTilesWhereTokensStandAndTheMaskAboveIt) {
    LoadGame();
    const auto* layout = Engine::FindObjectOfType<Game::GameLayout>();
    ASSERT_NE(layout, nullptr);
    const auto* mask = Find("Board Frame/Mask").GetComponent<Engine::SpriteMask>();
    const Engine::Vector3 centre = layout->gameObject().Position();
    for (const auto& level : manager->Levels()) {
        SCOPED_TRACE("level " + std::to_string(level->number));
        manager->Begin(level);
        const Game::BoardConfiguration& board = *level->board;
        int tokens = 0;
        for (const auto& cell : board.cells) tokens += cell.token && cell.position.y < board.height ? 1 : 0;
        EXPECT_EQ(layout->TileCount(), tokens);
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
        const float maskBottom = maskCentre.y - layout->maskHeight / 2;
        EXPECT_GT(maskBottom, fit.top);
        EXPECT_LT(maskBottom, fit.top + fit.cell * 0.1f);
        EXPECT_GT(maskCentre.y + layout->maskHeight / 2, fit.origin.y + fit.cell * static_cast<float>(2 * board.height));
    }
}

TEST_F(SceneLayout, TheSameSeedDealsTheSameBoards) {
    const auto deal = [this] {
        Engine::Random::InitState(1234);
        Quenlow::Utils::Pool<Game::TokenView>::Dispose();
        LoadGame();
        Tap("Interface/Start Panel/Card/Play Button");
        PlayChain();
        WaitForRest();
        std::vector<std::string> kinds;
        for (const auto& token : TheBoard().Tokens()) kinds.push_back(token->Config()->Path());
        return kinds;
    };
    const auto first = deal();
    const auto second = deal();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace GameUITest
