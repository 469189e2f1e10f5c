// The builder scene's set-up and the loading of boards into its grid, driven by taps.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/BoardBuilder/BuilderTesting.h"

namespace BuilderTest {
namespace {

using Engine::UI::RectTransform;

// A 540x960 screen shows the 1080x1920 canvas at half size.
constexpr float ScreenPerCanvas = 0.5f;

// A board of a given size with a few painted cells, as a record's text.
std::string BoardText(int width, int height, const std::string& cells = "") {
    // Splices `cells` in as it stands, so several cells must come already joined with commas; the
    // default leaves an empty array. `possibleTokens` names Red alone whatever kinds the cells
    // use.
    return "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
           ", \"possibleTokens\": [\"Tokens/Red\"], \"cells\": [" + cells + "]}";
}
// A null `kind` writes an unquoted JSON null, a cell that is listed but holds no token.
// Cell("Red", 1, 1) gives {"token": "Tokens/Red", "position": {"x": 1, "y": 1}}.
std::string Cell(const char* kind, int x, int y) {
    const std::string token = kind ? std::string("\"Tokens/") + kind + "\"" : "null";
    return "{\"token\": " + token + ", \"position\": {\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
           "}}";
}

// Looks at the grid's direct children only and asks for ActiveInHierarchy, so a child that is
// switched off, or whose grid is hidden, does not count.
int ActiveCells(const BoardBuilder& builder) {
    int count = 0;
    const Engine::GameObject& grid = builder.grid->gameObject();
    for (int i = 0; i < grid.ChildCount(); ++i) count += grid.Child(i).ActiveInHierarchy() ? 1 : 0;
    return count;
}

class SetUp : public BuilderScreen {};

// The boards are written before Open, so that the builder finds them while it sets up. Sorted as
// plain text, "Board 10" would come before "Board 2"; the expected order compares the numbers as
// numbers. Boards 1 and 2 are not written here and come with the fixture.
TEST_F(SetUp, ListsEveryBoardAndKindInTheLoadersOrderAndHidesTheTemplates) {
    WriteBoard("Board 10", BoardText(2, 2));
    WriteBoard("Board 9", BoardText(2, 2));
    Open();
    EXPECT_EQ(ListedBoards(), (std::vector<std::string>{"Board 1", "Board 2", "Board 9", "Board 10"}));
    std::vector<std::string> kinds;
    for (const auto& entry : builder->Palette()) {
        kinds.push_back(entry.cell->Name());
        // The picture of the kind's template, white until selected.
        EXPECT_EQ(IconOf(*entry.btn).sprite, PictureOf(entry.cell->Name())) << entry.cell->Name();
        EXPECT_EQ(entry.btn->TargetImage()->color, Engine::Color::White());
        // Each palette button must be a sibling of the template it was made from, at scale one, so
        // that it is laid out and sized as the template was.
        EXPECT_EQ(entry.btn->gameObject().Parent(), builder->selectCellButton->gameObject().Parent());
        EXPECT_EQ(entry.btn->gameObject().LocalScale(), Engine::Vector3::One());
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"Blue", "Green", "Red", "Stone"}));
    for (const auto& button : builder->BoardButtons())
        EXPECT_EQ(button->gameObject().Parent(), builder->boardButton->gameObject().Parent());
    // ActiveSelf rather than ActiveInHierarchy: each template has to be switched off itself, not
    // merely sit under a hidden parent.
    EXPECT_FALSE(builder->cellPrefab->gameObject().ActiveSelf());
    EXPECT_FALSE(builder->boardButton->gameObject().ActiveSelf());
    EXPECT_FALSE(builder->selectCellButton->gameObject().ActiveSelf());
    // Listing the boards loads none of them: until one is tapped there is no grid content and no
    // selected kind.
    EXPECT_FALSE(builder->HasBoard());
    EXPECT_EQ(ActiveCells(*builder), 0);
    EXPECT_FALSE(builder->SelectedCell().has_value());
}

