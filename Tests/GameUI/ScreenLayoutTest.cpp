// The game on screens of every shape: where the picture, the board's cells and the banner go, the
// background behind all of it, and tiles under every cell a token can rest in. Each size leaves
// its frame as layout-<w>x<h>.png in the test's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "MobileAds/AdPresenter.h"
#include "Scripts/Game/ScreenFit.h"
#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

using Game::ScreenFit::Rect;

// Loads the game at five window sizes, turns the picture, the shown cell tiles and the background
// from world units into window pixels through the main camera, and checks them against the window
// and the banner strip. A second test turns a level in play to landscape and back and compares its
// measurements before and after. A third calls Compute directly, with no scene, over more extreme
// shapes. The fixture's rectangle helpers read the layout that the test looks up after loading, so
// they can only be called from then on.
struct ScreenCase {
    int width, height;
    Game::ScreenFit::Arrangement arrangement;
};

// Rounds to whole pixels, so two edges that read as equal in a failure message can still differ by
// a fraction: 10.4 and 9.6 both print as 10.
std::string Describe(const Rect& r) {
    return fmt::format("({0:.0f},{1:.0f})-({2:.0f},{3:.0f})", r.min.x, r.min.y, r.max.x, r.max.y);
}

class ScreenLayout : public GameWorld, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so the window already has the
    // case's size when the world is created.
    ScreenLayout() : GameWorld(GetParam().width, GetParam().height) {}

    // Projects two opposite corners at z = 0, then sorts each axis, so that min stays below max
    // whichever way the screen axes run. There must be a main camera, since its pointer is used at
    // once.
    static Rect OnScreen(Engine::Vector2 worldMin, Engine::Vector2 worldMax) {
        const Engine::Camera& camera = *Engine::Camera::Main();
        const Engine::Vector3 a = camera.WorldToScreenPoint({worldMin.x, worldMin.y, 0});
        const Engine::Vector3 b = camera.WorldToScreenPoint({worldMax.x, worldMax.y, 0});
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }
    // Every cell tile shown, on the screen.
    std::vector<Rect> Cells() const {
        const auto& fit = layout->Current();
        std::vector<Rect> cells;
        const Engine::GameObject& tiles = Find("Board Frame/Tiles");
        for (int i = 0; i < tiles.ChildCount(); ++i) {
            const Engine::GameObject& tile = tiles.Child(i);
            // Inactive tiles are passed over, so the result can be shorter than the child count,
            // or empty.
            if (!tile.ActiveSelf()) continue;
            const Engine::Vector3 at = tile.Position();
            // The tile's position is taken as the cell's centre and the side comes from the fit: a
            // tile at x = 1.0 with a cell of 0.8 spans 0.6 to 1.4.
            cells.push_back(
                OnScreen({at.x - fit.cell / 2, at.y - fit.cell / 2}, {at.x + fit.cell / 2, at.y + fit.cell / 2}));
        }
        return cells;
    }
    // The place comes from the card in the scene but the size from the layout's pictureSize, in
    // world units.
    Rect Picture() const {
        const Engine::Vector3 at = Find("Picture Card").Position();
        const Engine::Vector2 half = layout->pictureSize * 0.5f;
        return OnScreen({at.x - half.x, at.y - half.y}, {at.x + half.x, at.y + half.y});
    }
    Rect Background() const {
        const Engine::GameObject& object = Find("Background");
        const Engine::Vector3 at = object.Position();
        const Engine::Vector3 scale = object.LocalScale();
        // The background's extent is its scale times the size of one tile: a scale of 3 with a
        // tile of 4 covers 12 units, 6 on each side of the centre.
        const float tile = layout->backgroundTile;
        return OnScreen({at.x - scale.x * tile / 2, at.y - scale.y * tile / 2},
                        {at.x + scale.x * tile / 2, at.y + scale.y * tile / 2});
    }

    // Null until the test sets it after LoadGame; Cells, Picture and Background use it without a
    // check.
    const Game::GameLayout* layout = nullptr;
};

