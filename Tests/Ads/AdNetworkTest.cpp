// The ad SDK stand-in and its simulated network: settings, the manual completions, the life of an
// ad object, the screen, callback threads, frame timing and its repeatability.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>

#include "Engine/Assets/Errors.h"
#include "MobileAds/BannerView.h"
#include "MobileAds/InterstitialAd.h"
#include "MobileAds/MobileAds.h"
#include "MobileAds/RewardedAd.h"
#include "MobileAds/RewardedInterstitialAd.h"
#include "Tests/Ads/AdsTesting.h"

namespace {

using namespace AdsTesting;
using Engine::LogLevel;
using MobileAds::AdError;
using MobileAds::AdPosition;
using MobileAds::BannerView;
using MobileAds::CallbackThread;
using MobileAds::InterstitialAd;
using MobileAds::RewardedAd;
using MobileAds::RewardedInterstitialAd;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What one ad heard, and on which threads.
struct Heard {
    // Guards both members below: handlers add lines on the network's callback threads while the
    // test body reads on its own thread.
    std::mutex lock;
    std::vector<std::string> lines;
    std::set<std::thread::id> threads;
    void Add(std::string line) {
        std::lock_guard guard(lock);
        lines.push_back(std::move(line));
        // A set, so a test can ask how many different threads one ad's handlers ran on. A size of
        // 1 means they all came on the same thread.
        threads.insert(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so a matcher works on a fixed snapshot even if another
    // callback arrives meanwhile.
    std::vector<std::string> Lines() {
        std::lock_guard guard(lock);
        return lines;
    }
};

// Subscribes a recorder to six events of the ad and hands the same ad back, so the call can wrap
// Create. The handlers keep a reference to heard, so heard has to live as long as callbacks can
// come; the tests declare it before the ad. An error without a message is recorded as "-".
std::shared_ptr<RewardedAd> Listened(std::shared_ptr<RewardedAd> ad, Heard& heard) {
    ad->OnLoaded.Subscribe(Engine::Handler<>([&] { heard.Add("Loaded"); }));
    ad->OnLoadFailed.Subscribe(
        Engine::Handler<const AdError&>([&](const AdError& e) { heard.Add("LoadFailed:" + e.message.value_or("-")); }));
    ad->OnOpening.Subscribe(Engine::Handler<>([&] { heard.Add("Opening"); }));
    ad->OnShowFailed.Subscribe(
        Engine::Handler<const AdError&>([&](const AdError& e) { heard.Add("ShowFailed:" + e.message.value_or("-")); }));
    ad->OnRewardEarned.Subscribe(Engine::Handler<const MobileAds::Reward&>(
        [&](const MobileAds::Reward& r) { heard.Add(fmt::format("Reward:{0} {1}", r.amount, r.type)); }));
    ad->OnClosed.Subscribe(Engine::Handler<>([&] { heard.Add("Closed"); }));
    return ad;
}

// Gives these tests their suite name. What they share is inherited: StartNetwork sets up network,
// and log and world are there for the checks.
class Network : public AdsTest {};

// ---- Settings -----------------------------------------------------------------------------------

TEST(AdNetworkSettings, DefaultsBehaveLikeTestAdUnits) {
    const MobileAds::AdNetworkSettings settings;
    EXPECT_FALSE(settings.seed.has_value());
    EXPECT_EQ(settings.fillRate, 1);
    EXPECT_EQ(settings.loadFailureRate, 0);
    EXPECT_EQ(settings.showFailureRate, 0);
    EXPECT_EQ(settings.loadLatency.min, 0.5f);
    EXPECT_EQ(settings.loadLatency.max, 1.5f);
    EXPECT_EQ(settings.callbackThread, CallbackThread::Sdk);
    EXPECT_EQ(settings.rewardSeconds, 5);
}

TEST(AdNetworkSettings, AFileSetsWhatItNamesAndKeepsTheRest) {
    // The text names six settings. showLatency and rewardAmount are left out on purpose: the
    // checks for 0.3 and 10 below show that a setting the text does not name keeps its default.
    const auto settings = MobileAds::AdNetworkSettings::ReadText(
        R"({"seed": 9, "fillRate": 0.5, "loadLatency": {"min": 0, "max": 0.25}, "callbackThread": "Any",
            "callbackThreadCount": 4, "rewardType": "gems"})");
    EXPECT_EQ(settings.seed, 9);
    EXPECT_EQ(settings.fillRate, 0.5f);
    EXPECT_EQ(settings.loadLatency.max, 0.25f);
    EXPECT_EQ(settings.showLatency.max, 0.3f);
    EXPECT_EQ(settings.callbackThread, CallbackThread::Any);
    EXPECT_EQ(settings.callbackThreadCount, 4);
    EXPECT_EQ(settings.rewardType, "gems");
    EXPECT_EQ(settings.rewardAmount, 10);
}

TEST(AdNetworkSettings, BadSettingsAreRefusedWithTheFileAndTheSetting) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Three kinds of bad text: the first six rows parse but hold a value outside its range, the
    // next two hold an unknown name or a wrong type for a field, and the last one is cut off in
    // the middle of the object.
    const Case cases[] = {
        {R"({"fillRate": 1.5})", "fillRate must be from 0 to 1"},
        {R"({"loadFailureRate": -0.1})", "loadFailureRate must be from 0 to 1"},
        {R"({"showLatency": {"min": 2, "max": 1}})", "showLatency needs 0 <= min <= max"},
        {R"({"loadLatency": {"min": -1, "max": 1}})", "loadLatency needs 0 <= min <= max"},
        {R"({"callbackThreadCount": 0})", "callbackThreadCount must be from 1 to 16"},
        {R"({"rewardSeconds": -1})", "rewardSeconds must be 0 or more"},
        {R"({"callbackThread": "Worker"})", "field \"callbackThread\""},
        {R"({"fillRate": "high"})", "field \"fillRate\""},
        {R"({"fillRate": )", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Caught by hand because the message is checked too. ADD_FAILURE is reached when ReadText
        // returns normally, and an exception of another type leaves the test and fails it.
        try {
            MobileAds::AdNetworkSettings::ReadText(c.json, "sim.json");
            ADD_FAILURE() << "accepted";
        } catch (const Engine::ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr("sim.json"));
            EXPECT_THAT(error.what(), HasSubstr(c.says));
        }
    }
}

TEST(AdNetworkSettings, AMemberThatIsNoSettingIsAWarningAndAMissingFileAnError) {
    // Has to exist before ReadText runs, or the warning would not be captured. The member below
    // differs from fillRate in one letter's case, so the test also shows that names are matched
    // with case.
    Engine::LogCapture log;
    MobileAds::AdNetworkSettings::ReadText(R"({"fillrate": 0.5})", "sim.json");
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    // Uses at(0) because the size check above does not stop the test: with no warning logged, at
    // throws and fails the test, where [0] would be undefined behaviour.
    EXPECT_THAT(log.Texts(LogLevel::Warning).at(0), HasSubstr("fillrate"));
    EXPECT_THROW(MobileAds::AdNetworkSettings::ReadFile("/no/such/sim.json"), Engine::ContentError);
}

// ---- The life of an ad ----------------------------------------------------------------------------

TEST_F(Network, ALoadWaitsForTheTestAndReportsOnTheSdkThread) {
    StartNetwork();
    Heard heard;
    auto ad = Listened(RewardedAd::Create("unit-1"), heard);
    ad->Load(MobileAds::AdRequest{});
    ASSERT_EQ(network->Pending().size(), 1u);
    // A copy, because the id is used again after the load has been completed and has left the
    // pending list.
    const auto request = network->Pending()[0];
    EXPECT_EQ(request.kind, RequestKind::Load);
    EXPECT_EQ(request.format, AdFormat::Rewarded);
    EXPECT_EQ(request.adUnitId, "unit-1");
    // Far beyond the longest default load latency of 1.5 seconds, so a load that ran by the clock
    // would have completed here.
    network->Advance(100);
    EXPECT_FALSE(ad->IsLoaded()) << "manual loads wait for the test";
    // Present is for shows. With the id of a load it returns false and leaves the request pending,
    // which is why the Fill after it still succeeds.
    EXPECT_FALSE(network->Present(request.id)) << "not a show";
    ASSERT_TRUE(network->Fill(request.id));
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_THAT(heard.Lines(), ElementsAre("Loaded"));
    // The default callback thread is Sdk, so the id of the thread that runs the test must not be
    // among those recorded.
    EXPECT_EQ(heard.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_FALSE(network->Fill(request.id)) << "completed once";
}

TEST_F(Network, ARewardedAdOpensGrantsItsRewardAndClosesOnTheScreen) {
    StartNetwork(MobileAds::AdNetworkSettings::ReadText(R"({"rewardAmount": 3, "rewardType": "lives"})"));
    Heard heard;
    auto ad = Listened(RewardedAd::Create("unit-1"), heard);
    ad->Load({});
    // A completed request leaves the pending list. Index 0 is therefore the load here and the show
    // a few lines further down.
    network->Fill(network->Pending()[0].id);
    ad->Show();
    // Show uses up the loaded ad at once, before the network has presented anything.
    EXPECT_FALSE(ad->IsLoaded()) << "taken by the show";
    ASSERT_TRUE(network->Present(network->Pending()[0].id));
    ASSERT_TRUE(network->Screen().fullScreen.has_value());
    EXPECT_EQ(network->Screen().fullScreen->format, AdFormat::Rewarded);
    EXPECT_TRUE(network->Screen().fullScreen->offersReward);
    // The reward can be granted while the ad is on screen, and one time: the first call raises the
    // reward event and sets rewardGranted, the second returns false and adds no line to what was
    // heard.
    ASSERT_TRUE(network->GrantReward());
    EXPECT_TRUE(network->Screen().fullScreen->rewardGranted);
    EXPECT_FALSE(network->GrantReward()) << "once";
    ASSERT_TRUE(network->Close());
    EXPECT_FALSE(network->Screen().fullScreen.has_value());
    EXPECT_FALSE(network->Close());
    EXPECT_THAT(heard.Lines(), ElementsAre("Loaded", "Opening", "Reward:3 lives", "Closed"));
}

TEST_F(Network, ShowsThatCannotHappenAreReportedAtTheNextFrameWhateverTheTiming) {
    StartNetwork();
    Heard heard;
    auto unloaded = Listened(RewardedAd::Create("unit-1"), heard);
    unloaded->Show();
    EXPECT_TRUE(heard.Lines().empty()) << "never inside the call";
    // Runs a frame without moving the clock. The failure arrives even in manual timing, with no
    // request for the test to complete.
    network->Advance(0);
    EXPECT_THAT(heard.Lines(), ElementsAre("ShowFailed:The ad is not ready."));

    // A second recorder, so the lines of the first ad do not mix with these. This ad is closed
    // without GrantReward, so no reward line is expected, and showing it again reports that it was
    // already shown, not that it is not ready.
    Heard twice;
    auto ad = Listened(RewardedAd::Create("unit-2"), twice);
    ad->Load({});
    network->Fill(network->Pending()[0].id);
    ad->Show();
    network->Present(network->Pending()[0].id);
    network->Close();
    ad->Show();
    network->Advance(0);
    EXPECT_THAT(twice.Lines(), ElementsAre("Loaded", "Opening", "Closed", "ShowFailed:The ad has already been shown."));
}

TEST_F(Network, OneFullScreenAdAtATime) {
    StartNetwork();
    Heard first, second;
    auto a = Listened(RewardedAd::Create("a"), first);
    auto b = Listened(RewardedAd::Create("b"), second);
    for (auto* ad : {a.get(), b.get()}) {
        ad->Load({});
        // back() is the load just made: each one is filled before the next ad asks for its own.
        network->Fill(network->Pending().back().id);
    }
    a->Show();
    b->Show();
    // A copy taken while both shows are still waiting. Presenting the first takes it off the live
    // list and would shift the index of the second. Both shows are accepted as requests; the clash
    // is decided when the second one is presented.
    const auto shows = network->Pending();
    ASSERT_EQ(shows.size(), 2u);
    network->Present(shows[0].id);
    network->Present(shows[1].id);
    EXPECT_THAT(second.Lines(), ElementsAre("Loaded", "ShowFailed:Another ad is on screen."));
    EXPECT_EQ(network->Screen().fullScreen->adUnitId, "a");
}

TEST_F(Network, AShowCanBeMadeToThrowOnce) {
    StartNetwork();
    Heard heard;
    auto ad = Listened(RewardedAd::Create("a"), heard);
    ad->Load({});
    network->Fill(network->Pending()[0].id);
    // Arms one failure. The Show that throws leaves the ad loaded and adds no request, and it uses
    // the failure up, so the next Show goes through and is the single pending request counted at
    // the end.
    network->ThrowOnNextShow("bridge down");
    EXPECT_THROW(ad->Show(), MobileAds::AdException);
    EXPECT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_EQ(network->Pending().size(), 1u);
}

TEST_F(Network, ASecondLoadOfOneAdIsAWarningAndNothingMore) {
    StartNetwork();
    auto ad = InterstitialAd::Create("a");
    ad->Load({});
    // Made while the first load is still pending. It must add no second request; one warning is
    // its whole effect.
    ad->Load({});
    EXPECT_EQ(network->Pending().size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(Network, AHandlerThatThrowsIsLoggedAndTheAdsOtherCallbacksStillCome) {
    StartNetwork();
    Heard heard;
    auto ad = Listened(RewardedAd::Create("a"), heard);
    // Subscribed after the recorder, so "Loaded" is heard before this one throws. The proof is the
    // "Opening" line: the exception neither escapes into Fill nor keeps the ad from being shown
    // and heard afterwards.
    ad->OnLoaded.Subscribe(Engine::Handler<>([] { throw std::runtime_error("handler broke"); }));
    ad->Load({});
    network->Fill(network->Pending()[0].id);
    ad->Show();
    network->Present(network->Pending()[0].id);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "handler broke"));
    EXPECT_THAT(heard.Lines(), ElementsAre("Loaded", "Opening"));
}

TEST_F(Network, ARewardedInterstitialArrivesThroughItsLoadCallbackAndIsPaidForWhenItComesUp) {
    StartNetwork();
    std::vector<std::string> heard;
    std::shared_ptr<RewardedInterstitialAd> loaded;
    // The load callback brings either an ad or an error. The error is read just when the ad
    // pointer is empty, so a failed load has to carry one.
    const auto keep = [&](std::shared_ptr<RewardedInterstitialAd> ad, const std::optional<AdError>& error) {
        heard.push_back(ad ? "ad" : "error:" + error->ToString());
        if (!ad) return;
        // Subscribed inside the load callback because the ad does not exist earlier: the static
        // Load creates it and hands it over here.
        ad->OnPresented.Subscribe(Engine::Handler<>([&] { heard.push_back("Presented"); }));
        ad->OnPaid.Subscribe(Engine::Handler<const MobileAds::AdValue&>([&](const MobileAds::AdValue& v) {
            heard.push_back(fmt::format("Paid:{0} {1}", v.valueMicros, v.currencyCode));
        }));
        ad->OnDismissed.Subscribe(Engine::Handler<>([&] { heard.push_back("Dismissed"); }));
        // Comes last because it empties ad, which the subscriptions above still use. It also keeps
        // the ad alive for the Show that follows outside the callback.
        loaded = std::move(ad);
    };
    RewardedInterstitialAd::Load("ri", {}, keep);
    // The first attempt fails, which leaves the list empty again, so index 0 below is the second
    // attempt.
    network->FailLoad(network->Pending()[0].id, "No fill.");
    RewardedInterstitialAd::Load("ri", {}, keep);
    network->Fill(network->Pending()[0].id);
    ASSERT_NE(loaded, nullptr);
    loaded->Show([&](const MobileAds::Reward& reward) { heard.push_back(fmt::format("Reward:{0}", reward.amount)); });
    network->Present(network->Pending()[0].id);
    network->GrantReward();
    network->Close();
    // The payment comes straight after the ad is presented and before the reward, so it does not
    // depend on the reward being earned. The value is in millionths: 10000 is 0.01 USD.
    EXPECT_THAT(heard,
                ElementsAre("error:Code 3: No fill.", "ad", "Presented", "Paid:10000 USD", "Reward:10", "Dismissed"));
}

TEST_F(Network, ABannerShowsOnceLoadedHidesAndIsGoneForGoodOnceDestroyed) {
    StartNetwork();
    std::vector<std::string> heard;
    auto banner = BannerView::Create("b", MobileAds::AdSize::SmartBanner, AdPosition::Top);
    banner->OnOpening.Subscribe(Engine::Handler<>([&] { heard.push_back("Opening"); }));
    banner->OnLoadFailed.Subscribe(Engine::Handler<const AdError&>([&](const AdError&) { heard.push_back("Failed"); }));
    EXPECT_EQ(banner->Position(), AdPosition::Top);
    banner->Load({});
    EXPECT_TRUE(network->Screen().banners.empty()) << "not before it has loaded";
    network->Fill(network->Pending()[0].id);
    ASSERT_EQ(network->Screen().banners.size(), 1u);
    EXPECT_EQ(network->Screen().banners[0].position, AdPosition::Top);
    // A tap hits a banner that is visible at that position. Bottom misses because this banner is
    // at the top, and the top misses as well once the banner is hidden.
    EXPECT_FALSE(network->TapBanner(AdPosition::Bottom));
    EXPECT_TRUE(network->TapBanner(AdPosition::Top));
    banner->Hide();
    EXPECT_TRUE(network->Screen().banners.empty());
    EXPECT_FALSE(network->TapBanner(AdPosition::Top));
    // Hiding keeps the loaded ad, so Show brings the banner back without another Load or Fill.
    banner->Show();
    EXPECT_EQ(network->Screen().banners.size(), 1u);
    banner->Destroy();
    EXPECT_TRUE(network->Screen().banners.empty());
    // The banner came into view twice, after the fill and after Show, yet a single Opening is
    // expected.
    EXPECT_THAT(heard, ElementsAre("Opening"));

    auto doomed = BannerView::Create("b", MobileAds::AdSize::SmartBanner, AdPosition::Bottom);
    doomed->OnLoadFailed.Subscribe(Engine::Handler<const AdError&>([&](const AdError&) { heard.push_back("Failed"); }));
    doomed->Load({});
    // Destroyed while its load is still waiting. The request stays in the list, so the test can
    // fail it and check that no "Failed" line is added to the "Opening" left from the first half.
    doomed->Destroy();
    network->FailLoad(network->Pending()[0].id);
    EXPECT_THAT(heard, ElementsAre("Opening")) << "nothing of a destroyed banner is reported";
}

TEST(SmartBanner, TheHeightFollowsTheScreensHeightInPointsAtItsDensity) {
    struct Case {
        int width, height, expected;
    };
    // The rows fit a density of width / 360. At 540x960 it is 1.5, so the screen is 640 points
    // high and a 50-point banner takes 75 pixels. At 400x400 the height is 360 points and 32
    // points come to 35.6, rounded to 36. At 360x800 the 800 points call for a banner of 90.
    for (const Case c : {Case{540, 960, 75}, Case{1080, 1920, 150}, Case{360, 640, 50}, Case{400, 400, 36},
                         Case{360, 800, 90}, Case{768, 1024, 107}}) {
        SCOPED_TRACE(fmt::format("{0}x{1}", c.width, c.height));
        EXPECT_EQ(BannerView::SmartBannerHeight(c.width, c.height), c.expected);
    }
}

TEST_F(Network, InitializeCompletesAtTheNextFrameAndPutsTheAdScreenIntoTheWorld) {
    StartNetwork();
    // Atomic, as the completion may run on another thread. Adding status.ready counts a completion
    // as 1 when it reports ready and as 0 otherwise, so the value 1 checks both the call and the
    // flag.
    std::atomic<int> completed{0};
    MobileAds::Initialize([&](const MobileAds::InitializationStatus& status) { completed += status.ready; });
    EXPECT_EQ(completed.load(), 0);
    Frame();
    EXPECT_EQ(completed.load(), 1);
    int screens = 0;
    for (int i = 0; i < world.RootCount(); ++i) screens += world.Root(i).Name() == "MobileAds";
    EXPECT_EQ(screens, 1);
    // A second start with an empty callback must be accepted and must find the ad screen already
    // in the world. The count is set back to 0 first, so it is again the number of roots with that
    // name.
    MobileAds::Initialize({});
    Frame();
    screens = 0;
    for (int i = 0; i < world.RootCount(); ++i) screens += world.Root(i).Name() == "MobileAds";
    EXPECT_EQ(screens, 1) << "one ad screen per world";
}

TEST_F(Network, TheNetworkMadeLastIsCurrentUntilItGoesAndAdsOfAGoneNetworkDoNothing) {
    StartNetwork();
    auto outer = RewardedAd::Create("outer");
    {
        // Becomes current on construction, so the ad created in this block sends its load here and
        // not to the fixture's network. When the block ends, the earlier network is current again.
        AdNetwork inner(AdNetworkSettings{}, Timing::Manual);
        EXPECT_EQ(&AdNetwork::Current(), &inner);
        auto ad = RewardedAd::Create("inner");
        ad->Load({});
        EXPECT_EQ(inner.Pending().size(), 1u);
        EXPECT_TRUE(network->Pending().empty());
    }
    EXPECT_EQ(&AdNetwork::Current(), &*network);
    // The ad made under this network outlives it. Its calls must then return quietly, without
    // throwing and without loading anything.
    network.reset();
    outer->Load({});
    outer->Show();
    EXPECT_FALSE(outer->IsLoaded());
}

// ---- Timing and threads ---------------------------------------------------------------------------

TEST_F(Network, InFrameTimingALoadCompletesAtTheFirstFrameAtOrAfterItsLatency) {
    // Equal min and max fix the latency at 1 second, whatever the random draw.
    StartNetwork(MobileAds::AdNetworkSettings::ReadText(R"({"loadLatency": {"min": 1, "max": 1}})"), Timing::Frames);
    Heard heard;
    auto ad = Listened(RewardedAd::Create("a"), heard);
    // Advance takes the time on the clock, not a step. The load is made at 2 and is due at 3: 2.75
    // is too early, and exactly 3.0 is enough.
    network->Advance(2);
    ad->Load({});
    EXPECT_TRUE(network->Pending().empty()) << "decided by the network, not waiting for a test";
    network->Advance(2.75);
    EXPECT_TRUE(heard.Lines().empty());
    network->Advance(3.0);
    EXPECT_THAT(heard.Lines(), ElementsAre("Loaded"));
}

TEST_F(Network, CallbacksComeOnTheThreadTheSettingsName) {
    struct Case {
        const char* name;
        const char* json;
        bool onMain;
        std::size_t threadsAcrossAds;  // at most
    };
    const Case cases[] = {
        {"one SDK thread", R"({"callbackThread": "Sdk"})", false, 1},
        {"the main loop", R"({"callbackThread": "Main"})", true, 1},
        {"any of three", R"({"callbackThread": "Any", "callbackThreadCount": 3, "seed": 4})", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.reset();
        StartNetwork(MobileAds::AdNetworkSettings::ReadText(c.json));
        // Each recorder is held by pointer so that it stays at its address while the vector grows;
        // the handlers refer to it. Declared before the ads, it also outlives them.
        std::vector<std::unique_ptr<Heard>> heard;
        std::vector<std::shared_ptr<RewardedAd>> keep;
        std::set<std::thread::id> all;
        for (int i = 0; i < 12; ++i) {
            heard.push_back(std::make_unique<Heard>());
            keep.push_back(Listened(RewardedAd::Create("a"), *heard.back()));
            keep.back()->Load({});
            network->Fill(network->Pending().back().id);
            keep.back()->Show();
            network->Present(network->Pending().back().id);
            network->Close();
            // Loading, showing and closing give each ad several callbacks, so a size of 1 means
            // they all came on one thread, also when the network may use several.
            EXPECT_EQ(heard.back()->threads.size(), 1u) << "one ad, one thread";
            EXPECT_EQ(heard.back()->threads.count(std::this_thread::get_id()), c.onMain ? 1u : 0u);
            all.insert(heard.back()->threads.begin(), heard.back()->threads.end());
        }
        EXPECT_LE(all.size(), c.threadsAcrossAds);
        // The limit above would also hold if Any kept to a single thread, so this asks for at
        // least two among the twelve ads.
        if (c.threadsAcrossAds > 1) {
            EXPECT_GT(all.size(), 1u);
        }
    }
}

// The outcomes one seeded network draws, in the order its callbacks came.
std::vector<std::string> SeededRun(int seed) {
    // Being the newest network, this is the current one for the ads created below. The doubled
    // braces are fmt's way to write plain braces; {0} is replaced by the seed.
    AdNetwork network(MobileAds::AdNetworkSettings::ReadText(fmt::format(
                          R"({{"seed": {0}, "fillRate": 0.6, "loadFailureRate": 0.2, "showFailureRate": 0.3,
                               "loadLatency": {{"min": 0, "max": 2}}, "callbackThread": "Any"}})",
                          seed)),
                      Timing::Frames);
    Heard heard;
    std::vector<std::shared_ptr<RewardedAd>> ads;
    double now = 0;
    // 120 frames of 0.1 seconds make 12 seconds. Loads start in the first 60 frames, so the last
    // is made near 6 seconds and, with at most 2 seconds of latency, is answered by about 8. The
    // remaining frames are for the shows still to come.
    for (int frame = 0; frame < 120; ++frame) {
        now += 0.1;
        if (frame < 60) {
            ads.push_back(RewardedAd::Create(fmt::format("unit-{0}", frame)));
            auto& ad = ads.back();
            // The handler is stored in the ad itself. A shared_ptr in it would make the ad own
            // itself and never be freed.
            const std::weak_ptr<RewardedAd> weak = ad;
            ad->OnLoaded.Subscribe(Engine::Handler<>([&heard, weak, frame] {
                heard.Add(fmt::format("{0} loaded", frame));
                if (auto shown = weak.lock()) shown->Show();
            }));
            ad->OnLoadFailed.Subscribe(Engine::Handler<const AdError&>(
                [&heard, frame](const AdError& e) { heard.Add(fmt::format("{0} {1}", frame, e.ToString())); }));
            ad->OnOpening.Subscribe(
                Engine::Handler<>([&heard, frame] { heard.Add(fmt::format("{0} opened", frame)); }));
            ad->OnShowFailed.Subscribe(Engine::Handler<const AdError&>(
                [&heard, frame](const AdError& e) { heard.Add(fmt::format("{0} {1}", frame, e.ToString())); }));
            ad->Load({});
        }
        network.Advance(now);
        // Clears the screen in each frame so that one ad does not block the shows of later frames.
        // With nothing on screen it does nothing, so the result is not looked at.
        network.Close();
    }
    return heard.Lines();
}