// Highlight stands before Sprite among the children, so taking the first SpriteRenderer found
// would give the ring. The TokenView's "sprite" field is what points at the star, and both the
// palette and a painted cell have to follow it.
TEST_F(SetUp, AKindShowsTheTokensOwnPictureEvenWhenItsHighlightComesFirst) {
    content.Write("Prefabs/Tokens/Ringed.json", R"({"objects": [{"name": "Ringed",
      "components": [{"type": "TokenView", "fields": {"sprite": "Ringed/Root/Sprite",
                                                      "selectionSprite": "Ringed/Root/Highlight"}}],
      "children": [{"name": "Root", "children": [
        {"name": "Highlight", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Ring"}}]},
        {"name": "Sprite", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Star"}}]}]}]}]})");
    content.Write("Tokens/Ringed.json", R"({"prefab": "Prefabs/Tokens/Ringed"})");
    WriteBoard("Ringed", BoardText(1, 1, Cell("Ringed", 0, 0)));
    Open();
    const auto star = Engine::Resources::Load<Engine::Sprite>("Sprites/Star");
    EXPECT_EQ(IconOf(PaletteButton("Ringed")).sprite, star);
    ClickBoard("Ringed");
    EXPECT_EQ(builder->CellAt(0, 0).btn->TargetImage()->sprite, star);
}

TEST_F(SetUp, EmptyContentGivesAnEmptyScreenAndSaveSaysWhatIsMissing) {
    AssetsTest::TempDir bare;
    // The scene has to be installed under the new root before Open loads it. Boards and tokens are
    // left out, which makes both lists empty.
    InstallBuilderScene(bare.Path());
    Engine::Resources::SetRoot(bare.Path());
    Open();
    EXPECT_TRUE(builder->BoardButtons().empty());
    EXPECT_TRUE(builder->Palette().empty());
    TypeName("Fresh");
    ClickSave();
    EXPECT_EQ(Shown(), "Load a board first: there is no grid to save");
    // A refused save must leave nothing behind, not even the folder that boards are stored in.
    EXPECT_FALSE(fs::exists(bare / "Boards"));
    EXPECT_TRUE(log.Lines().size() >= 1);
}

// A second builder is added by code, beside the scene's own, with no reference set. After one
// frame it must have named all six missing references in a single error, and the calls that follow
// must return without throwing.
TEST_F(SetUp, ABuilderWithNothingWiredSaysSoAndIgnoresClicks) {
    Open();
    BoardBuilder& bare = Engine::GameObject::Create("Bare").AddComponent<BoardBuilder>();
    Frames(1);
    EXPECT_TRUE(Logged(Engine::LogLevel::Error,
                       "no cellPrefab, saveButton, boardButton, selectCellButton, "
                       "newBoardName, grid set on \"Bare\""));
    bare.LoadBoard("Board 1");
    EXPECT_EQ(bare.Message(), "The builder has no grid or cell to draw with");
    // There is no cell at (0, 0) or anywhere else in this builder, so the click has to be ignored
    // instead of reaching for one.
    bare.OnCellClick(0, 0);
    bare.SaveBoard();
    EXPECT_EQ(bare.Message(), "Load a board first: there is no grid to save");
}

class Loading : public BuilderScreen {};

TEST_F(Loading, AFiveByFourBoardGivesTwentyCellsAtMultiplesOfTheCellSize) {
    WriteBoard("Five by Four",
               BoardText(5, 4, Cell("Red", 0, 0) + "," + Cell("Blue", 4, 3) + "," + Cell(nullptr, 2, 1)));
    Open();
    // Read before the tap, because loading resizes the grid to fit the board.
    const float authoredWidth = RectTransform::RectOf(builder->grid->gameObject()).Width();
    ClickBoard("Five by Four");
    ASSERT_TRUE(builder->HasBoard());
    EXPECT_EQ(builder->width, 5);
    EXPECT_EQ(builder->height, 4);
    EXPECT_EQ(builder->newBoardName->Text(), "Five by Four");
    EXPECT_EQ(Shown(), "Loaded \"Five by Four\"");
    EXPECT_EQ(ActiveCells(*builder), 20);

    // The authored grid is square, so the longer side of the board sets the cell size: five
    // columns need more room than four rows. An authored width of 500 would give cells of 100 and
    // a fitted grid of 500x400.
    const float s = authoredWidth / 5;
    ASSERT_GT(s, 0);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y) {
            const Engine::GameObject& cell = builder->CellAt(x, y).btn->gameObject();
            EXPECT_EQ(cell.Parent(), &builder->grid->gameObject());
            EXPECT_EQ(cell.LocalScale(), Engine::Vector3::One());
            EXPECT_NEAR(cell.LocalPosition().x, s * x, 1e-3) << x << "," << y;
            EXPECT_NEAR(cell.LocalPosition().y, s * y, 1e-3) << x << "," << y;
            EXPECT_EQ(cell.LocalPosition().z, 0);
            EXPECT_EQ(RectTransform::RectOf(cell).Size(), (Engine::Vector2{s, s}));
        }
    // Placed from the grid's bottom left on screen too: the top right cell is where a tap finds it.
    const Engine::Vector2 gridSize = RectTransform::RectOf(builder->grid->gameObject()).Size();
    // ScreenCentre is in screen pixels while rect sizes are in canvas units, hence the factor. The
    // size is read after the load, so this is the corner of the fitted grid, 5s by 4s, and not of
    // the authored square.
    const Engine::Vector2 bottomLeft = ScreenCentre(builder->grid->gameObject()) - gridSize * 0.5f * ScreenPerCanvas;
    // The centre of cell (4, 3) lies 4 + 0.5 cells right of the corner and 3 + 0.5 above it. With
    // s = 100 that is (450, 350) on the canvas and (225, 175) pixels on screen.
    const Engine::Vector2 expected = bottomLeft + Engine::Vector2{4.5f * s, 3.5f * s} * ScreenPerCanvas;
    EXPECT_LT((ScreenCentre(builder->CellAt(4, 3).btn->gameObject()) - expected).Length(), 0.5f);

    const auto sprite = [&](int x, int y) { return builder->CellAt(x, y).btn->TargetImage()->sprite; };
    EXPECT_EQ(builder->CellAt(0, 0).token, PlayTest::Kind("Red"));
    EXPECT_EQ(builder->CellAt(4, 3).token, PlayTest::Kind("Blue"));
    // A cell listed with a null token and one not listed at all, such as (3, 3), must end up
    // alike: both show the empty sprite.
    EXPECT_EQ(builder->CellAt(2, 1).token, nullptr);
    EXPECT_EQ(sprite(0, 0), PictureOf("Red"));
    EXPECT_EQ(sprite(2, 1), builder->emptySprite);
    EXPECT_EQ(sprite(3, 3), builder->emptySprite);
}

TEST_F(Loading, ASecondBoardReplacesEveryCellOfTheFirst) {
    WriteBoard("Five by Four", BoardText(5, 4, Cell("Red", 1, 1)));
    WriteBoard("Two by Two", BoardText(2, 2));
    Open();
    ClickBoard("Five by Four");
    // Handles are kept because they turn false once their button is destroyed; plain references to
    // the old cells would dangle after the second load.
    std::vector<Engine::Handle<Engine::UI::Button>> first;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y) first.push_back(builder->CellAt(x, y).btn);

    ClickBoard("Two by Two");
    for (const auto& cell : first) EXPECT_FALSE(cell) << "a cell of the first board is left";
    EXPECT_EQ(builder->width, 2);
    EXPECT_EQ(builder->height, 2);
    EXPECT_EQ(ActiveCells(*builder), 4);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"..", ".."}));
    EXPECT_EQ(builder->newBoardName->Text(), "Two by Two");
    // Column 2 existed on the first board, but a width of 2 allows only 0 and 1. The bounds must
    // therefore follow the new board.
    EXPECT_THROW(builder->CellAt(2, 0), std::out_of_range);
}

