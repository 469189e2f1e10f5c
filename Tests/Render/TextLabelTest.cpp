#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "Engine/Render/TextLabel.h"
#include "Tests/Render/RenderTesting.h"

using namespace Engine;
using namespace RenderTesting;

namespace {

struct Text : RenderScene {
    TextLabel& Label(std::string text, TextAlignment alignment = TextAlignment::Center) {
        auto& label = Object("Label").AddComponent<TextLabel>();
        label.text = std::move(text);
        label.fontSize = 2;  // twenty pixels
        label.color = {1, 1, 1, 1};
        label.alignment = alignment;
        return label;
    }
    // Lit pixels left and right of the label's position (x = 50), in the band of its line.
    std::pair<int, int> LitLeftAndRight() const {
        int left = 0, right = 0;
        for (int y = 38; y < 62; ++y)
            for (int x = 0; x < 100; ++x)
                if (image.At(x, y).g > 128) ++(x < 50 ? left : right);
        return {left, right};
    }
};

TEST_F(Text, AlignmentPlacesTheLineAgainstThePosition) {
    struct Case {
        TextAlignment alignment;
        bool left, right;
    };
    const Case cases[] = {
        {TextAlignment::Center, true, true}, {TextAlignment::Left, false, true}, {TextAlignment::Right, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        TextLabel& label = Label("Hello", c.alignment);
        Render();
        const auto [left, right] = LitLeftAndRight();
        EXPECT_EQ(left > 20, c.left) << left;
        EXPECT_EQ(right > 20, c.right) << right;
        EXPECT_EQ(left + right > 0 && (left < 3 || right < 3), !(c.left && c.right));
        GameObject::Destroy(label.gameObject());
    }
}

TEST_F(Text, TheLabelsColourTintsTheGlyphs) {
    Label("Hi").color = {1, 0, 0, 1};
    Render();
    int red = 0, other = 0;
    for (const Pixel& p : image.pixels) {
        if (p.r > 200 && p.g < 30 && p.b < 30) ++red;
        if (p.g > 30 || p.b > 30) ++other;
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0);
}

TEST_F(Text, LinesAreRenderedOnceAndDroppedWhenNoLongerShown) {
    TextLabel& label = Label("Score 1");
    Render();
    Render();
    EXPECT_EQ(backend->TextCount(), 1);
    label.color = {0, 1, 0, 1};  // a colour change reuses the line
    Render();
    EXPECT_EQ(backend->TextCount(), 1);
    label.text = "Score 2";
    Render();
    EXPECT_EQ(backend->TextCount(), 2);
    for (int i = 0; i < 300; ++i) backend->Draw(list, {0, 0, 0, 1});  // "Score 1" is not drawn again
    EXPECT_EQ(backend->TextCount(), 1);
}

// A label that grows meets a new pixel size every frame; the typeface stays open at the last
// few sizes only, and every size still draws its line.
TEST_F(Text, AGrowingLineKeepsOnlyTheLastFewSizesOfTheTypefaceOpen) {
    TextLabel& label = Label("Level 12");
    int most = 0;
    for (int frame = 0; frame < 40; ++frame) {
        label.fontSize = 1 + 0.1f * static_cast<float>(frame);
        Render();
        most = std::max(most, backend->FontCount());
        EXPECT_GT(LitLeftAndRight().first + LitLeftAndRight().second, 0) << "size " << label.fontSize;
    }
    EXPECT_LE(most, 8);
    EXPECT_GE(backend->FontCount(), 1);
}

// A title growing in and settling, as panels animate theirs: on its way it is drawn reduced from
// a few sizes rendered a little larger, not rendered at every size it passes.
TEST_F(Text, ALineWhoseSizeAnimatesIsRenderedAtAFewSizesOnItsWay) {
    TextLabel& label = Label("Well done");
    const auto frameAt = [&](int pixels) {
        label.fontSize = 0.1f * static_cast<float>(pixels);
        Render();
        EXPECT_GT(LitLeftAndRight().first + LitLeftAndRight().second, 0) << pixels << " pixels";
    };
    for (int pixels = 30; pixels >= 20; --pixels) frameAt(pixels);
    for (int frame = 0; frame < 8; ++frame) frameAt(20);
    for (int pixels = 21; pixels <= 30; ++pixels) frameAt(pixels);
    EXPECT_LE(backend->TextCount(), 4) << "of the 11 sizes it passed";
}

// Drawn reduced, a line shows what rendering it at that size shows, to within the blur of the
// reduction; once its size has held for a few frames it is rendered at that size, pixel for pixel.
TEST_F(Text, ALineDrawnReducedLooksLikeTheLineRenderedAtItsSize) {
    TextLabel& label = Label("Hello");
    for (int pixels = 30; pixels >= 21; --pixels) {
        label.fontSize = 0.1f * static_cast<float>(pixels);
        Render();
    }
    const Engine::Image reduced = image;
    const auto direct = RenderBackend::Offscreen(100, 100);
    direct->Draw(list, {0, 0, 0, 1});
    const Engine::Image sharp = direct->ReadPixels();
    // Where the ink is, row and column, and how much of it.
    struct Ink {
        int left = 100, right = -1, top = 100, bottom = -1;
        long total = 0;
    };
    const auto inkOf = [](const Engine::Image& picture) {
        Ink ink;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const int g = picture.At(x, y).g;
                ink.total += g;
                if (g < 96) continue;
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
        return ink;
    };
    const Ink a = inkOf(reduced), b = inkOf(sharp);
    ASSERT_GT(b.total, 0);
    EXPECT_NEAR(a.left, b.left, 1);
    EXPECT_NEAR(a.right, b.right, 1);
    EXPECT_NEAR(a.top, b.top, 1);
    EXPECT_NEAR(a.bottom, b.bottom, 1);
    EXPECT_NEAR(static_cast<double>(a.total) / static_cast<double>(b.total), 1.0, 0.15) << "as much ink";
    // Ink in the same places, give or take the pixel by which the larger line's own measure may
    // set it off.
    long difference = std::numeric_limits<long>::max();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            long shifted = 0;
            for (int y = 1; y < 99; ++y)
                for (int x = 1; x < 99; ++x) shifted += std::abs(reduced.At(x + dx, y + dy).g - sharp.At(x, y).g);
            difference = std::min(difference, shifted);
        }
    EXPECT_LT(static_cast<double>(difference), 0.3 * static_cast<double>(b.total)) << difference << " of " << b.total;
    EXPECT_FALSE(reduced.pixels == sharp.pixels) << "the first frame at the new size is the reduced line";

    for (int frame = 0; frame < 15; ++frame) Render();
    EXPECT_TRUE(image.pixels == sharp.pixels) << "rendered sharp where it came to rest";
}

TEST_F(Text, ALineTurnsWithItsObject) {
    // Left-aligned and turned a quarter counter-clockwise: the line runs up from the position.
    Label("Hello", TextAlignment::Left).gameObject().SetLocalRotation(90);
    Render();
    int above = 0, below = 0, wide = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (image.At(x, y).g <= 128) continue;
            ++(y < 50 ? above : below);
            wide += std::abs(x - 50) > 14;
        }
    EXPECT_GT(above, 40);
    EXPECT_LT(below, 3);
    EXPECT_EQ(wide, 0);
}

TEST_F(Text, TooSmallToReadDrawsNothing) {
    Label("tiny").fontSize = 0.1f;  // a pixel high
    Render();
    EXPECT_TRUE(list.Commands().empty());
}

}  // namespace
