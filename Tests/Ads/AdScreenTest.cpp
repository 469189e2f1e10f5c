// The ad screen: the full-screen "Test ad" overlay and its close button, the rewarded countdown,
// the banner strips at their edges, and the viewer that closes test ads as a person would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/FrameBuilder.h"
#include "MobileAds/AdPresenter.h"
#include "MobileAds/BannerView.h"
#include "MobileAds/InterstitialAd.h"
#include "MobileAds/MobileAds.h"
#include "MobileAds/RewardedAd.h"
#include "MobileAds/TestAdViewer.h"
#include "Tests/Ads/AdsTesting.h"
#include "Tests/Support/AllocationCount.h"

namespace {

using namespace AdsTesting;
using MobileAds::AdPosition;
using MobileAds::AdLayout::CloseButton;
using ::testing::Contains;
using ::testing::Not;

// One frame at sixty a second, in seconds. The tests add it up to tell how long an ad was watched,
// so their time limits are exact to a frame or two.
constexpr double Step = 1.0 / 60;

class AdScreen : public AdsTest {
protected:
    // Frame timing with no latency: what is asked for comes at the next frame.
    void SetUp() override {
        // The two-second reward lies between the watch times of 1.5 and 2.1 s in the rewarded test
        // and above the viewer's look of 0.5 s, so changing it means changing those numbers too.
        StartNetwork(MobileAds::AdNetworkSettings::ReadText(
                         R"({"loadLatency": {"min": 0, "max": 0}, "showLatency": {"min": 0, "max": 0},
                             "rewardSeconds": 2})"),
                     Timing::Frames);
        input.Live().SetTouchSupported(true);
        MobileAds::Initialize({});
        Frame(Step);
    }

    template <class Ad>
    std::shared_ptr<Ad> Loaded(std::shared_ptr<Ad> ad) {
        ad->Load({});
        Frame(Step);
        // A failure here is only recorded, because gtest's ASSERT macros cannot be used in a
        // function that returns a value. One frame is enough for the load since its latency is
        // zero.
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }

    // Press and release get a frame each, so the input sees both; a tap therefore takes two frames
    // of ad time. The finger is up again at the end, which frees id 1 for the next tap.
    void Tap(Engine::Vector2 where) {
        input.Live().FingerDown(1, where);
        Frame(Step);
        input.Live().FingerUp(1);
        Frame(Step);
    }

    // The lines of text the frame would draw, and the draw list itself.
    std::vector<std::string> Drawn() {
        Engine::FrameBuilder builder;
        builder.Build({540, 960}, list);
        std::vector<std::string> texts;
        for (const Engine::TextRun& run : list.Texts()) texts.push_back(run.text);
        return texts;
    }
    // Finds the first run whose text is exactly this, or null. The pointer leads into the member
    // list, so use it before the next Drawn or DrawnText builds into that list again.
    const Engine::TextRun* DrawnText(const std::string& text) {
        Drawn();
        for (const Engine::TextRun& run : list.Texts())
            if (run.text == text) return &run;
        return nullptr;
    }

    Engine::DrawList list;
};

TEST_F(AdScreen, AShownInterstitialPutsTheTestAdOverTheGameUntilItsCloseButtonIsTapped) {
    auto ad = Loaded(MobileAds::InterstitialAd::Create("unit-7"));
    int closed = 0;
    ad->OnClosed.Subscribe(Engine::Handler<>([&] { ++closed; }));
    EXPECT_THAT(Drawn(), Not(Contains("Test ad")));
    ad->Show();
    Frame(Step);
    EXPECT_THAT(Drawn(), Contains("Test ad"));
    EXPECT_THAT(Drawn(), Contains("Interstitial"));
    EXPECT_THAT(Drawn(), Contains("unit-7"));

    Tap({270, 480});  // the middle of the ad is not the button
    EXPECT_THAT(Drawn(), Contains("Test ad"));
    Tap(CloseButton(540, 960).Center());
    EXPECT_THAT(Drawn(), Not(Contains("Test ad")));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "MobileAds: test ad on screen: Interstitial \"unit-7\""));
    EXPECT_THAT(log.Texts(Engine::LogLevel::Info), Contains(::testing::StartsWith("MobileAds: test ad closed after")));
}

