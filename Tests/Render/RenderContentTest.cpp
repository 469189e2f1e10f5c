/*
 * Writes small prefab and material JSON files into a scratch resources root, loads them through
 * Resources, and checks what reaches the render components. The fixture switches the global root
 * before each test body and restores it afterwards, so a test writes its prefab first and then
 * loads it by a path relative to that root, without the extension. The first test reads the loaded
 * template directly, then instantiates it to see what starts only in a live copy. The second loads
 * a prefab with a bad enum value and inspects the captured error log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/RenderComponents.h"
#include "Engine/Render/SpriteMask.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/TextLabel.h"
#include "Tests/Render/RenderTesting.h"

using namespace Engine;

namespace {

// A resources root of its own for the test, with the default one back afterwards.
struct AuthoredContent : ::testing::Test {
    // Read before the constructor body calls SetRoot, so it holds the earlier root for the
    // destructor.
    std::filesystem::path savedRoot = Resources::Root();
    // TestFolder lasts for the whole program, so every test using this fixture shares the folder
    // and finds files left by earlier ones.
    std::filesystem::path root = RenderTesting::TestFolder() / "Resources";

    AuthoredContent() {
        RegisterRenderComponents();
        std::filesystem::create_directories(root / "Prefabs");
        // Without overwrite_existing, the second fixture built in one run would throw here, as the
        // picture is already in place.
        std::filesystem::copy_file(savedRoot / "Demo" / "Circle.png", root / "Circle.png",
                                   std::filesystem::copy_options::overwrite_existing);
        // The temporary stream closes at the end of the statement, so the material is on disk
        // before anything loads it.
        std::ofstream(root / "Fade.json") << R"({"effect":"Sprites/Fade","floats":{"_FadeAmount":0.75}})";
        // Comes last: if a step above throws, the destructor won't run, and the global root must
        // still be untouched.
        Resources::SetRoot(root);
    }
    ~AuthoredContent() override { Resources::SetRoot(savedRoot); }
    // Reusing a name replaces the earlier file, since ofstream truncates.
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(root / "Prefabs" / (name + ".json")) << json;
    }
};

TEST_F(AuthoredContent, EveryDrawingComponentLoadsItsFieldsFromAPrefab) {
    Write("Token", R"({"objects":[{"name":"Token","components":[
        {"type":"Camera","fields":{"orthographicSize":6,"backgroundColor":{"r":0.5,"g":0.25,"b":0,"a":1}}},
        {"type":"SpriteRenderer","fields":{"sprite":"Circle","color":{"r":1,"g":0.5,"b":0.25,"a":0.5},
            "sortingOrder":4,"maskInteraction":"VisibleOutsideMask","material":"Fade"}},
        {"type":"SpriteMask","fields":{"sprite":"Circle"}},
        {"type":"LineRenderer","fields":{"positions":[{"x":1,"y":2,"z":0},{"x":3,"y":4,"z":0}],"width":0.2,
            "useWorldSpace":false,"sortingOrder":-1,
            "colorGradient":{"colorKeys":[{"color":{"r":1,"g":0,"b":0},"time":0},{"color":{"r":0,"g":0,"b":1},"time":1}]}}},
        {"type":"ParticleEffect","fields":{"sprite":"Circle","count":7,"lifetime":0.4,"minSpeed":0.5,"maxSpeed":3,
            "startSize":0.3,"sizeOverLife":{"keys":[{"time":0,"value":1},{"time":1,"value":0}]},
            "colorOverLife":{"alphaKeys":[{"alpha":1,"time":0},{"alpha":0,"time":1}]},
            "gravity":2,"playOnAwake":true,"loop":true,"sortingOrder":9}},
        {"type":"TextLabel","fields":{"text":"Level 7","fontSize":0.8,"color":{"r":0,"g":0,"b":0,"a":1},
            "alignment":"Right","sortingOrder":12}}]}]})");
    const auto prefab = Resources::Load<Prefab>("Prefabs/Token");
    ASSERT_NE(prefab, nullptr);
    const GameObject& token = prefab->Root();

    const auto* camera = token.GetComponent<Camera>();
    EXPECT_EQ(camera->orthographicSize, 6);
    EXPECT_EQ(camera->backgroundColor, (Color{0.5f, 0.25f, 0, 1}));

    const auto* sprite = token.GetComponent<SpriteRenderer>();
    // Compares handles, not pictures: both loads must yield the same sprite object.
    EXPECT_EQ(sprite->sprite, Resources::Load<Sprite>("Circle"));
    EXPECT_EQ(sprite->color, (Color{1, 0.5f, 0.25f, 0.5f}));
    EXPECT_EQ(sprite->sortingOrder, 4);
    EXPECT_EQ(sprite->maskInteraction, SpriteMaskInteraction::VisibleOutsideMask);
    // The prefab names only "Fade"; 0.75 comes from Fade.json.
    EXPECT_EQ(sprite->material->GetFloat(MaterialProperties::FadeAmount), 0.75f);

    EXPECT_EQ(token.GetComponent<SpriteMask>()->sprite, Resources::Load<Sprite>("Circle"));

    const auto* line = token.GetComponent<LineRenderer>();
    EXPECT_EQ(line->positions, (std::vector<Vector3>{{1, 2, 0}, {3, 4, 0}}));
    EXPECT_EQ(line->width, 0.2f);
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_EQ(line->sortingOrder, -1);
    // The gradient has no alpha keys, so this also expects a missing alpha to read as 1.
    EXPECT_EQ(line->colorGradient.Evaluate(1), (Color{0, 0, 1, 1}));

    const auto* burst = token.GetComponent<ParticleEffect>();
    EXPECT_EQ(burst->count, 7);
    EXPECT_EQ(burst->lifetime, 0.4f);
    EXPECT_EQ(burst->minSpeed, 0.5f);
    EXPECT_EQ(burst->maxSpeed, 3);
    EXPECT_EQ(burst->startSize, 0.3f);
    EXPECT_EQ(burst->sizeOverLife.Evaluate(1), 0);
    EXPECT_EQ(burst->colorOverLife.Evaluate(1).a, 0);
    EXPECT_EQ(burst->gravity, 2);
    EXPECT_TRUE(burst->playOnAwake);
    EXPECT_TRUE(burst->loop);
    EXPECT_EQ(burst->sortingOrder, 9);
    EXPECT_EQ(burst->ParticleCount(), 0);  // a template plays nothing

    const auto* label = token.GetComponent<TextLabel>();
    EXPECT_EQ(label->text, "Level 7");
    EXPECT_EQ(label->fontSize, 0.8f);
    EXPECT_EQ(label->alignment, TextAlignment::Right);
    EXPECT_EQ(label->sortingOrder, 12);

    // Instantiate isn't passed this world, which matters only by being alive around the copy.
    World world;
    GameObject& copy = prefab->Instantiate();
    EXPECT_EQ(copy.GetComponent<ParticleEffect>()->ParticleCount(), 7);  // played on waking
}

TEST_F(AuthoredContent, AnUnknownMaskInteractionNamesTheFileAndTheField) {
    Write("Bad", R"({"objects":[{"name":"Bad","components":[
        {"type":"SpriteRenderer","fields":{"maskInteraction":"Sideways"}}]}]})");
    // Must exist before the load, whose error it captures.
    LogCapture log;
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Bad"), nullptr);
    const auto errors = log.Texts(LogLevel::Error);
    // Stops the test here on failure, because errors[0] is read below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Prefabs/Bad.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("maskInteraction"), std::string::npos) << errors[0];
    // The message must also offer an accepted spelling, in quotes.
    EXPECT_NE(errors[0].find("\"VisibleOutsideMask\""), std::string::npos) << errors[0];
}

}  // namespace
