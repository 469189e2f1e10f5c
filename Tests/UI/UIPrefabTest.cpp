// Widgets authored as content: a panel with a button, a label and a text input in a prefab.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Engine/Assets/Errors.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextInput.h"
#include "Engine/UI/UIComponents.h"
#include "Tests/UI/UITesting.h"

namespace UITest {
namespace {

// Each test hands Load a JSON string and gets back a prefab read through the file loader. The base
// fixture has already made a 540x960 window, a world and a canvas before this class's constructor
// runs.
class UIPrefab : public Screen {
protected:
    // Runs before any Load, so the widget type names in the JSON are registered by the time a
    // prefab uses them.
    UIPrefab() { RegisterUIComponents(); }

    // A ContentError from the loader passes straight through to the test, which relies on it to
    // check the message.
    std::shared_ptr<Prefab> Load(const char* json) {
        // One file per test and process: CTest runs these tests side by side.
        const auto file = std::filesystem::temp_directory_path() /
                          ("linkpaint-ui-prefab-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the loader opens it.
        std::ofstream(file) << json;
        auto prefab = Prefab::LoadFromFile({"Prefabs/Menu", "Menu", "Prefabs/Menu.json", file});
        std::filesystem::remove(file);
        return prefab;
    }
};

TEST_F(UIPrefab, WidgetsAndTheirFieldsLoadFromContentAndWork) {
    const auto prefab = Load(R"({"objects":[{"name":"Menu","components":[
          {"type":"Canvas","fields":{"referenceResolution":{"x":1080,"y":1920},"scaleMode":"MatchWidth","sortingOrder":3}}],
        "children":[
          {"name":"Start","components":[
             {"type":"RectTransform","fields":{"anchorMin":{"x":0,"y":0},"anchorMax":{"x":1,"y":1},"size":{"x":-80,"y":-80}}},
             {"type":"Panel","fields":{"alpha":0.5,"interactable":true,"blocksPointer":true}},
             {"type":"Image","fields":{"color":{"r":1,"g":1,"b":1,"a":0.9},"cornerRadius":40}}],
           "children":[
             {"name":"Play","position":{"x":0,"y":-300},"components":[
                {"type":"RectTransform","fields":{"size":{"x":600,"y":200}}},
                {"type":"Image","fields":{"color":{"r":0.2,"g":0.7,"b":0.3,"a":1}}},
                {"type":"Button","fields":{"pressedColor":{"r":0.5,"g":0.5,"b":0.5,"a":1},"image":"Menu/Start/Play/Face"}}],
              "children":[
                {"name":"Face","components":[{"type":"Image","fields":{"catchesPointer":false}}]},
                {"name":"Caption","components":[{"type":"Label","fields":{"text":"Play","fontSize":72,"alignment":"Center"}}]}]},
             {"name":"Name","position":{"x":0,"y":200},"components":[
                {"type":"RectTransform","fields":{"size":{"x":800,"y":120}}},
                {"type":"TextInput","fields":{"text":"Board 1","placeholder":"Name","maxLength":12,"padding":30}}]}]}]}]})");
    ASSERT_NE(prefab, nullptr);
    // Leaves the prefab's canvas as the one that the click below can reach.
    GameObject::Destroy(CanvasObject());
    GameObject& menu = prefab->Instantiate();

    const Canvas& loaded = *menu.GetComponent<Canvas>();
    EXPECT_EQ(loaded.scaleMode, CanvasScaleMode::MatchWidth);
    EXPECT_EQ(loaded.sortingOrder, 3);
    GameObject& start = *menu.FindChild("Start");
    EXPECT_FLOAT_EQ(start.GetComponent<Panel>()->alpha, 0.5f);
    // MatchWidth makes the canvas 1080 units wide. The anchors stretch Start across all of it and
    // the size is added to that span: 1080 - 80 = 1000.
    EXPECT_EQ(start.GetComponent<RectTransform>()->GetRect().Width(), 1000);
    EXPECT_FLOAT_EQ(start.GetComponent<Image>()->cornerRadius, 40);
    GameObject& play = *start.FindChild("Play");
    Button& button = *play.GetComponent<Button>();
    // The path in the JSON starts at the prefab's root object. It must resolve to Face in this
    // instance, not to the Image that Play itself carries.
    EXPECT_EQ(button.TargetImage(), play.FindChild("Face")->GetComponent<Image>());
    EXPECT_EQ(play.FindChild("Caption")->GetComponent<Label>()->text, "Play");
    const TextInput& name = *start.FindChild("Name")->GetComponent<TextInput>();
    EXPECT_EQ(name.Text(), "Board 1");
    EXPECT_EQ(name.maxLength, 12);

    int clicks = 0;
    button.OnClick.Subscribe([&] { ++clicks; });
    // Play sits 300 units below the canvas centre (540, 960), so the point is (540, 660), or pixel
    // (270, 330). Face is set not to catch the pointer, leaving the click to the button.
    ClickAt(OnScreen({540, 960 - 300}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIPrefab, AFieldOfTheWrongKindNamesTheComponentAndTheField) {
    try {
        // The JSON is well formed and the field exists; only its value is not a scale mode. Load
        // has to throw, or FAIL ends the test.
        Load(R"({"objects":[{"name":"Menu","components":[{"type":"Canvas","fields":{"scaleMode":"Stretch"}}]}]})");
        FAIL() << "a canvas that cannot scale was accepted";
    } catch (const ContentError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Canvas"), std::string::npos) << text;
        EXPECT_NE(text.find("scaleMode"), std::string::npos) << text;
        // The message must list the accepted names, quoted and in this order, so changing the
        // modes or their order means changing this text.
        EXPECT_NE(text.find("\"Expand\", \"MatchWidth\", \"MatchHeight\""), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace UITest