TEST_F(AdScreen, WhileAFullScreenAdIsUpTheGameReadsNoTouchButItsCloseButtonAnswers) {
    auto ad = Loaded(MobileAds::InterstitialAd::Create("unit-7"));
    ad->Show();
    Frame(Step);
    ASSERT_TRUE(network->Screen().fullScreen.has_value());
    input.Live().FingerDown(1, {270, 480});
    Frame(Step);
    EXPECT_EQ(Engine::Input::TouchCount(), 0);
    EXPECT_FALSE(Engine::Input::PointerPressed());
    // The game never saw this finger go down, so it must not see it come up either.
    input.Live().FingerUp(1);
    Frame(Step);
    EXPECT_FALSE(Engine::Input::PointerReleased());

    input.Live().FingerDown(1, CloseButton(540, 960).Center());
    Frame(Step);
    // The ad goes in the frame of the press, with the finger still down. Its release then comes
    // with no ad on screen and must still be kept from the game.
    EXPECT_FALSE(network->Screen().fullScreen.has_value());
    EXPECT_FALSE(Engine::Input::PointerPressed()) << "the tap on the close button is the ad's";
    input.Live().FingerUp(1);
    Frame(Step);
    EXPECT_FALSE(Engine::Input::PointerReleased());

    input.Live().FingerDown(1, {270, 480});
    Frame(Step);
    EXPECT_TRUE(Engine::Input::PointerPressed()) << "the game has its touch back";
    EXPECT_EQ(Engine::Input::TouchCount(), 1);
}

TEST_F(AdScreen, ARewardedAdGrantsItsRewardAfterTheCountdownAndClosingEarlierGrantsNone) {
    struct Case {
        double watchSeconds;
        bool rewarded;
    };
    for (const Case c : {Case{1.5, false}, Case{2.1, true}}) {
        SCOPED_TRACE(c.watchSeconds);
        auto ad = Loaded(MobileAds::RewardedAd::Create("unit-r"));
        int rewards = 0;
        ad->OnRewardEarned.Subscribe(
            Engine::Handler<const MobileAds::Reward&>([&](const MobileAds::Reward&) { ++rewards; }));
        ad->Show();
        Frame(Step);
        EXPECT_THAT(Drawn(), Contains("Reward in 2 s"));
        // At 1.5 s about half a second is left and the text still says 1 s. The closing tap adds
        // only two frames, about 0.03 s, so it cannot carry the early case past the two seconds.
        for (double watched = 0; watched < c.watchSeconds; watched += Step) Frame(Step);
        EXPECT_THAT(Drawn(), Contains(c.rewarded ? "Reward earned" : "Reward in 1 s"));
        Tap(CloseButton(540, 960).Center());
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
        EXPECT_FALSE(network->Screen().fullScreen.has_value());
    }
}

TEST_F(AdScreen, ABannerIsAStripAtItsEdgeAndATapOnItOpensIt) {
    for (const AdPosition position : {AdPosition::Bottom, AdPosition::Top}) {
        SCOPED_TRACE(position == AdPosition::Top ? "top" : "bottom");
        auto banner = MobileAds::BannerView::Create("b", MobileAds::AdSize::SmartBanner, position);
        int opened = 0;
        banner->OnOpening.Subscribe(Engine::Handler<>([&] { ++opened; }));
        banner->Load({});
        Frame(Step);
        const auto strip = MobileAds::AdLayout::Banner(position, 540, 960);
        EXPECT_EQ(strip.height, 75);
        // y counts up from the bottom edge: the top strip starts at 960 - 75 = 885.
        EXPECT_EQ(strip.y, position == AdPosition::Top ? 885 : 0);
        const Engine::TextRun* label = DrawnText("Test ad");
        ASSERT_NE(label, nullptr);
        // Drawn in target pixels, from the top.
        const float fromTop = 960 - (strip.y + strip.height / 2);
        // Strips are measured from the bottom but text from the top, hence the flip: 960 - (885 +
        // 37.5) = 37.5 for the top banner and 960 - 37.5 = 922.5 for the bottom one.
        EXPECT_NEAR(label->origin.y, fromTop, 1);

        Tap({270, position == AdPosition::Top ? 950.0f : 10.0f});
        EXPECT_EQ(opened, 1);
        Tap({270, 480});
        EXPECT_EQ(opened, 1);
        // DrawnText takes the first "Test ad" it meets, so the bottom banner has to be gone before
        // the top one is looked for.
        banner->Destroy();
        Frame(Step);
    }
}

