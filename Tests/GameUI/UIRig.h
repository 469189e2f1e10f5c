#pragma once
// Panels built in code around a game controller, for frame-by-frame tests of the panel animation,
// the phase panels and the rate prompt: every frame lasts 0.1 s, so a duration of 0.3 s is three
// frames. The controller has no board (its set-up says so; the line is captured) and reads the
// game's own level list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/RectTransform.h"
#include "Scripts/Game/CurveAnimation.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/RateUsPanel.h"
#include "Scripts/Game/UIManager.h"
#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {

// A weight that is the normalised time itself, so each frame's pose is easy to tell.
inline Game::CurveAnimation Linear(float duration) { return {duration, Engine::AnimationCurve::Linear(0, 0, 1, 1)}; }

class UIRig : public GameWorld {
protected:
    static constexpr double Step = 0.1;

    UIRig() {
        Engine::LogCapture quiet;
        Engine::GameObject& game = Engine::GameObject::Create("Game");
        manager = &game.AddComponent<Game::GameManager>();
        canvasObject = &Engine::GameObject::Create("Interface");
        canvasObject->AddComponent<Engine::UI::Canvas>();
        // The first frame, so that DeltaTime reads one step from here on.
        world.Step(Step);
    }

    void Steps(int count) { Frames(count, Step); }

    Engine::UI::Panel& MakePanel(const std::string& name, Engine::GameObject* parent = nullptr) {
        Engine::GameObject& object = (parent ? *parent : *canvasObject).AddChild(name);
        auto& rect = object.AddComponent<Engine::UI::RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.size = {0, 0};
        return object.AddComponent<Engine::UI::Panel>();
    }
    Engine::UI::Button& MakeButton(Engine::GameObject& parent, const std::string& name) {
        Engine::GameObject& object = parent.AddChild(name);
        object.AddComponent<Engine::UI::RectTransform>().size = {200, 100};
        return object.AddComponent<Engine::UI::Button>();
    }

    // The phase panels with their buttons; the UIManager wakes with the fields set.
    Game::UIManager& MakePanels(Game::CurveAnimation animation = Linear(0.3f)) {
        start = &MakePanel("Start");
        complete = &MakePanel("Complete");
        failed = &MakePanel("Failed");
        Engine::GameObject& holder = canvasObject->AddChild("Panels");
        holder.SetActive(false);
        auto& panels = holder.AddComponent<Game::UIManager>();
        panels.showAnimation = animation;
        panels.startPanel = start;
        panels.levelCompletePanel = complete;
        panels.levelFailedPanel = failed;
        panels.playButtons = {&MakeButton(start->gameObject(), "Play"), &MakeButton(complete->gameObject(), "Next")};
        panels.retryButton = &MakeButton(failed->gameObject(), "Retry");
        holder.SetActive(true);
        return panels;
    }

    // The rate prompt: its object, a panel below it with five stars and "later".
    Game::RateUsPanel& MakePrompt(int every = 10, Game::CurveAnimation animation = Linear(0.3f)) {
        Engine::GameObject& holder = canvasObject->AddChild("Rate Prompt");
        holder.SetActive(false);
        auto& prompt = holder.AddComponent<Game::RateUsPanel>();
        promptPanel = &MakePanel("Panel", &holder);
        for (int i = 1; i <= 5; ++i)
            prompt.stars.emplace_back(&MakeButton(promptPanel->gameObject(), "Star " + std::to_string(i)));
        prompt.laterButton = &MakeButton(promptPanel->gameObject(), "Later");
        prompt.panel = promptPanel;
        prompt.showEveryNLevels = every;
        prompt.showAnimation = animation;
        holder.SetActive(true);
        return prompt;
    }

    static bool Shown(const Engine::UI::Panel* panel) { return panel->gameObject().ActiveInHierarchy(); }
    static float Scale(const Engine::UI::Panel* panel) { return panel->gameObject().LocalScale().x; }

    Engine::GameObject* canvasObject = nullptr;
    Engine::UI::Panel* start = nullptr;
    Engine::UI::Panel* complete = nullptr;
    Engine::UI::Panel* failed = nullptr;
    Engine::UI::Panel* promptPanel = nullptr;
};

}  // namespace GameUITest
