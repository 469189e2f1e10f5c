// Widgets as the software renderer draws them: a panel's opacity over what is under it, rounded
// corners, and text measured where the renderer puts its glyphs (the caret depends on it).
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Render/FrameBuilder.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextMetrics.h"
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

}  // namespace
}  // namespace UITest
