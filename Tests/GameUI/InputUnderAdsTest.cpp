// A full-screen ad over the game scene: while it is up the board and the panels under it take no
// touch, its own close button still does, and once it is closed the game plays on.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "MobileAds/AdNetwork.h"
#include "MobileAds/AdPresenter.h"
#include "MobileAds/InterstitialAd.h"
#include "Scripts/Game/Hint.h"
#include "Scripts/Game/LevelElement.h"
#include "Scripts/Game/LevelView.h"
#include "Scripts/Services/Dispatcher.h"
#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

// Runs the game with an interstitial on top and checks what a finger can reach. The fixture builds
// an ad network without latency and installs the ads factory before the tests call LoadGame, so
// the scene starts with that service in place. The tests bring the ad up through Next or by a
// direct request and act on the board or the prompt beneath it. They then tap the ad's own close
// button and check that the game responds again.
class AdOverGame : public GameWorld {
protected:
    AdOverGame() {
        // A device run, with the game's own ads service on a network that answers at the next frame.
        Engine::Application::SetEditor(false);
        Services::Dispatcher::Initialize();
        network.emplace(MobileAds::AdNetworkSettings::ReadText(
                            R"({"loadLatency": {"min": 0, "max": 0}, "showLatency": {"min": 0, "max": 0}})"),
                        MobileAds::AdNetwork::Timing::Frames);
        Game::GameManager::SetAdsFactory(Game::GameManager::AdmobAds());
    }
    // The factory is static, so it would carry over into later tests. This body also runs before
    // the members are destroyed, so the factory is cleared while the network still exists.
    ~AdOverGame() override { Game::GameManager::SetAdsFactory({}); }

    static bool AdUp() {
        const MobileAds::AdPresenter* presenter = MobileAds::AdPresenter::Live();
        return presenter != nullptr && presenter->Shown().fullScreen.has_value();
    }
    // Polls for at most 120 frames and stops as soon as the ad is up. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void WaitForAd() {
        for (int i = 0; i < 120 && !AdUp(); ++i) Frames(1);
        ASSERT_TRUE(AdUp()) << "the interstitial never came up";
    }
    void TapAt(Engine::Vector2 at) {
        input.Live().FingerDown(1, at);
        Frames(1);
        input.Live().FingerUp(1);
        Frames(1);
    }
    void CloseAd() {
        TapAt(MobileAds::AdLayout::CloseButton(Engine::Screen::Width(), Engine::Screen::Height()).Center());
        Frames(2);
        ASSERT_FALSE(AdUp());
    }

    // Level 6 was the last one begun; Next begins level 7 behind an interstitial.
    void NextLevelBehindAnAd() {
        // Five stored levels make the sixth the first one played. Its completion raises the count
        // to six, so Next begins level 7.
        StoreProgress(5, true);
        LoadGame();
        Tap("Interface/Start Panel/Card/Play Button");
        ASSERT_EQ(manager->CurrentLevel()->number, 6);
        Seconds(1);
        EXPECT_FALSE(AdUp()) << "the first level of a run has no ad";
        manager->CompleteLevel();
        Seconds(1);
        Tap("Interface/Level Complete Panel/Card/Next Button");
        ASSERT_EQ(manager->CurrentLevel()->number, 7);
        WaitForAd();
    }

    // Also answers false when there is no picture or no current element, so a true result proves
    // that an element exists, still at full health, with none revealed before it.
    bool PictureUntouched() const {
        const Game::LevelView* picture = manager->CurrentLevelView();
        const Game::LevelElement* element = picture ? picture->CurrentElement() : nullptr;
        return element != nullptr && picture->RevealedElements().empty() && element->Health() == element->maxHealth;
    }

    std::optional<MobileAds::AdNetwork> network;
};

TEST_F(AdOverGame, AChainDraggedOverAnInterstitialIsNotTakenAndTheBoardPlaysOnOnceItCloses) {
    NextLevelBehindAnAd();
    WaitForRest();
    const auto chain = LongestChain();
    ASSERT_GE(chain.size(), 3u);
    // A plain auto keeps its own copy of the list, which the comparison after the drag needs.
    const auto tokensBefore = TheBoard().Tokens();

    DragThrough(chain);
    // Read before the finger lifts, while a chain taken by the board would still be selected.
    EXPECT_TRUE(TheBoard().Selection().empty()) << "the board took a chain through the ad";
    Lift();
    Seconds(3);
    EXPECT_TRUE(AdUp());
    EXPECT_FALSE(TheBoard().IsApplyingSelection());
    EXPECT_TRUE(TheBoard().Tokens() == tokensBefore) << "tokens were collected under the ad";
    EXPECT_TRUE(PictureUntouched());

    CloseAd();
    ASSERT_TRUE(PlayChain());
    EXPECT_GE(lastChain, 3) << "the board takes chains again";
    Seconds(3);
    EXPECT_FALSE(PictureUntouched());
}

TEST_F(AdOverGame, TheRatePromptUnderAnAdTakesNoTapUntilTheAdIsClosed) {
    // Nine stored levels make the completion below the tenth, and an unrated save leaves the
    // prompt due.
    StoreProgress(9, false);
    LoadGame();
    Tap("Interface/Start Panel/Card/Play Button");
    Seconds(1);
    manager->CompleteLevel();
    Seconds(1);
    ASSERT_TRUE(Active("Interface/Rate Prompt/Panel"));
    // The prompt's dim covers the level-complete panel: Next under it is out of reach already.
    Tap("Interface/Level Complete Panel/Card/Next Button");
    ASSERT_EQ(manager->Phase().Value(), Game::GamePhase::LevelCompleted);

    ASSERT_NE(manager->Ads(), nullptr);
    manager->Ads()->ShowInterstitial("LevelCompleted");
    WaitForAd();
    Tap("Interface/Rate Prompt/Panel/Card/Stars/Star 5");
    Tap("Interface/Rate Prompt/Panel/Card/Later Button");
    Seconds(1);
    EXPECT_FALSE(manager->Save().rated) << "a star under the ad was pressed";
    EXPECT_TRUE(Active("Interface/Rate Prompt/Panel")) << "later under the ad was pressed";

    CloseAd();
    Tap("Interface/Rate Prompt/Panel/Card/Stars/Star 1");
    EXPECT_TRUE(manager->Save().rated);
    EXPECT_FALSE(Active("Interface/Rate Prompt"));
}

TEST_F(AdOverGame, NoHintComesWhileTheInterstitialIsUpAndOneComesFiveSecondsAfterItCloses) {
    NextLevelBehindAnAd();
    const Game::Hint* hint = Engine::FindObjectOfType<Game::Hint>();
    ASSERT_NE(hint, nullptr);
    Seconds(12);
    ASSERT_TRUE(AdUp());
    EXPECT_FALSE(hint->Showing()) << "the board waits behind the ad";
    CloseAd();
    WaitForRest();
    // Four seconds stay below the five-second delay, and the next 1.5 bring the wait to 5.5, just
    // past it.
    Seconds(4);
    EXPECT_FALSE(hint->Showing());
    Seconds(1.5);
    EXPECT_TRUE(hint->Showing());
}

}  // namespace
}  // namespace GameUITest