TEST_F(Loading, TheGridFitsEachBoardCentredOnItsAuthoredPlace) {
    WriteBoard("Tower", BoardText(3, 6));
    WriteBoard("Wide", BoardText(6, 2));
    Open();
    const Engine::GameObject& grid = builder->grid->gameObject();
    // A copy of the rect, taken before any load, since each load changes the grid's own size.
    const Engine::UI::Rect authored = RectTransform::RectOf(grid);
    const Engine::Vector2 centre = ScreenCentre(grid);
    ASSERT_EQ(authored.Width(), authored.Height()) << "a square grid, as authored";

    ClickBoard("Tower");
    // Six rows decide the size here. If the authored side were 600, a cell would be 100 and the
    // grid 300x600, still around the same centre.
    const float tall = authored.Height() / 6;
    EXPECT_NEAR(RectTransform::RectOf(builder->CellAt(0, 0).btn->gameObject()).Width(), tall, 1e-3);
    EXPECT_NEAR(RectTransform::RectOf(grid).Width(), 3 * tall, 1e-3);
    EXPECT_NEAR(RectTransform::RectOf(grid).Height(), authored.Height(), 1e-3);
    EXPECT_LT((ScreenCentre(grid) - centre).Length(), 0.01f);
    ClickCell(2, 5);  // the top right cell is inside the board's backdrop, not under the palette

    // Loading Wide after Tower shows that each fit starts from the authored size. Measured from
    // the Tower's grid, which is half as wide, the cells would come out half as large.
    ClickBoard("Wide");
    const float wide = authored.Width() / 6;
    EXPECT_NEAR(RectTransform::RectOf(builder->CellAt(5, 1).btn->gameObject()).Width(), wide, 1e-3);
    EXPECT_NEAR(RectTransform::RectOf(grid).Width(), authored.Width(), 1e-3);
    EXPECT_NEAR(RectTransform::RectOf(grid).Height(), 2 * wide, 1e-3);
    EXPECT_LT((ScreenCentre(grid) - centre).Length(), 0.01f);
    EXPECT_NEAR(builder->CellAt(5, 1).btn->gameObject().LocalPosition().y, wide, 1e-3);
}

