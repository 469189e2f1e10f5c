/*
 * Checks the camera's conversions between screen pixels and world units, and which camera counts
 * as the main one. The fixture gives every test a 540x960 screen and a camera at (1, 2) seeing 16
 * units of height, which makes 60 pixels a unit.
 */
#include <gtest/gtest.h>

#include "Engine/Core/World.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Screen.h"

using namespace Engine;

namespace {

struct CameraConversions : ::testing::Test {
    // Declared before the camera, so that the world exists when the camera's object is created.
    World world;
    Camera& camera = GameObject::Create("Main Camera").AddComponent<Camera>();
    void SetUp() override {
        Screen::SetSize(540, 960);
        camera.orthographicSize = 8;
        camera.gameObject().SetLocalPosition({1, 2, -10});
    }
};

TEST_F(CameraConversions, ScreenCornersAndCentreMapToTheVisibleRectangle) {
    struct Case {
        Vector3 screen;
        Vector3 world;
    };
    // Half the height times the aspect ratio: 8 * 540 / 960 = 4.5, so x runs from -3.5 to 5.5
    // around the camera.
    const float halfWidth = 8.0f * 540 / 960;
    const Case cases[] = {
        {{270, 480, 0}, {1, 2, 0}},                  // centre of the screen: the camera's position
        {{0, 0, 0}, {1 - halfWidth, 2 - 8, 0}},      // bottom left
        {{540, 960, 0}, {1 + halfWidth, 2 + 8, 0}},  // top right
        {{270, 960, 3}, {1, 10, 3}},                 // depth is kept
    };
    for (const Case& c : cases) {
        const Vector3 world = camera.ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(world.x, c.world.x, 1e-4f);
        EXPECT_NEAR(world.y, c.world.y, 1e-4f);
        EXPECT_NEAR(world.z, c.world.z, 1e-4f);
        // Converting back must return the pixel started from.
        const Vector3 back = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
    }
}

TEST_F(CameraConversions, MainIsTheFirstActiveCamera) {
    EXPECT_EQ(Camera::Main(), &camera);
    camera.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& other = GameObject::Create("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &other);
}

}  // namespace