TEST_F(AdScreen, TheViewerLooksAtATestAdForAMomentThenTapsItsCloseButton) {
    MobileAds::TestAdViewer viewer(1.5f);
    auto ad = Loaded(MobileAds::InterstitialAd::Create("unit-7"));
    EXPECT_FALSE(viewer.Update()) << "nothing on screen: the game is free";
    ad->Show();
    Frame(Step);
    double looked = 0;
    // The limit of ten seconds makes a viewer that never closes the ad fail the checks below
    // instead of hanging the run. The 1.6 below leaves six frames after the look for the tap
    // itself.
    while (viewer.Update() && looked < 10) {
        Frame(Step);
        looked += Step;
    }
    EXPECT_GE(looked, 1.5);
    EXPECT_LT(looked, 1.6);
    EXPECT_FALSE(network->Screen().fullScreen.has_value());
    EXPECT_EQ(viewer.AdsClosed(), 1);
    EXPECT_EQ(input.Live().FingerCount(), 0) << "the finger is lifted";
}

TEST_F(AdScreen, TheViewerWaitsForARewardedAdsRewardBeforeClosingIt) {
    MobileAds::TestAdViewer viewer(0.5f);
    auto ad = Loaded(MobileAds::RewardedAd::Create("unit-r"));
    int rewards = 0;
    ad->OnRewardEarned.Subscribe(
        Engine::Handler<const MobileAds::Reward&>([&](const MobileAds::Reward&) { ++rewards; }));
    ad->Show();
    Frame(Step);
    // The look of 0.5 s ends well before the two-second reward, so closing by the look alone would
    // earn nothing. 600 frames are ten seconds, a limit against hanging.
    for (int frame = 0; frame < 600 && viewer.Update(); ++frame) Frame(Step);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(network->Screen().fullScreen.has_value());
}

// The frame a test ad comes on screen says so in the log; on a phone that frame is play, so the
// line is written without asking for memory. Manual timing: the network's own delivery of the show
// happens in the test, before that frame; and no log capture, which keeps its lines as strings.
TEST(AdPresenter, TheFrameATestAdComesOnScreenAsksForNoMemory) {
    Engine::World world;
    Engine::Screen::SetSize(540, 960);
    MobileAds::AdNetwork network({}, Timing::Manual);
    MobileAds::Initialize({});
    world.Step(Step);
    auto ad = MobileAds::InterstitialAd::Create("unit-7");  // short enough to need no memory itself
    ad->Load({});
    // Manual timing leaves requests in Pending until the test answers them. The load is the first
    // entry now; once it is filled, the show takes index 0.
    ASSERT_TRUE(network.Fill(network.Pending()[0].id));
    ad->Show();
    world.Step(Step);
    ASSERT_TRUE(network.Present(network.Pending()[0].id));
    { const Engine::LogCapture first; }  // the log makes its lock and its list of captures at first use
    const long long before = TestSupport::ThreadAllocations();
    world.Step(Step);
    EXPECT_EQ(TestSupport::ThreadAllocations() - before, 0);
    ASSERT_NE(MobileAds::AdPresenter::Live(), nullptr);
    // Shows that the measured frame had the ad on screen; without it a frame that did nothing
    // would also count zero.
    EXPECT_TRUE(MobileAds::AdPresenter::Live()->Shown().fullScreen.has_value());
}

TEST_F(AdScreen, TheCloseButtonSitsInTheTopRightCornerAtAnyScreenSize) {
    // Up is positive, so the top right corner at 320 by 480 means a centre beyond 256 across and
    // 408 up, with the button still at least 48 wide.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{320, 480}}) {
        const auto button = CloseButton(w, h);
        EXPECT_GE(button.width, 48);
        EXPECT_LT(button.x + button.width, w);
        EXPECT_LT(button.y + button.height, h);
        EXPECT_GT(button.Center().x, w * 0.8f);
        EXPECT_GT(button.Center().y, h * 0.85f);
    }
}

}  // namespace