TEST_P(ScreenLayout, PictureCellsAndBannerNeverOverlapAndTheBackgroundCoversTheWindow) {
    const ScreenCase screen = GetParam();
    LoadGame();
    layout = Engine::FindObjectOfType<Game::GameLayout>();
    ASSERT_NE(layout, nullptr);
    Tap("Interface/Start Panel/Card/Play Button");
    // Play has to start and come to rest before anything is measured, or the rectangles would
    // belong to a passing frame.
    Seconds(1.5);
    WaitForRest();
    EXPECT_EQ(layout->Screen().arrangement, screen.arrangement);

    const Rect window{{0, 0}, {static_cast<float>(screen.width), static_cast<float>(screen.height)}};
    // The strip is computed for this window size, not measured from a banner on the screen.
    const MobileAds::ScreenRect strip =
        MobileAds::AdLayout::Banner(MobileAds::AdPosition::Bottom, screen.width, screen.height);
    const Rect banner{{strip.x, strip.y}, {strip.x + strip.width, strip.y + strip.height}};
    const Rect picture = Picture();
    // Half a pixel of slack on each side absorbs rounding: in a 360 wide window a right edge at
    // 360.4 passes and one at 360.6 fails.
    const auto inside = [&](const Rect& r) {
        return r.min.x >= window.min.x - 0.5f && r.min.y >= window.min.y - 0.5f && r.max.x <= window.max.x + 0.5f &&
               r.max.y <= window.max.y + 0.5f;
    };
    EXPECT_TRUE(inside(picture)) << Describe(picture);
    EXPECT_FALSE(picture.Overlaps(banner)) << Describe(picture) << " " << Describe(banner);
    const std::vector<Rect> cells = Cells();
    // An empty list would skip every check in the loop, and front() below needs at least one
    // element.
    ASSERT_FALSE(cells.empty());
    Rect board = cells.front();
    for (const Rect& cell : cells) {
        // Grows the box around the cells seen so far. It is only reported; the checks are made
        // cell by cell, so a failure names the cell at fault.
        board = {{std::min(board.min.x, cell.min.x), std::min(board.min.y, cell.min.y)},
                 {std::max(board.max.x, cell.max.x), std::max(board.max.y, cell.max.y)}};
        EXPECT_TRUE(inside(cell)) << Describe(cell);
        EXPECT_FALSE(cell.Overlaps(picture)) << Describe(cell) << " " << Describe(picture);
        EXPECT_FALSE(cell.Overlaps(banner)) << Describe(cell) << " " << Describe(banner);
    }
    const Rect background = Background();
    // No slack here: the background may reach past the window but must not fall short, so a left
    // edge at -0.1 passes and one at 0.1 fails.
    EXPECT_LE(background.min.x, window.min.x);
    EXPECT_LE(background.min.y, window.min.y);
    EXPECT_GE(background.max.x, window.max.x);
    EXPECT_GE(background.max.y, window.max.y);
    RecordProperty("Picture", Describe(picture));
    RecordProperty("Cells", Describe(board));
    RecordProperty("Banner", Describe(banner));
    std::cout << fmt::format("{0}x{1}: picture {2}, cells {3}, banner {4}\n", screen.width, screen.height,
                             Describe(picture), Describe(board), Describe(banner));
    Screenshot(fmt::format("layout-{0}x{1}.png", screen.width, screen.height));
}

using Game::ScreenFit::Arrangement;
// The last argument names each case by its size, such as 360x640. GoogleTest wants these names
// unique and made of letters, digits or underscores, so two cases of one size would clash.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout,
                         ::testing::Values(ScreenCase{360, 640, Arrangement::Stacked},
                                           ScreenCase{540, 960, Arrangement::Stacked},
                                           ScreenCase{1080, 1920, Arrangement::Stacked},
                                           ScreenCase{960, 600, Arrangement::SideBySide},
                                           ScreenCase{1920, 1080, Arrangement::SideBySide}),
                         [](const auto& info) { return fmt::format("{0}x{1}", info.param.width, info.param.height); });

class TurnedWindow : public GameWorld {};

