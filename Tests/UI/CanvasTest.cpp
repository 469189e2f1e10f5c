// The canvas: scaling to the screen, rectangles from anchors and pivots, and what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Engine/Render/DrawList.h"
#include "Engine/Render/FrameBuilder.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextInput.h"
#include "Engine/UI/TextMetrics.h"
#include "Tests/Support/AllocationCount.h"
#include "Tests/UI/UITesting.h"

namespace UITest {
namespace {

// Checks each axis by itself, so a failure names the one that is off. Callers whose expected
// values are rounded literals, such as 3413.33, pass a wider tolerance than the default.
void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// One screen and the canvas it should give. `scale` is screen pixels per canvas unit and `size` is
// in canvas units, so size times scale gives back the screen: 3413.33 x 0.5625 = 1920.
struct Scaling {
    const char* name;
    int width, height;
    CanvasScaleMode mode;
    float scale;
    Vector2 size;
};

class CanvasScaling : public Screen, public ::testing::WithParamInterface<Scaling> {};

TEST_P(CanvasScaling, ScalesTheReferenceResolutionToTheScreen) {
    const Scaling& s = GetParam();
    // Nothing tells the canvas about the new size or mode, and no step runs in between: the values
    // read below must already follow both.
    Engine::Screen::SetSize(s.width, s.height);
    canvas->scaleMode = s.mode;
    EXPECT_NEAR(canvas->ScaleFactor(), s.scale, 1e-5f);
    ExpectNear(canvas->Size(), s.size, 0.05f);
    // The canvas's own rectangle must agree with Size(). Its max corner equals the full size,
    // which puts the origin at the bottom left corner and not at the centre.
    ExpectNear(RectTransform::RectOf(CanvasObject()).max, s.size, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaling,
    ::testing::Values(
        Scaling{"Reference", 1080, 1920, CanvasScaleMode::Expand, 1, {1080, 1920}},
        Scaling{"HalfSize", 540, 960, CanvasScaleMode::Expand, 0.5f, {1080, 1920}},
        Scaling{"TallPhoneGetsMoreHeight", 1080, 2340, CanvasScaleMode::Expand, 1, {1080, 2340}},
        Scaling{"WideWindowGetsMoreWidth", 1920, 1080, CanvasScaleMode::Expand, 0.5625f, {3413.33f, 1920}},
        Scaling{"MatchWidthOnAWideWindow", 1920, 1080, CanvasScaleMode::MatchWidth, 1.7777778f, {1080, 607.5f}},
        Scaling{"MatchHeightOnATallPhone", 1080, 2340, CanvasScaleMode::MatchHeight, 1.21875f, {886.15f, 1920}}),
    [](const ::testing::TestParamInfo<Scaling>& info) { return std::string(info.param.name); });

TEST_F(Screen, AnchorsPivotsAndSizesPlaceRectangles) {
    // Pinned to the top right corner, 40 units in from it.
    GameObject& badge = Widget(CanvasObject(), "Badge", {-40, -40}, {200, 100}, {1, 1}, {1, 1});
    // GetRect() is relative to the widget's own pivot, so the offset of -40 does not show in it.
    // With the pivot at the top right, the whole 200x100 lies at negative coordinates.
    EXPECT_EQ(badge.GetComponent<RectTransform>()->GetRect(), (Rect{{-200, -100}, {0, 0}}));
    // Stretched along the bottom edge, inset 50 on each side.
    GameObject& strip = Widget(CanvasObject(), "Strip", {0, 0}, {-100, 150}, {0, 0}, {0.5f, 0});
    auto& stripRect = *strip.GetComponent<RectTransform>();
    // Once the anchors differ on an axis, the size there is added to the span between them: 1080 -
    // 100 = 980 wide, which the pivot at 0.5 splits into -490 and 490. The anchors still coincide
    // vertically, so 150 stays a plain height.
    stripRect.anchorMax = {1, 0};
    EXPECT_EQ(stripRect.GetRect(), (Rect{{-490, 0}, {490, 150}}));
    // An object with no RectTransform fills its parent.
    GameObject& filler = strip.AddChild("Filler");
    // The filler has the strip's 980x150, but measured about its own centre, hence -75 to 75 where
    // the strip itself runs from 0 to 150.
    EXPECT_EQ(RectTransform::RectOf(filler), (Rect{{-490, -75}, {490, 75}}));
    // A rectangle follows its canvas when the window changes shape.
    Engine::Screen::SetSize(540, 1170);
    // The window is taller but still 540 pixels wide, so the canvas keeps its 1080 units and the
    // strip its 1080 - 100. The rectangle is worked out anew when asked for, with no step needed.
    EXPECT_EQ(stripRect.GetRect().Width(), 980);
}

TEST_F(Screen, AGridOfCellsTakesItsSizeFromTheGridWidth) {
    // As the board builder lays out a 5x4 board: cells pinned to the grid's bottom left corner.
    GameObject& grid = Widget(CanvasObject(), "Grid", {0, -100}, {900, 720});
    // The cell size comes from the width alone: 900 / 5 = 180. Four rows of 180 are exactly the
    // grid's height of 720, so the cells stay square and fill it.
    const float s = grid.GetComponent<RectTransform>()->GetRect().Width() / 5;
    EXPECT_FLOAT_EQ(s, 180);
    GameObject& cell = Widget(grid, "Cell", {4 * s, 3 * s}, {s, s}, {0, 0}, {0, 0});
    cell.AddComponent<Image>().catchesPointer = true;
    // The grid's bottom left corner is at canvas (90, 500); the cell at column 4, row 3 starts at
    // (4s, 3s) from it.
    const Vector2 centre = {540 - 450 + 4 * s + s / 2, 960 - 100 - 360 + 3 * s + s / 2};
    EXPECT_EQ(Canvas::WidgetAt(OnScreen(centre)), cell.GetComponent<Image>());
    // One cell further right is x = 1080, past the grid's right edge at 990. The grid has no image
    // of its own that could be hit there either.
    EXPECT_EQ(Canvas::WidgetAt(OnScreen(centre + Vector2{s, 0})), nullptr);
}

TEST_F(Screen, ScaleAndRotationApplyAboutThePivot) {
    GameObject& panel = Widget(CanvasObject(), "Panel", {0, 0}, {400, 200});
    Image& image = panel.AddComponent<Image>();
    const Vector2 centre{540, 960};
    panel.SetLocalScale({1.3f, 1.3f, 1});
    // The probe lies 255 from the centre. Unscaled, the panel ends at 200; scaled by 1.3 it ends
    // at 260, so only a hit test that applies the scale finds it.
    EXPECT_EQ(Canvas::WidgetAt(OnScreen(centre + Vector2{255, 0})), &image) << "1.3 x 200 reaches past 255";
    panel.SetLocalScale({1, 1, 1});
    EXPECT_EQ(Canvas::WidgetAt(OnScreen(centre + Vector2{255, 0})), nullptr);
    // After a quarter turn the half width of 200 points up and the half height of 100 points
    // sideways. So 190 above the centre is inside and 190 to the side is outside, the reverse of
    // the unturned panel.
    panel.SetLocalRotation(90);
    EXPECT_EQ(Canvas::WidgetAt(OnScreen(centre + Vector2{0, 190})), &image) << "turned upright";
    EXPECT_EQ(Canvas::WidgetAt(OnScreen(centre + Vector2{190, 0})), nullptr);
}

// The frame's draw list, as the renderer would get it for this screen.
class CanvasDrawing : public Screen {
protected:
    // Builds into the `list` member and returns a reference to it. A later call refills the same
    // list, so references and commands taken from an earlier frame must not be relied on after it.
    const DrawList& Frame() {
        builder.Build({540, 960}, list);
        return list;
    }
    // The target-pixel box of the command's vertices.
    Rect Box(const DrawCommand& command) const {
        // Starts inside out, so that the first vertex sets all four sides. A command without
        // indices would leave it that way, which is why the tests check the command count first.
        Rect box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (std::uint32_t i = 0; i < command.indexCount; ++i) {
            const Vector2 p =
                list.Vertices()[static_cast<std::size_t>(list.Indices()[command.firstIndex + i])].position;
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
        return box;
    }
    // Follows the first index instead of taking vertex 0, because a command's vertices need not
    // start the list. The command must have at least one index.
    Color FirstColor(const DrawCommand& command) const {
        return list.Vertices()[static_cast<std::size_t>(list.Indices()[command.firstIndex])].color;
    }

    FrameBuilder builder;
    DrawList list;
};

TEST_F(CanvasDrawing, ImagesDrawInTargetPixelsAtThePanelsOpacity) {
    GameObject& panelObject = Widget(CanvasObject(), "Panel", {0, 0}, {800, 600});
    // The panel sits on the same object as the image it fades: its opacity covers its own object
    // as well as the children.
    panelObject.AddComponent<Panel>().alpha = 0.5f;
    panelObject.AddComponent<Image>().color = {1, 0, 0, 0.8f};
    GameObject& inner = Widget(panelObject, "Inner", {0, 0}, {200, 100});
    inner.AddComponent<Panel>().alpha = 0.5f;
    inner.AddComponent<Image>().color = {0, 0, 1, 1};

    const DrawList& frame = Frame();
    ASSERT_EQ(frame.Commands().size(), 1u) << "two solid polygons in a row share one command";
    const DrawCommand& both = frame.Commands()[0];
    // Two rectangles of two triangles each, 2 x 6 indices. The panel's come first, so index 6
    // below is the first one of the inner image.
    EXPECT_EQ(both.indexCount, 12u);
    // Target pixels, y down: the panel is 400x300 pixels round the screen's centre.
    const Rect box = Box(both);
    // 800x600 units at scale 0.5 are 400x300 pixels round (270, 480), which gives 70 to 470 and
    // 330 to 630. The inner image lies wholly inside, so the box of the shared command is the
    // panel's own.
    ExpectNear(box.min, {70, 330});
    ExpectNear(box.max, {470, 630});
    const Color panel = FirstColor(both);
    // 0.8 x 0.5 = 0.4. Red stays at 1: the opacity goes into alpha only, and the colour is not
    // multiplied by it.
    EXPECT_FLOAT_EQ(panel.a, 0.4f);
    EXPECT_FLOAT_EQ(panel.r, 1);
    // The inner image is opaque, so its alpha is the two panels alone: 1 x 0.5 x 0.5 = 0.25.
    const Color innerColor = frame.Vertices()[static_cast<std::size_t>(frame.Indices()[6])].color;
    EXPECT_FLOAT_EQ(innerColor.a, 0.25f) << "panels inside panels multiply";
}

TEST_F(CanvasDrawing, SiblingsDrawInOrderAndTransparentOrInactiveBranchesDrawNothing) {
    GameObject& back = Widget(CanvasObject(), "Back", {-100, 0}, {100, 100});
    back.AddComponent<Image>().color = {1, 0, 0, 1};
    GameObject& front = Widget(CanvasObject(), "Front", {100, 0}, {100, 100});
    front.AddComponent<Image>().color = {0, 1, 0, 1};
    GameObject& hidden = Widget(CanvasObject(), "Hidden", {0, 300}, {100, 100});
    hidden.AddComponent<Panel>().alpha = 0;
    // The child is opaque itself and has no panel, so only its parent's zero opacity can keep it
    // out of the list.
    Widget(hidden, "Child", {0, 0}, {50, 50}).AddComponent<Image>();
    GameObject& inactive = Widget(CanvasObject(), "Inactive", {0, -300}, {100, 100});
    inactive.AddComponent<Image>();
    inactive.SetActive(false);
    GameObject& last = Widget(CanvasObject(), "Last", {0, 600}, {100, 100});
    last.AddComponent<Image>().color = {0, 0, 1, 1};

    const DrawList& frame = Frame();
    // Three square-cornered images with four vertices each. Vertices 0, 4 and 8 are thus the first
    // of Back, Front and Last, and their colours show the sibling order.
    ASSERT_EQ(frame.Vertices().size(), 12u);
    EXPECT_FLOAT_EQ(frame.Vertices()[0].color.r, 1);
    EXPECT_FLOAT_EQ(frame.Vertices()[4].color.g, 1);
    EXPECT_FLOAT_EQ(frame.Vertices()[8].color.b, 1) << "the widget after the skipped branches still draws";
}

TEST_F(CanvasDrawing, RoundedCornersStayInsideTheRectangle) {
    GameObject& card = Widget(CanvasObject(), "Card", {0, 0}, {400, 200});
    // The radius is cut to 100 units, 50 pixels here, so the short sides become half circles.
    // Taken as it stands, 500 would push vertices out of the rectangle.
    card.AddComponent<Image>().cornerRadius = 500;  // at most half the short side
    const DrawList& frame = Frame();
    ASSERT_EQ(frame.Commands().size(), 1u);
    EXPECT_GT(frame.Vertices().size(), 8u);
    const Rect box = Box(frame.Commands()[0]);
    ExpectNear(box.min, {170, 430}, 0.01f);
    ExpectNear(box.max, {370, 530}, 0.01f);
    // The far corner of the box is cut away.
    for (const DrawVertex& v : frame.Vertices()) EXPECT_GT((v.position - Vector2{170, 430}).Length(), 20);
}

TEST_F(CanvasDrawing, LabelsDrawAtTheCanvasScaleAndTheirAlignment) {
    GameObject& title = Widget(CanvasObject(), "Title", {0, 400}, {600, 100});
    Label& label = title.AddComponent<Label>();
    label.text = "Level complete";
    label.fontSize = 80;
    label.alignment = TextAlignment::Left;
    title.AddComponent<Panel>().alpha = 0.5f;

    const DrawList& frame = Frame();
    ASSERT_EQ(frame.Texts().size(), 1u);
    const TextRun& run = frame.Texts()[0];
    EXPECT_EQ(run.text, "Level complete");
    // The size is scaled before the text reaches the renderer: 80 units x 0.5 = 40 pixels.
    EXPECT_EQ(run.pixelSize, 40);
    // Across, (540 - 300) x 0.5 = 120. Canvas y grows upwards and target y downwards, so the
    // height 960 + 400 = 1360 becomes (1920 - 1360) x 0.5 = 280.
    ExpectNear(run.origin, {120, 280});  // the rectangle's left edge, at its middle
    // The pivot says which point of the text lies on the origin: with left alignment its left end,
    // at half its height.
    ExpectNear(run.pivot, {0, 0.5f});
    EXPECT_FLOAT_EQ(run.color.a, 0.5f);
}

TEST_F(CanvasDrawing, AFocusedTextInputDrawsItsCaretAfterTheTextBeforeIt) {
    GameObject& field = Widget(CanvasObject(), "Name", {0, 0}, {800, 120});
    TextInput& input = field.AddComponent<TextInput>();
    input.padding = 20;
    input.fontSize = 60;
    input.SetText("Board 12");
    input.Focus();
    // SetText leaves the caret at the end, index 8. Two steps back put it at 6, between "Board "
    // and "12".
    input.Press(EditKey::Left);
    input.Press(EditKey::Left);

    const DrawList& frame = Frame();
    ASSERT_EQ(frame.Texts().size(), 1u);
    EXPECT_EQ(frame.Texts()[0].pixelSize, 30);
    ASSERT_EQ(frame.Commands().size(), 2u) << "the text, then the caret";
    const Rect caret = Box(frame.Commands()[1]);
    const float textLeft = 70 + 10;  // the field's left edge plus padding, in pixels
    // The space before the caret has to count in the measured width, or the caret would stand
    // against the "d".
    EXPECT_NEAR((caret.min.x + caret.max.x) / 2, textLeft + TextWidth("Board ", 30), 0.5f);
    EXPECT_NEAR((caret.min.y + caret.max.y) / 2, 480, 0.5f);

    input.Blur();
    // This refills the list that `frame` refers to, so the new count also shows that nothing of
    // the earlier frame is left in it.
    EXPECT_EQ(Frame().Commands().size(), 1u) << "no caret without the focus";
    input.SetText("");
    input.placeholder = "Board name";
    // The text is empty and the field has no focus, so the placeholder is drawn in its place, with
    // its own colour.
    const DrawList& empty = Frame();
    ASSERT_EQ(empty.Texts().size(), 1u);
    EXPECT_EQ(empty.Texts()[0].text, "Board name");
    EXPECT_FLOAT_EQ(empty.Texts()[0].color.a, input.placeholderColor.a);
}

TEST(TextMetrics, WidthsGrowWithTheTextAndItsSize) {
    EXPECT_FLOAT_EQ(TextWidth("", 30), 0);
    const float one = TextWidth("W", 30);
    EXPECT_GT(one, 5);
    EXPECT_GT(TextWidth("WW", 30), one * 1.5f);
    // Widths at two sizes are only nearly proportional, hence a tolerance of 3 pixels and not a
    // float comparison.
    EXPECT_NEAR(TextWidth("Board", 60), 2 * TextWidth("Board", 30), 3);
    EXPECT_LT(TextWidth("i", 30), one) << "the typeface is proportional";
}

// Labels are placed again every drawn frame: a line on screen must not be shaped anew each time.
TEST(TextMetrics, ALineMeasuredBeforeIsMeasuredAgainWithoutAskingForMemory) {
    // These two calls let both sizes be remembered before the counter is read. The sizes then
    // alternate, so remembering just the last measurement would not be enough.
    const float first = TextWidth("Level 12", 44);
    const float other = TextWidth("Level 12", 22);
    const long long before = TestSupport::heapAllocations.load();
    // Everything up to the second reading of the counter is counted, so nothing that takes memory
    // may be added between here and there.
    EXPECT_FLOAT_EQ(TextWidth("Level 12", 44), first);
    EXPECT_FLOAT_EQ(TextWidth("Level 12", 22), other);
    EXPECT_EQ(TestSupport::heapAllocations.load() - before, 0);
    // Shares its first eight characters with the remembered line, so a match on the beginning
    // alone would return the old width. It comes after the count because a new line may take
    // memory.
    EXPECT_GT(TextWidth("Level 123", 44), first) << "another line is measured, not taken for a known one";
}

// A label whose size animates is measured at a new size every frame; a face open holds its
// shaping tables and glyphs, a few hundred kilobytes.
TEST(TextMetrics, AGrowingLineIsMeasuredWithOneFaceOfTheTypefaceOpen) {
    float previous = 0;
    std::size_t most = 0;
    for (int pixels = 12; pixels < 72; ++pixels) {
        const float width = TextWidth("Level 12", pixels);
        EXPECT_GT(width, previous) << pixels << " pixels";
        previous = width;
        // Sampled after every size, since a look at the end alone would miss faces that were
        // opened and closed along the way.
        most = std::max(most, MeasuringFontCount());
    }
    EXPECT_EQ(most, 1u);
    // A text not measured before, so the width cannot come from the loop. The loop ended at 71
    // pixels, so the shared face must be set back to 48 and then to 12. The tolerance is 4 because
    // any rounding at size 12 is multiplied by four.
    const float large = TextWidth("Level 13", 48);
    EXPECT_NEAR(4 * TextWidth("Level 13", 12), large, 4) << "set back to a smaller size";
}

}  // namespace
}  // namespace UITest
