// Widgets as the software renderer draws them: a panel's opacity over what is under it, rounded
// corners, and text measured where the renderer puts its glyphs (the caret depends on it).
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Render/FrameBuilder.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextMetrics.h"
#include "Tests/Support/AllocationCount.h"
#include "Tests/UI/UITesting.h"

namespace UITest {
namespace {

class UIPixels : public Screen {
protected:
    const Engine::Image& Draw() {
        builder.Build({540, 960}, list);
        backend->Draw(list, {0, 0, 0, 1});
        pixels = backend->ReadPixels();
        return pixels;
    }

    std::unique_ptr<RenderBackend> backend = RenderBackend::Offscreen(540, 960);
    FrameBuilder builder;
    DrawList list;
    Engine::Image pixels;
};

TEST_F(UIPixels, AHalfOpaquePanelBlendsItsWidgetsOverWhatIsUnder) {
    GameObject& back = Widget(CanvasObject(), "Back", {0, 0}, {0, 0});
    auto& backRect = *back.GetComponent<RectTransform>();
    backRect.anchorMin = {0, 0};
    backRect.anchorMax = {1, 1};
    back.AddComponent<Image>().color = {1, 1, 1, 1};
    GameObject& panel = Widget(CanvasObject(), "Panel", {0, 0}, {600, 600});
    panel.AddComponent<Panel>().alpha = 0.5f;
    auto& card = panel.AddComponent<Image>();
    card.color = {0, 0, 1, 1};
    card.cornerRadius = 100;

    const Engine::Image& image = Draw();
    const auto centre = image.At(270, 480);
    EXPECT_NEAR(centre.r, 128, 3);
    EXPECT_NEAR(centre.b, 255, 3);
    EXPECT_EQ(image.At(20, 20).r, 255) << "outside the panel: the white background";
    // The panel covers pixels 120..420 by 330..630; its rounded corner leaves the very corner white.
    EXPECT_EQ(image.At(122, 332).r, 255);
    EXPECT_NEAR(image.At(170, 332).r, 128, 3) << "the straight part of the top edge";
}

TEST_F(UIPixels, TextIsMeasuredAsTheRendererDrawsIt) {
    GameObject& back = Widget(CanvasObject(), "Back", {0, 0}, {1080, 1920});
    back.AddComponent<Image>().color = {1, 1, 1, 1};
    GameObject& line = Widget(CanvasObject(), "Line", {0, 0}, {1000, 200});
    Label& label = line.AddComponent<Label>();
    label.text = "Board 12";
    label.fontSize = 96;
    label.alignment = TextAlignment::Left;
    label.color = {0, 0, 0, 1};

    const Engine::Image& image = Draw();
    // The line starts at the rectangle's left edge, pixel 20; find where its ink ends.
    int right = -1;
    for (int y = 430; y < 530; ++y)
        for (int x = 0; x < 540; ++x)
            if (image.At(x, y).r < 128) right = std::max(right, x);
    ASSERT_GT(right, 20) << "the text was drawn";
    // The ink ends inside the measured advance, short of it by at most the last glyph's bearing.
    const float end = 20 + TextWidth("Board 12", 48);
    EXPECT_LE(static_cast<float>(right), end + 1);
    EXPECT_GE(static_cast<float>(right), end - 8);
}

// The level-complete card as the game shows and hides it: shrinking from 1.3 times its size to
// its own, holding, then growing again. Its lines meet a new size nearly every frame; once it has
// been shown and hidden, doing it again asks for no memory.
TEST_F(UIPixels, APanelAnimatingItsLinesInAndOutAsksForNoMemoryAfterItsFirstPass) {
    GameObject& card = Widget(CanvasObject(), "Card", {0, 0}, {900, 700});
    card.AddComponent<Panel>();
    const auto line = [&](const char* name, const char* text, float y, float fontSize) {
        Label& label = Widget(card, name, {0, y}, {900, 200}).AddComponent<Label>();
        label.text = text;
        label.fontSize = fontSize;
        label.color = {0.2f, 0.2f, 0.3f, 1};
    };
    line("Title", "Well done!", 150, 104);
    line("Line", "The picture is complete", -100, 50);
    const auto frameAt = [&](float scale) {
        card.SetLocalScale({scale, scale, 1});
        backend->Draw(list, builder.Build({540, 960}, list));
    };
    const auto pass = [&] {
        constexpr int Frames = 36;  // 0.3 s at 120 frames a second
        for (int frame = 1; frame <= Frames; ++frame) frameAt(1.3f - 0.3f * static_cast<float>(frame) / Frames);
        for (int frame = 0; frame < 20; ++frame) frameAt(1);
        for (int frame = 1; frame <= Frames; ++frame) frameAt(1 + 0.3f * static_cast<float>(frame) / Frames);
    };
    pass();
    const long long before = TestSupport::heapAllocations.load();
    pass();
    EXPECT_EQ(TestSupport::heapAllocations.load() - before, 0);
    EXPECT_LE(backend->TextCount(), 10) << "a few sizes of each line";
}

}  // namespace
}  // namespace UITest