TEST(AdNetworkConcurrent, ASeededNetworkInFrameTimingRepeatsExactlyAcrossItsThreads) {
    const auto first = SeededRun(11);
    // Each of the 60 loads leaves one line, loaded or failed. More than 60 lines therefore means
    // that at least one show was answered too.
    EXPECT_GT(first.size(), 60u) << "every load answered, and some shows";
    // Compares the full lists in order, so the order in which callbacks from several threads
    // arrive has to repeat, not just the outcomes.
    EXPECT_EQ(SeededRun(11), first);
    // Without this a network that ignored its seed would pass.
    EXPECT_NE(SeededRun(12), first);
}

TEST(AdNetworkConcurrent, InFreeTimingAdsLoadAndShowOnTheirOwnClock) {
    AdNetwork network(MobileAds::AdNetworkSettings::ReadText(
                          R"({"loadLatency": {"min": 0, "max": 0.002}, "showLatency": {"min": 0, "max": 0.002},
                              "callbackThread": "Any"})"),
                      Timing::Free);
    // Counts answered shows, whether they opened or failed, so the target of 20 is one answer for
    // each ad.
    std::atomic<int> opened{0};
    std::vector<std::shared_ptr<RewardedAd>> ads;
    for (int i = 0; i < 20; ++i) {
        ads.push_back(RewardedAd::Create("a"));
        const std::weak_ptr<RewardedAd> weak = ads.back();
        ads.back()->OnLoaded.Subscribe(Engine::Handler<>([weak] {
            if (auto ad = weak.lock()) ad->Show();
        }));
        ads.back()->OnOpening.Subscribe(Engine::Handler<>([&] { ++opened; }));
        ads.back()->OnShowFailed.Subscribe(Engine::Handler<const AdError&>([&](const AdError&) { ++opened; }));
        ads.back()->Load({});
    }
    // Each show waits for the one on screen to be closed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Closing over and over lets the next waiting show go ahead. The deadline turns a show that is
    // never answered into a failed check instead of a test that hangs.
    while (opened.load() < 20 && std::chrono::steady_clock::now() < deadline) {
        network.Close();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(opened.load(), 20);
}