TEST_F(TurnedWindow, TurningToLandscapeAndBackRefitsTheLevelInPlayAndLeavesNothingBehind) {
    LoadGame();
    Tap("Interface/Start Panel/Card/Play Button");
    Seconds(1);
    WaitForRest();
    const auto* layout = Engine::FindObjectOfType<Game::GameLayout>();
    ASSERT_NE(layout, nullptr);
    // Reads the scene afresh at each call and returns seven values in a fixed order: cell x and y,
    // picture x and y, background scale x and y, camera size. The checks below go by these
    // indices, so a new value belongs at the end.
    const auto snapshot = [&] {
        const Engine::Vector3 cell = TheBoard().gameObject().TransformPoint({0, 0, 0});
        const Engine::Vector3 picture = manager->CurrentLevelView()->gameObject().Position();
        const Engine::Vector3 background = Find("Background").LocalScale();
        return std::vector<float>{
            cell.x, cell.y, picture.x, picture.y, background.x, background.y, Engine::Camera::Main()->orthographicSize};
    };
    const std::vector<float> upright = snapshot();

    Engine::Screen::SetSize(1920, 1080);
    // One frame is all the layout gets to notice the new size and refit.
    Frames(1);
    EXPECT_EQ(layout->Screen().arrangement, Game::ScreenFit::Arrangement::SideBySide);
    const Engine::Vector3 cell = TheBoard().gameObject().TransformPoint({0, 0, 0});
    // The board's local zero point must land on the origin of the new fit, which shows that the
    // board itself moved and not just the computed numbers.
    EXPECT_NEAR(cell.x, layout->Current().origin.x, 1e-4);
    EXPECT_NEAR(cell.y, layout->Current().origin.y, 1e-4);
    const Engine::Vector3 picture = manager->CurrentLevelView()->gameObject().Position();
    EXPECT_NEAR(picture.x, layout->Screen().pictureCentre.x, 1e-4);
    EXPECT_LT(picture.x, cell.x);  // beside the board, on its left
    // Index 4 is the background's x scale from the upright snapshot.
    EXPECT_GT(Find("Background").LocalScale().x, upright[4]);

    Engine::Screen::SetSize(540, 960);
    Frames(1);
    EXPECT_EQ(layout->Screen().arrangement, Game::ScreenFit::Arrangement::Stacked);
    const std::vector<float> back = snapshot();
    // Refitting must start from fixed values and not from the last result, or a turn there and
    // back would drift. The streamed index tells which of the seven values is off.
    for (std::size_t i = 0; i < upright.size(); ++i) EXPECT_NEAR(back[i], upright[i], 1e-4) << i;
}

TEST(ScreenFit, TheTallFrameIsTheAuthoredOneAndWideWindowsPutThePictureBesideTheBoard) {
    const Game::ScreenFit::Content content;
    const auto tall = Game::ScreenFit::Compute({540, 960}, 75, content);
    EXPECT_EQ(tall.arrangement, Arrangement::Stacked);
    EXPECT_FLOAT_EQ(tall.orthographicSize, 8);
    EXPECT_FLOAT_EQ(tall.camera.y, 0);
    EXPECT_NEAR(tall.pictureCentre.y, 4.25f, 1e-5);
    EXPECT_NEAR(tall.boardCentre.y, -2.8f, 1e-5);
    // Any shape between a tall phone and a wide desktop: the content inside the view, clear of
    // the banner, and the picture and the board apart.
    for (const Engine::Vector2 screen :
         {Engine::Vector2{360, 780}, {768, 1024}, {1000, 1000}, {1024, 768}, {2560, 1080}, {600, 2000}, {3000, 600}}) {
        // The banner keeps its height in pixels on every shape, so it takes 90 of 600 (15%) from
        // the lowest window but 90 of 2000 (4.5%) from the tallest.
        const float banner = 90;
        const auto fit = Game::ScreenFit::Compute(screen, banner, content);
        SCOPED_TRACE(fmt::format("{0}x{1}", screen.x, screen.y));
        const Rect view = fit.View();
        // Turns the banner's pixels into world units above the view's lower edge: at 45 pixels per
        // unit, 90 pixels are 2 units, so a view starting at -8 has its banner end at -6.
        const float bannerTop = view.min.y + banner / fit.pixelsPerUnit;
        const Rect picture{fit.pictureCentre - content.picture * 0.5f, fit.pictureCentre + content.picture * 0.5f};
        const Rect board{fit.boardCentre - content.board * 0.5f, fit.boardCentre + content.board * 0.5f};
        EXPECT_FALSE(picture.Overlaps(board));
        for (const Rect& r : {picture, board}) {
            EXPECT_GE(r.min.y, bannerTop - 1e-3f);
            EXPECT_GE(r.min.x, view.min.x - 1e-3f);
            EXPECT_LE(r.max.x, view.max.x + 1e-3f);
            EXPECT_LE(r.max.y + (&r == &picture ? content.title : 0), view.max.y + 1e-3f);
        }
    }
}

}  // namespace
}  // namespace GameUITest
