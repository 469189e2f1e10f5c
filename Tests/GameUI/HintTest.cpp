// The hint on the game scene: after five seconds without a touch during play one chain pulses,
// until the next touch; never while a panel or a full-screen ad is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Engine/Input/PointerCapture.h"
#include "Scripts/Game/Hint.h"
#include "Scripts/Game/SettingsPanel.h"
#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

class HintOnTheBoard : public GameWorld {
protected:
    void Play() {
        LoadGame();
        hint = Engine::FindObjectOfType<Game::Hint>();
        ASSERT_NE(hint, nullptr);
        Tap("Interface/Start Panel/Card/Play Button");
        Seconds(1);  // the start panel has gone
        WaitForRest();
        // A tap beside the board: the idle time counts from here.
        input.Live().FingerDown(1, {5, 5});
        Frames(1);
        input.Live().FingerUp(1);
    }
    static Engine::Vector3 PictureScale(const Game::TokenView& token) {
        return token.sprite->gameObject().LocalScale();
    }

    Game::Hint* hint = nullptr;
};

TEST_F(HintOnTheBoard, AfterTheIdleTimeAChainOfOneKindPulsesUntilTheNextTouch) {
    Play();
    ASSERT_FLOAT_EQ(manager->Settings().hintDelay, 5);
    Seconds(4.5);
    EXPECT_FALSE(hint->Showing()) << "too early";
    Seconds(1);
    ASSERT_TRUE(hint->Showing());
    const auto& tokens = hint->Tokens();
    for (const auto& token : tokens) ASSERT_TRUE(token);
    for (const auto& token : tokens) EXPECT_EQ(token->Config(), tokens[1]->Config()) << "one kind";
    for (const int end : {0, 2}) {
        EXPECT_LE(std::abs(tokens[end]->Position().x - tokens[1]->Position().x), 1);
        EXPECT_LE(std::abs(tokens[end]->Position().y - tokens[1]->Position().y), 1);
    }
    const Engine::Vector3 tokenScale = tokens[1]->gameObject().LocalScale();
    // Over one pulse the picture swells from its authored size (0.9) and comes back.
    float smallest = 10, largest = 0;
    for (int frame = 0; frame < 132; ++frame) {
        Frames(1);
        smallest = std::min(smallest, PictureScale(*tokens[1]).x);
        largest = std::max(largest, PictureScale(*tokens[1]).x);
        ASSERT_EQ(tokens[1]->gameObject().LocalScale(), tokenScale)
            << "the token, and what the pointer touches, keeps its size";
    }
    EXPECT_NEAR(smallest, 0.9f, 0.005f);
    EXPECT_NEAR(largest, 0.9f * 1.14f, 0.005f);

    const Engine::Handle<Game::TokenView> middle = tokens[1];
    input.Live().FingerDown(1, {5, 5});  // any touch, even one beside the board
    Frames(1);
    EXPECT_FALSE(hint->Showing());
    EXPECT_FLOAT_EQ(PictureScale(*middle).x, 0.9f) << "back to its authored size";
    input.Live().FingerUp(1);
    Seconds(4.5);
    EXPECT_FALSE(hint->Showing()) << "the idle time counts again from the touch";
    Seconds(1);
    EXPECT_TRUE(hint->Showing());
}

TEST_F(HintOnTheBoard, NeverUnderTheSettingsPanelOrAFullScreenAd) {
    Play();
    auto* settings = Engine::FindObjectOfType<Game::SettingsPanel>();
    ASSERT_NE(settings, nullptr);
    settings->SetOpen(true);
    Seconds(12);
    EXPECT_FALSE(hint->Showing()) << "under the settings panel";
    settings->SetOpen(false);
    Seconds(1);
    {
        // A full-screen ad holds the pointer this way while it is up.
        Engine::PointerCapture ad;
        ad.Hold(true);
        Seconds(12);
        EXPECT_FALSE(hint->Showing()) << "under an ad";
    }
    Seconds(4.5);
    EXPECT_FALSE(hint->Showing()) << "the idle time counts from when the ad went";
    Seconds(1);
    EXPECT_TRUE(hint->Showing());
    // A panel coming up over a showing hint ends it.
    settings->SetOpen(true);
    Frames(1);
    EXPECT_FALSE(hint->Showing());
}

TEST_F(HintOnTheBoard, NeverBeforePlayOrUnderTheLevelCompletePanel) {
    LoadGame();
    hint = Engine::FindObjectOfType<Game::Hint>();
    Seconds(8);
    EXPECT_FALSE(hint->Showing()) << "under the start panel";
    Tap("Interface/Start Panel/Card/Play Button");
    Seconds(1);
    manager->CompleteLevel();
    Seconds(8);
    EXPECT_FALSE(hint->Showing()) << "under the level-complete panel";
}

}  // namespace
}  // namespace GameUITest
