#pragma once
// A screen of widgets for the UI tests: a world with its own input and keyboard, a 540x960 window
// (half the reference resolution, so canvas units are two screen pixels), and a canvas.
#include <gtest/gtest.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Screen.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Keyboard.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/RectTransform.h"

namespace UITest {

using namespace Engine;
using namespace Engine::UI;
// The widget, not the renderer's read-back pixels of the same name.
using Engine::UI::Image;

class Screen : public ::testing::Test {
protected:
    Screen() {
        Engine::Screen::SetSize(540, 960);
        input.Install(world);
        canvas = &GameObject::Create("Canvas").AddComponent<Canvas>();
    }

    // A child with a rectangle: anchored and pivoted at its centre unless told otherwise.
    static GameObject& Widget(GameObject& parent, const char* name, Vector2 position, Vector2 size,
                              Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject& object = parent.AddChild(name);
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = anchor;
        rect.pivot = pivot;
        rect.size = size;
        object.SetLocalPosition({position.x, position.y, 0});
        return object;
    }
    // A button with its image, counting its clicks.
    Button& MakeButton(GameObject& parent, const char* name, Vector2 position, Vector2 size, int& clicks) {
        GameObject& object = Widget(parent, name, position, size);
        object.AddComponent<Image>();
        Button& button = object.AddComponent<Button>();
        button.OnClick.Subscribe([&clicks] { ++clicks; });
        return button;
    }
    GameObject& CanvasObject() { return canvas->gameObject(); }

    // Canvas units to screen pixels on this 540x960 screen (y up in both).
    static Vector2 OnScreen(Vector2 canvasPoint) { return canvasPoint * 0.5f; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
    }
    void MoveMouse(Vector2 screen) { input.Live().MouseMove(screen); }
    void MouseDown() { input.Live().MouseDown(MouseButton::Left); }
    void MouseUp() { input.Live().MouseUp(MouseButton::Left); }
    // A mouse click at a screen point, one frame down and one frame up.
    void ClickAt(Vector2 screen) {
        MoveMouse(screen);
        MouseDown();
        Step();
        MouseUp();
        Step();
    }

    InputSystem input;
    Keyboard keyboard;
    World world;
    Canvas* canvas = nullptr;
};

}  // namespace UITest