TEST(AdNetworkConcurrent, AdsAreSafeToUseFromManyThreadsAtOnce) {
    AdNetwork network(MobileAds::AdNetworkSettings::ReadText(
                          R"({"loadLatency": {"min": 0, "max": 0.001}, "showLatency": {"min": 0, "max": 0.001},
                              "showFailureRate": 0.3, "loadFailureRate": 0.2, "callbackThread": "Any"})"),
                      Timing::Free);
    std::atomic<int> callbacks{0};
    std::vector<std::thread> users;
    for (int t = 0; t < 4; ++t) {
        users.emplace_back([&] {
            for (int i = 0; i < 150; ++i) {
                // Dropped at the end of each round, often before its load is answered. The total
                // expected below still counts that load, so the network has to answer it after the
                // test has let go of the ad.
                auto ad = InterstitialAd::Create("a");
                ad->OnLoaded.Subscribe(Engine::Handler<>([&] { ++callbacks; }));
                ad->OnLoadFailed.Subscribe(Engine::Handler<const AdError&>([&](const AdError&) { ++callbacks; }));
                ad->Load({});
                // Gives a load of at most a millisecond a chance to finish first, so that some
                // rounds get as far as Show.
                std::this_thread::yield();
                if (ad->IsLoaded()) ad->Show();
                // May close an ad that another thread has shown. Like Screen below, it is called
                // to run against the other threads' work, so the results are ignored.
                network.Close();
                network.Screen();
                auto banner = BannerView::Create("b", MobileAds::AdSize::SmartBanner, AdPosition::Bottom);
                banner->Load({});
                banner->Hide();
                // Usually comes while the banner's load is still under way, so the network meets
                // requests whose banner has gone.
                banner->Destroy();
            }
        });
    }
    // After the joins all 4 x 150 = 600 loads have been made, and the loop below waits just for
    // answers still on their way. Joining is also required: destroying a running std::thread ends
    // the program.
    for (auto& user : users) user.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (callbacks.load() < 600 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(callbacks.load(), 600) << "every load answered once";
}

// A handler on the SDK thread that drops the last of its network ends that thread's own loop: the
// thread must not run on in anything freed with the network. (A fault here shows under ASan and
// ThreadSanitizer.)
TEST(AdNetworkConcurrent, ANetworkDroppedByAHandlerOnItsSdkThreadLetsThatThreadEndCleanly) {
    auto network = std::make_unique<AdNetwork>(
        MobileAds::AdNetworkSettings::ReadText(R"({"loadLatency": {"min": 0, "max": 0}, "callbackThread": "Sdk"})"),
        Timing::Free);
    // Set after reset has returned, so true means the network's destructor finished on its own SDK
    // thread. The test body leaves the network pointer alone while it waits for this.
    std::atomic<bool> dropped{false};
    const auto ad = RewardedAd::Create("a");
    ad->OnLoaded.Subscribe(Engine::Handler<>([&] {
        network.reset();
        dropped = true;
    }));
    ad->Load({});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!dropped.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Stops the test here if the handler never ran, since the steps below are about a network that
    // is gone.
    ASSERT_TRUE(dropped.load());
    // The thread goes back to its loop after the handler; give it the moment it needs to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ad->Show();  // an ad of a gone network does nothing
}

}  // namespace