// On a 2x2 board the valid indices are 0 and 1, so (2, 0) and (0, 2) are one step too far and (-1,
// 0) is below the range. A good cell is listed last to show that loading goes on after a stray
// one.
TEST_F(Loading, CellsOutsideTheBoardsSizeAreSkippedWithAMessage) {
    WriteBoard("Stray", BoardText(2, 2,
                                  Cell("Red", 1, 1) + "," + Cell("Blue", 2, 0) + "," + Cell("Blue", 0, 2) + "," +
                                      Cell("Green", -1, 0) + "," + Cell("Green", 0, 0)));
    Open();
    ClickBoard("Stray");
    ASSERT_TRUE(builder->HasBoard());
    // Painted gives the top row first: Red at (1, 1) is the second letter of the first string,
    // Green at (0, 0) the first letter of the second.
    EXPECT_EQ(Painted(), (std::vector<std::string>{".R", "G."}));
    EXPECT_EQ(Shown(), "Skipped 3 cells outside 2x2; a save drops them");
    EXPECT_TRUE(Logged(Engine::LogLevel::Warning, "(2, 0), (0, 2), (-1, 0)"));
}

// `name` ends up in the test's name, while width and height are what gets written to the record.
struct BadSize {
    const char* name;
    int width;
    int height;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadSize. A failure then prints "33x2" instead of raw bytes.
void PrintTo(const BadSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

class UnloadableSizes : public BuilderScreen, public ::testing::WithParamInterface<BadSize> {};

// The bad board still has a button to tap, as its size is judged only on loading. That check must
// come before anything of the shown board is touched: size, cells and name field all stay those of
// "Good".
TEST_P(UnloadableSizes, LeaveTheShownBoardAsItWas) {
    const BadSize& bad = GetParam();
    WriteBoard("Good", BoardText(2, 2, Cell("Red", 0, 0)));
    WriteBoard("Bad", BoardText(bad.width, bad.height));
    Open();
    ClickBoard("Good");
    ClickBoard("Bad");
    EXPECT_EQ(builder->width, 2);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"..", "R."}));
    EXPECT_EQ(builder->newBoardName->Text(), "Good");
    EXPECT_EQ(Shown(), "\"Bad\" is " + std::to_string(bad.width) + "x" + std::to_string(bad.height) +
                           ": a side must be 1 to 32");
}

// The sizes fall on both sides of the range 1 to 32: 0 and -2 below it, 33 just above and 1000000
// far above, where making the cells first would mean two million of them. Test names may hold only
// letters, digits and underscores, and must differ.
INSTANTIATE_TEST_SUITE_P(Sizes, UnloadableSizes,
                         ::testing::Values(BadSize{"NoColumns", 0, 3}, BadSize{"NoRows", 3, 0},
                                           BadSize{"Negative", -2, 2}, BadSize{"TooWide", 33, 2},
                                           BadSize{"TooTall", 2, 1000000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loading, ABoardThatIsNotStoredIsReportedAndTheGridStays) {
    WriteBoard("Good", BoardText(2, 2, Cell("Red", 0, 0)));
    Open();
    ClickBoard("Good");
    // These names have no button, so LoadBoard is called directly. The second is a path that leads
    // back to the stored "Good", yet it must count as unknown, because a board is asked for by
    // name and not by path.
    for (const char* name : {"Nowhere", "../Boards/Good", ""}) {
        builder->LoadBoard(name);
        EXPECT_EQ(Shown(), "There is no board \"" + std::string(name) + "\"");
        EXPECT_EQ(Painted(), (std::vector<std::string>{"..", "R."}));
    }
}

}  // namespace
}  // namespace BuilderTest
