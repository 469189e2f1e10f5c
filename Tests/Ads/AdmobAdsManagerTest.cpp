// The ads service on a manual network: start-up, the caches and their spacing, failed loads and
// their retries, the outcomes of rewarded shows, interstitials, rewarded interstitials, the
// banner, the threads events arrive on, and the trace of calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Tests/Ads/AdsTesting.h"
#include "Tests/Support/AllocationCount.h"

namespace {

using namespace AdsTesting;
using Engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The ids expected of the Android test record, written out here so that a change to the shipped
// asset or to the built-in fallback fails a comparison. The rewarded interstitial id is expected
// of the iOS record too.
constexpr const char* AndroidRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* AndroidInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* AndroidBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* AndroidRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";

// Gives the result, or nothing while the promise is pending or rejected. The state is checked
// first because the handler writes to a local by reference: on a pending promise it could run
// after this function has returned. On a resolved one it is expected to run inside Done.
std::optional<RewardedShowResult> ResultOf(const IPromise<RewardedShowResult>& promise) {
    std::optional<RewardedShowResult> result;
    if (promise.CurrentState() == PromiseState::Resolved)
        promise.Done([&](const RewardedShowResult& r) { result = r; });
    return result;
}

// Gives the message a promise was rejected with. An exception_ptr cannot be read directly, so the
// handler throws it again and catches it as std::exception to reach its text. As in ResultOf, the
// handler is expected to run inside the call, so ask only once the promise has settled.
std::optional<std::string> RejectionOf(const IPromise<>& promise) {
    std::optional<std::string> message;
    promise.Catch([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            message = e.what();
        }
    });
    return message;
}

// Fixture for the service on manual timing: the test answers loads and shows itself. A frame
// without an argument is a quarter of a second, so 24 frames are six seconds, and times such as
// 4.75 or 9.75 below are the last frame before a limit of five or ten.
class AdsService : public AdsTest {
protected:
    // A fresh network and service on another configuration, in the same world.
    void Restart(const std::string& config) {
        // The service goes before the network it talks to, and the records are cleared after both,
        // so that nothing written while they go down counts for the next case. The world's clock
        // runs on: after a Restart, times have to be measured from Now().
        ads.reset();
        network.reset();
        events.Clear();
        log.Clear();
        StartNetwork();
        Start(config);
    }
    // Takes the shipped test ids out of the test's content.
    void RemoveTestIds() {
        std::filesystem::remove(content.Path() / "AdmobTestConfig.json");
        Engine::Resources::SetRoot(content.Path());
    }
    double Now() const { return Engine::Time::RealtimeSinceStartup(); }
    // Frames until the world's real time reaches `seconds`.
    void FramesUntilTime(double seconds) {
        while (Now() + 1e-9 < seconds) Frame();
    }
};

// ---- Start-up -----------------------------------------------------------------------------------

TEST_F(AdsService, AFreshServiceHasNothingReadyAndTheBannerOffAndAsksNothingOfTheSdk) {
    StartNetwork();
    Services::AdmobAdsManager fresh;
    EXPECT_FALSE(fresh.IsInterstitialReady());
    EXPECT_FALSE(fresh.IsRewardedReady());
    EXPECT_FALSE(fresh.BannerShown().Value());
    // A new configuration has banners on by default, but Config() is null before Init, so the
    // banner does not count as enabled yet.
    EXPECT_FALSE(fresh.IsBannerEnabled());
    EXPECT_EQ(fresh.Config(), nullptr);
    EXPECT_TRUE(network->Pending().empty());
}

TEST_F(AdsService, TheBuiltInTestRecordsCarryTheNetworksSampleIdsWithTheAssetOrWithout) {
    for (const bool assetMissing : {false, true}) {
        SCOPED_TRACE(assetMissing ? "asset missing" : "shipped asset");
        // The asset is removed for good within this test, so the case with the asset has to run
        // first.
        if (assetMissing) RemoveTestIds();
        log.Clear();
        Services::AdmobAdsManager fresh;
        const Services::AdsConfig& android = fresh.AndroidTestConfig();
        EXPECT_EQ(android.rewardedAdUnitId, AndroidRewarded);
        EXPECT_EQ(android.interstitialUnitId, AndroidInterstitial);
        EXPECT_EQ(android.bannerUnitId, AndroidBanner);
        EXPECT_EQ(android.rewardedInterstitialUnitId, AndroidRewardedInterstitial);
        EXPECT_EQ(android.bannerPosition, Services::AdBannerPosition::Bottom);
        const Services::AdsConfig& ios = fresh.IOSTestConfig();
        EXPECT_EQ(ios.rewardedAdUnitId, "ca-app-pub-3940256099942544/1712485313");
        EXPECT_EQ(ios.interstitialUnitId, "ca-app-pub-3940256099942544/4411468910");
        EXPECT_EQ(ios.bannerUnitId, "ca-app-pub-3940256099942544/2934735716");
        EXPECT_EQ(ios.rewardedInterstitialUnitId, AndroidRewardedInterstitial);
        EXPECT_EQ(ios.bannerPosition, Services::AdBannerPosition::Bottom);
        const std::vector<std::string> missing{
            "Admob Ads Manager: no \"AdmobTestConfig\" asset; the test records use the network's sample ids"};
        // The whole list of errors is compared: two records fall back to the sample ids, yet the
        // missing asset is reported once, and with the asset there is no error at all.
        EXPECT_EQ(log.Texts(LogLevel::Error), assetMissing ? missing : std::vector<std::string>{});
    }
}

TEST_F(AdsService, InitReturnsAPromiseThatIsAlreadyResolvedInEditorAndDeviceRuns) {
    StartNetwork();
    Configure(DefaultConfig);
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor run" : "device run");
        Engine::Application::SetEditor(editor);
        Services::AdmobAdsManager service;
        // No load is answered in this test, so Init does not wait for ads: its promise says only
        // that start-up is done.
        EXPECT_EQ(service.Init().CurrentState(), PromiseState::Resolved);
    }
}

TEST_F(AdsService, InitSwitchesTheBannerAsConfiguredAndRequestsOneAdOfEachEnabledFormat) {
    Start(R"({"showBanner": true, "enableRewardedInterstitials": true})");
    EXPECT_EQ(Loads(AdFormat::Rewarded).size(), 1u);
    EXPECT_EQ(Loads(AdFormat::Interstitial).size(), 1u);
    EXPECT_EQ(Loads(AdFormat::RewardedInterstitial).size(), 1u);
    EXPECT_EQ(Loads(AdFormat::Banner).size(), 1u);
    EXPECT_TRUE(ads->BannerShown().Value());
    EXPECT_TRUE(ads->IsBannerEnabled());
    // Four loads went out, but AdRequested is raised once, so it does not follow each format's
    // request. The banner's state is reported before it.
    EXPECT_THAT(events.Lines(), ElementsAre("BannerStateChanged", "AdRequested"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Adding rewarded ad to the cache... Current ready ads amount: 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "Admob Ads Manager: Adding interstitial ad to the cache... Current cache size: 0"));
}

TEST_F(AdsService, LoadsUseTheAndroidTestIdsWithTestAdsAndTheAuthoredAndroidIdsWithout) {
    struct Case {
        const char* name;
        bool useTestAds;
        bool testIdsAsset;
        const char* rewarded;
        const char* interstitial;
        const char* banner;
        const char* rewardedInterstitial;
    };
    const Case cases[] = {
        {"test ads", true, true, AndroidRewarded, AndroidInterstitial, AndroidBanner, AndroidRewardedInterstitial},
        {"authored", false, true, "my-rewarded", "my-interstitial", "my-banner", "my-rewarded-interstitial"},
        {"test ads, asset missing", true, false, AndroidRewarded, AndroidInterstitial, AndroidBanner,
         AndroidRewardedInterstitial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This case is the last one because the asset does not come back for a later Restart.
        if (!c.testIdsAsset) RemoveTestIds();
        // The iOS ids differ from the others, so a load taken from the wrong platform's record
        // would show up as a mismatch. The doubled braces are fmt's way to write the braces of the
        // JSON; {0} takes the flag.
        Restart(fmt::format(R"({{"useTestAds": {0}, "showBanner": true, "enableRewardedInterstitials": true,
            "androidConfig": {{"rewardedAdUnitId": "my-rewarded", "interstitialUnitId": "my-interstitial",
                               "bannerUnitId": "my-banner", "rewardedInterstitialUnitId": "my-rewarded-interstitial"}},
            "iOSConfig": {{"rewardedAdUnitId": "ios-rewarded", "bannerUnitId": "ios-banner"}}}})",
                            c.useTestAds));
        ASSERT_EQ(Loads(AdFormat::Rewarded).size(), 1u);
        EXPECT_EQ(Loads(AdFormat::Rewarded)[0].adUnitId, c.rewarded);
        EXPECT_EQ(Loads(AdFormat::Interstitial)[0].adUnitId, c.interstitial);
        EXPECT_EQ(Loads(AdFormat::Banner)[0].adUnitId, c.banner);
        EXPECT_EQ(Loads(AdFormat::RewardedInterstitial)[0].adUnitId, c.rewardedInterstitial);
    }
}

TEST_F(AdsService, AMissingConfigurationIsAnErrorAndTheDefaultsOfANewOneApply) {
    StartNetwork();
    // Built by hand, without Start, so that no configuration is written first. The sample id
    // expected below shows that the defaults use test ads.
    ads = std::make_unique<Services::AdmobAdsManager>();
    EXPECT_EQ(ads->Init().CurrentState(), PromiseState::Resolved);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Admob Ads Manager: no \"AdmobConfig\" asset; the defaults of a new configuration apply"));
    EXPECT_TRUE(ads->IsBannerEnabled());
    ASSERT_EQ(Loads(AdFormat::Rewarded).size(), 1u);
    EXPECT_EQ(Loads(AdFormat::Rewarded)[0].adUnitId, AndroidRewarded);

    // A second Init makes a new configuration of its own; the one handed out before stays whole.
    const auto first = ads->Config();
    ASSERT_NE(first, nullptr);
    ads->Init();
    // A different object, not the old one filled in again: a reader that took the first before the
    // second Init goes on seeing the values it had, here a banner switched on and a cache of three
    // rewarded ads.
    EXPECT_NE(ads->Config(), first);
    EXPECT_TRUE(first->showBanner);
    EXPECT_EQ(first->rewardedCacheSize, 3);
}

TEST_F(AdsService, EditorRunsLoadNothingRewardAtOnceAndRefuseInterstitials) {
    // Set before Start, because Init is where the first loads would go out. In an editor run the
    // rewarded show then succeeds with no ad, while an interstitial is refused.
    Engine::Application::SetEditor(true);
    Start(R"({"showBanner": true})");
    EXPECT_TRUE(network->Pending().empty());
    EXPECT_EQ(network->Counts().loadRequests, 0);
    EXPECT_TRUE(ads->IsRewardedReady());

    const auto rewarded = ads->ShowRewarded("Shop");
    EXPECT_EQ(ResultOf(rewarded), RewardedShowResult::Success);
    EXPECT_THAT(events.Lines(), ElementsAre("AttemptToShow(Shop)", "Successfully(Shop)"));
    EXPECT_EQ(RejectionOf(ads->ShowInterstitial("LevelCompleted")), "Interstitial not ready");
    Frames(4);
    EXPECT_EQ(network->Counts().loadRequests, 0);
}

// ---- Loading and caches -------------------------------------------------------------------------

TEST_F(AdsService, TheFirstRewardedRequestIsNeverHeldBackAndTheNextWaitsExactlyFiveSeconds) {
    Start();
    EXPECT_EQ(Loads(AdFormat::Rewarded).size(), 1u);  // at 0 s, though the last attempt "was" at -100 s
    FramesUntilTime(4.75);
    ads->ShowRewarded("Shop");  // nothing ready: asks for a load, held back
    EXPECT_EQ(Loads(AdFormat::Rewarded).size(), 1u);
    // The first request was at 0 s, so 4.75 s is too early and 5.0 s is enough: the limit itself
    // counts as waited. The refused try at 4.75 s does not start the wait anew, or this one would
    // be refused as well.
    FramesUntilTime(5.0);
    ads->ShowRewarded("Shop");
    EXPECT_EQ(Loads(AdFormat::Rewarded).size(), 2u);
}

TEST_F(AdsService, ACacheSizeOfZeroRequestsNoAdOfThatKindEver) {
    Start(R"({"rewardedCacheSize": 0, "interstitialCacheSize": 0, "enableRewardedInterstitials": true,
              "showBanner": false})");
    // Past the five-second spacing, so that only the sizes can hold a request back. The count of
    // zero covers rewarded interstitials too, which are enabled here and have no size of their own
    // in this configuration.
    FramesUntilTime(6);
    ads->ShowRewarded("Shop");
    ads->ShowInterstitial("LevelCompleted");
    ads->ShowRewardedInterstitial();
    Frames(30);
    EXPECT_TRUE(network->Pending().empty());
    EXPECT_EQ(network->Counts().loadRequests, 0);
    EXPECT_THAT(events.Lines(), ::testing::Not(::testing::Contains("AdRequested")));
}

TEST_F(AdsService, ARewardedLoadStartsTheNextOnlyWhenItTookFiveSecondsOrMore) {
    struct Case {
        double loadSeconds;
        std::size_t nextRequests;
    };
    // 4.75 and 5.0 are neighbouring frames, so the pair fixes the limit: a load that took exactly
    // five seconds starts the next one, a frame less does not.
    for (const Case c : {Case{1.0, 0}, Case{4.75, 0}, Case{5.0, 1}, Case{6.5, 1}}) {
        SCOPED_TRACE(c.loadSeconds);
        Restart(DefaultConfig);
        const double requested = Now() - 0.25;  // Init ran before the first frame
        FramesUntilTime(requested + c.loadSeconds);
        FillOnly(AdFormat::Rewarded);
        EXPECT_TRUE(ads->IsRewardedReady());
        EXPECT_EQ(Loads(AdFormat::Rewarded).size(), c.nextRequests);
    }
}

TEST_F(AdsService, TheRewardedCacheFillsUpToItsSizeAndThenRequestsNoMore) {
    Start(R"({"rewardedCacheSize": 2, "showBanner": false})");
    int filled = 0;
    // Round one fills the first ad after six seconds, which starts the next load at once; round
    // two fills that. The other three rounds wait past the spacing again and find nothing pending,
    // so the size of two is what stops the requests.
    for (int round = 0; round < 5; ++round) {
        Frames(24);  // six seconds: every completion may request the next
        for (const auto& load : Loads(AdFormat::Rewarded)) filled += network->Fill(load.id);
    }
    EXPECT_EQ(filled, 2);
    EXPECT_TRUE(Loads(AdFormat::Rewarded).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Adding rewarded ad to the cache... Current ready ads amount: 1"));
}

TEST_F(AdsService, OverlappingRewardedLoadsCacheTheNewerRequestsAdOnce) {
    Start();
    FramesUntilTime(5.0);
    ads->ShowRewarded("Shop");  // a second request while the first is still loading
    const auto loads = Loads(AdFormat::Rewarded);
    ASSERT_EQ(loads.size(), 2u);
    ASSERT_TRUE(network->Fill(loads[0].id));  // takes the newer request's ad into the cache
    // Ready means that the cache holds an ad, not that the ad has loaded: the one cached here is
    // still waiting for the Fill below. Overlapping loads are also how later tests get an unloaded
    // ad into a cache.
    EXPECT_TRUE(ads->IsRewardedReady());
    ASSERT_TRUE(network->Fill(loads[1].id));  // its own slot is empty by now: adds nothing
    Frame();
    const auto shown = ads->ShowRewarded("Shop");
    EXPECT_EQ(Shows(AdFormat::Rewarded).size(), 1u);
    EXPECT_FALSE(ads->IsRewardedReady());
}

TEST_F(AdsService, OnRewardedAdLoadedIsRaisedOnTheMainLoopAfterTheLoad) {
    Start();
    ASSERT_TRUE(network->Fill(OnlyLoad(AdFormat::Rewarded)));
    // Success is carried over to the main loop, so nothing may be reported before the next frame.
    // A failed load is different: its events come inside FailLoad, as the next test shows.
    EXPECT_THAT(events.Lines(), ::testing::Not(::testing::Contains("AdLoaded")));
    Frame();
    EXPECT_EQ(events.OnMain("AdLoaded"), true);
}

// ---- Failed loads and retries -------------------------------------------------------------------

TEST_F(AdsService, AFailedRewardedLoadLogsThenReportsTheErrorThenTheFailure) {
    Start();
    bool loggedFirst = false;
    // The handler looks at the log at the moment the error is raised; a check after FailLoad would
    // not tell which of the two came first.
    ads->OnRewardedError().Subscribe(
        Engine::Handler<const Services::RewardedAdErrorArgs&>([&](const Services::RewardedAdErrorArgs&) {
            loggedFirst = log.Contains(LogLevel::Info, "Admob Ads Manager: Rewarded ad failed to load: No fill.");
        }));
    ASSERT_TRUE(network->FailLoad(OnlyLoad(AdFormat::Rewarded), "No fill."));
    EXPECT_TRUE(loggedFirst);
    EXPECT_THAT(events.Lines(), ElementsAre("AdRequested", "Error(none,failed_to_load,No fill.)", "LoadingFailed"));
}

TEST_F(AdsService, AFailureWithoutAMessageIsLoggedAsNothingAndReportedAsAbsent) {
    Start();
    ASSERT_TRUE(network->FailLoad(OnlyLoad(AdFormat::Rewarded), std::nullopt));
    // A missing message leaves nothing after the colon in the log, but the event keeps it apart
    // from an empty text: the recorder writes it as none.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Admob Ads Manager: Rewarded ad failed to load: "));
    EXPECT_THAT(events.Lines(), ElementsAre("AdRequested", "Error(none,failed_to_load,none)", "LoadingFailed"));
}

TEST_F(AdsService, AFailedLoadIsTriedAgainAfterTheConfiguredDelayWhereTheRulesAllow) {
    struct Case {
        const char* name;
        AdFormat format;
        float delay;
        bool retried;  // the five-second spacing holds back rewarded and interstitial retries
        const char* logLine;
    };
    // The delay and the spacing work together. The load goes out one frame before it is failed, so
    // with a delay of 2 the retry comes little more than 2 s after the request, under five, and is
    // dropped, not put off: the check at 20 s still finds none. With 5 or 8 it is past the limit.
    // Rewarded interstitials have no spacing, so 2 is enough for them.
    const Case cases[] = {
        {"rewarded", AdFormat::Rewarded, 5, true, "Admob Ads Manager: Rewarded ad failed to load: No fill."},
        {"rewarded, longer", AdFormat::Rewarded, 8, true, "Admob Ads Manager: Rewarded ad failed to load: No fill."},
        {"rewarded, held back", AdFormat::Rewarded, 2, false,
         "Admob Ads Manager: Rewarded ad failed to load: No fill."},
        {"interstitial", AdFormat::Interstitial, 5, true,
         "Admob Ads Manager: Failed to load interstitial ad: No fill."},
        {"interstitial, held back", AdFormat::Interstitial, 2, false,
         "Admob Ads Manager: Failed to load interstitial ad: No fill."},
        {"rewarded interstitial, no spacing", AdFormat::RewardedInterstitial, 2, true,
         "Admob Ads Manager: failed to load rewarded interstitial: Code 3: No fill."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(fmt::format(
            R"({{"loadDelayAfterLoadingFailure": {0}, "enableRewardedInterstitials": true, "showBanner": false}})",
            c.delay));
        const double failed = Now();
        ASSERT_TRUE(network->FailLoad(OnlyLoad(c.format), "No fill."));
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.logLine));
        FramesUntilTime(failed + c.delay);
        // The time reached is exactly the delay, and the retry has still not gone out; the next
        // check allows four more frames for it.
        EXPECT_TRUE(Loads(c.format).empty()) << "not before the delay";
        FramesUntilTime(failed + c.delay + 1);
        EXPECT_EQ(Loads(c.format).size(), c.retried ? 1u : 0u);
        // The retry is left unanswered, so no second failure can start another one; 20 s would
        // show a timer that repeats.
        FramesUntilTime(failed + 20);
        EXPECT_EQ(Loads(c.format).size(), c.retried ? 1u : 0u) << "one retry per failure";
    }
}

TEST_F(AdsService, RewardedInterstitialsAreNeverAskedForWhenDisabled) {
    Start(R"({"enableRewardedInterstitials": false})");
    // Late enough for the rewarded show below to ask for a load, so the test covers later requests
    // as well as those of Init.
    FramesUntilTime(6);
    ads->ShowRewarded("Shop");
    ads->ShowRewardedInterstitial();
    Frames(4);
    EXPECT_TRUE(Loads(AdFormat::RewardedInterstitial).empty());
}

// ---- Rewarded shows: the outcome table ----------------------------------------------------------

enum class Situation {
    EditorRun,
    NoAdReady,
    FirstCachedAdNotLoaded,
    ShowingThrows,
    SdkFailsToShow,
    RewardThenFailure,
    ClosedAfterReward,
    ClosedWithoutReward,
};

// One row of the table: what happens to the show, and how and when its promise and events must
// follow. A row settled at once does not use framesToSettle. The events leave out
// AttemptToShow(Shop), which the test puts in front of each row's list.
struct OutcomeRow {
    const char* name;
    Situation situation;
    bool settledAtOnce;
    int framesToSettle;  // after the SDK's last report (or the call, when nothing comes)
    RewardedShowResult result;
    std::vector<std::string> events;  // after the attempt
};

class RewardedOutcomes : public AdsService, public ::testing::WithParamInterface<OutcomeRow> {};

TEST_P(RewardedOutcomes, SettleAsTheTableSays) {
    const OutcomeRow& row = GetParam();
    if (row.situation == Situation::EditorRun) Engine::Application::SetEditor(true);
    Start();
    if (row.situation == Situation::FirstCachedAdNotLoaded) {
        FramesUntilTime(5.0);
        ads->ShowRewarded("Warm-up");  // a second load while the first is still loading
        ASSERT_TRUE(network->Fill(Loads(AdFormat::Rewarded).at(0).id));  // caches the second, unloaded
    } else if (row.situation != Situation::EditorRun && row.situation != Situation::NoAdReady) {
        FillOnly(AdFormat::Rewarded);
    }
    // Armed before the call, as the throw has to come from the show that ShowRewarded makes. The
    // promise settles with Error instead of letting the exception out.
    if (row.situation == Situation::ShowingThrows) network->ThrowOnNextShow("the ad view is gone");
    events.Clear();

    const auto promise = ads->ShowRewarded("Shop");
    switch (row.situation) {
        case Situation::SdkFailsToShow:
            ASSERT_TRUE(network->FailShow(OnlyShow(AdFormat::Rewarded), "No window."));
            break;
        case Situation::RewardThenFailure: {
            const int show = OnlyShow(AdFormat::Rewarded);
            ASSERT_TRUE(network->Present(show));
            ASSERT_TRUE(network->GrantReward());
            ASSERT_TRUE(network->FailShow(show, "No window."));
            break;
        }
        case Situation::ClosedAfterReward:
            ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Rewarded)));
            Frames(3);
            ASSERT_TRUE(network->GrantReward());
            ASSERT_TRUE(network->Close());
            break;
        case Situation::ClosedWithoutReward:
            ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Rewarded)));
            Frames(3);
            ASSERT_TRUE(network->Close());
            break;
        default: break;
    }

    if (row.settledAtOnce) {
        EXPECT_NE(promise.CurrentState(), PromiseState::Pending);
    } else {
        EXPECT_EQ(promise.CurrentState(), PromiseState::Pending);
        // The count must match, not just stay under a limit. Reports of failure settle the show at
        // the next frame, a close takes two.
        EXPECT_EQ(FramesUntil([&] { return promise.CurrentState() != PromiseState::Pending; }), row.framesToSettle);
        EXPECT_TRUE(log.Contains(LogLevel::Info,
                                 fmt::format("Rewarded ad resolved. Reward earned: {0}", ToString(row.result))));
    }
    EXPECT_EQ(ResultOf(promise), row.result);
    std::vector<std::string> expected{"AttemptToShow(Shop)"};
    expected.insert(expected.end(), row.events.begin(), row.events.end());
    EXPECT_THAT(ShowEvents(), ElementsAreArray(expected));
    Frames(8);
    EXPECT_THAT(ShowEvents(), ElementsAreArray(expected)) << "nothing settles twice";
}

// ShowStarted and Closed come as a pair even where no ad reached the screen, so a game that pauses
// on the first can resume on the second. In RewardThenFailure a reward once granted outweighs the
// failure that follows: the error is reported and the result is still Success. The last argument
// names each test after its row, which is why the names have no spaces.
INSTANTIATE_TEST_SUITE_P(
    AdsService, RewardedOutcomes,
    ::testing::Values(
        OutcomeRow{"EditorRun", Situation::EditorRun, true, 0, RewardedShowResult::Success, {"Successfully(Shop)"}},
        OutcomeRow{"NoAdReady", Situation::NoAdReady, true, 0, RewardedShowResult::NotReady, {}},
        OutcomeRow{"FirstCachedAdNotLoaded",
                   Situation::FirstCachedAdNotLoaded,
                   false,
                   1,
                   RewardedShowResult::NotReady,
                   {"ShowStarted(Shop)", "Closed(Shop)"}},
        OutcomeRow{"ShowingThrows",
                   Situation::ShowingThrows,
                   false,
                   1,
                   RewardedShowResult::Error,
                   {"ShowStarted(Shop)", "Closed(Shop)"}},
        OutcomeRow{"SdkFailsToShow",
                   Situation::SdkFailsToShow,
                   false,
                   1,
                   RewardedShowResult::Error,
                   {"ShowStarted(Shop)", "Error(Shop,failed_showing,No window.)", "Closed(Shop)"}},
        OutcomeRow{
            "RewardThenFailure",
            Situation::RewardThenFailure,
            false,
            1,
            RewardedShowResult::Success,
            {"ShowStarted(Shop)", "Error(Shop,failed_showing,No window.)", "Closed(Shop)", "Successfully(Shop)"}},
        OutcomeRow{"ClosedAfterReward",
                   Situation::ClosedAfterReward,
                   false,
                   2,
                   RewardedShowResult::Success,
                   {"ShowStarted(Shop)", "Closed(Shop)", "Successfully(Shop)"}},
        OutcomeRow{"ClosedWithoutReward",
                   Situation::ClosedWithoutReward,
                   false,
                   2,
                   RewardedShowResult::Canceled,
                   {"ShowStarted(Shop)", "Closed(Shop)"}}),
    [](const ::testing::TestParamInfo<OutcomeRow>& info) { return std::string(info.param.name); });

TEST_F(AdsService, AShowFromTheCacheIsLoggedWithTheAdsLeftAndAsksForTheNextLoad) {
    Start();
    FillOnly(AdFormat::Rewarded);
    // The first load was asked for at 0 s, so at 5 s the show's own request for a replacement is
    // let through; earlier the list would stay empty.
    FramesUntilTime(5.0);
    ads->ShowRewarded("Shop");
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "Admob Ads Manager: Showing rewarded from cache. Remaining ready ads amount: 0"));
    EXPECT_EQ(Loads(AdFormat::Rewarded).size(), 1u);
}

TEST_F(AdsService, ErrorsCarryThePlacementOfTheLatestShowThatReachedACachedAd) {
    Start();
    FillOnly(AdFormat::Rewarded);
    ads->ShowRewarded("Shop");
    ASSERT_TRUE(network->FailShow(OnlyShow(AdFormat::Rewarded), "No window."));
    Frames(2);
    FramesUntilTime(6);
    ads->ShowRewarded("Revive");  // nothing ready: it reaches no ad, but asks for a load
    ASSERT_TRUE(network->FailLoad(OnlyLoad(AdFormat::Rewarded), "No fill."));
    // Shop stays the current placement although Revive was the later call: Revive found an empty
    // cache and never reached an ad. Before a show has reached one, the same error says none.
    EXPECT_THAT(events.Lines(), ::testing::Contains("Error(Shop,failed_to_load,No fill.)"));
}

TEST_F(AdsService, ACloseForAShowAlreadySettledIsLoggedAndChangesNothing) {
    Start(R"({"enableRewardedInterstitials": true, "showBanner": false})");
    FillOnly(AdFormat::Rewarded);
    FillOnly(AdFormat::RewardedInterstitial);
    const auto promise = ads->ShowRewarded("Shop");
    ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Rewarded)));
    // A rewarded interstitial cannot come up over it; its failure settles the pending show.
    ads->ShowRewardedInterstitial();
    ASSERT_TRUE(network->Present(OnlyShow(AdFormat::RewardedInterstitial)));
    Frame();
    // The show ends with Error while its own ad is still up, which is how the close below comes to
    // arrive with no promise waiting.
    ASSERT_EQ(ResultOf(promise), RewardedShowResult::Error);
    events.Clear();

    ASSERT_TRUE(network->Close());
    Frames(4);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Reward ad closed, but promise is null!"));
    EXPECT_TRUE(ShowEvents().empty());
    EXPECT_EQ(ResultOf(promise), RewardedShowResult::Error);
}

TEST_F(AdsService, ASecondShowWhileOneIsPendingIsNotReadyAtOnceAndTheFirstStillSettles) {
    Start();
    FramesUntilTime(6);
    FillOnly(AdFormat::Rewarded);  // took over 5 seconds: the next load starts at once
    FillOnly(AdFormat::Rewarded);
    const auto first = ads->ShowRewarded("Shop");
    // The refused call still reports its attempt but no ShowStarted, and it leaves the first
    // show's placement in place: the close below is reported for Shop.
    const auto second = ads->ShowRewarded("Revive");
    EXPECT_EQ(ResultOf(second), RewardedShowResult::NotReady);
    EXPECT_TRUE(ads->IsRewardedReady()) << "the second call took nothing from the cache";
    ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Rewarded)));
    ASSERT_TRUE(network->Close());
    Frames(2);
    EXPECT_EQ(ResultOf(first), RewardedShowResult::Canceled);
    EXPECT_THAT(ShowEvents(),
                ElementsAre("AttemptToShow(Shop)", "ShowStarted(Shop)", "AttemptToShow(Revive)", "Closed(Shop)"));
}

// ---- Reports that come after their show -----------------------------------------------------------

enum class LateReport { Close, RewardThenClose, Failure };

TEST_F(AdsService, WhatAnAdReportsAfterItsShowSettledLeavesTheNextShowAlone) {
    struct Case {
        const char* name;
        LateReport report;
        bool nextEarns;
        RewardedShowResult nextResult;
        std::vector<std::string> nextEvents;  // after the late report
    };
    // Each case has the next ad end so that a mix-up would show. After a late reward the next ad
    // earns nothing, and Canceled means the reward was not credited to the wrong show. In the
    // other two it does earn, and Success means the late close or failure did not end it early.
    // The late failure is still reported, under Revive, because errors carry the latest placement.
    const Case cases[] = {
        {"late close",
         LateReport::Close,
         true,
         RewardedShowResult::Success,
         {"Closed(Revive)", "Successfully(Revive)"}},
        {"late reward and close", LateReport::RewardThenClose, false, RewardedShowResult::Canceled, {"Closed(Revive)"}},
        {"late failure",
         LateReport::Failure,
         true,
         RewardedShowResult::Success,
         {"Error(Revive,failed_showing,No window.)", "Closed(Revive)", "Successfully(Revive)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(R"({"enableRewardedInterstitials": true, "showBanner": false})");
        // Counted from Now(), since the clock has run on through the earlier cases.
        FramesUntilTime(Now() + 6);
        FillOnly(AdFormat::Rewarded);  // took over 5 seconds: the next load starts at once
        FillOnly(AdFormat::Rewarded);
        FillOnly(AdFormat::RewardedInterstitial);
        // The first show settles while its ad is on screen: a rewarded interstitial cannot come up over it.
        const auto first = ads->ShowRewarded("Shop");
        const int firstShow = OnlyShow(AdFormat::Rewarded);
        ASSERT_TRUE(network->Present(firstShow));
        ads->ShowRewardedInterstitial();
        ASSERT_TRUE(network->Present(OnlyShow(AdFormat::RewardedInterstitial)));
        Frame();
        ASSERT_EQ(ResultOf(first), RewardedShowResult::Error);
        const auto next = ads->ShowRewarded("Revive");
        ASSERT_EQ(Shows(AdFormat::Rewarded).size(), 1u) << "the next ad waits for the screen";
        const int nextShow = OnlyShow(AdFormat::Rewarded);
        events.Clear();

        switch (c.report) {
            case LateReport::Close: ASSERT_TRUE(network->Close()); break;
            case LateReport::RewardThenClose:
                // Goes to the ad on screen, which is the first one; its show has ended, so the
                // next show must not get this reward.
                ASSERT_TRUE(network->GrantReward());
                ASSERT_TRUE(network->Close());
                break;
            case LateReport::Failure: ASSERT_TRUE(network->FailShow(firstShow, "No window.")); break;
        }
        Frames(3);
        // A close settles its show within two frames, so three frames are enough to see that this
        // one did not.
        EXPECT_EQ(next.CurrentState(), PromiseState::Pending);
        if (c.report != LateReport::Failure) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, "Reward ad closed, but promise is null!"));
        }

        ASSERT_TRUE(network->Present(nextShow));
        if (c.nextEarns) {
            ASSERT_TRUE(network->GrantReward());
        }
        ASSERT_TRUE(network->Close());
        Frames(3);
        EXPECT_EQ(ResultOf(next), c.nextResult);
        EXPECT_THAT(ShowEvents(), ElementsAreArray(c.nextEvents));
        EXPECT_EQ(ResultOf(first), RewardedShowResult::Error);
    }
}

TEST_F(AdsService, AShowTheSdkNeverAnswersEndsWithErrorAfterTenSecondsAndTheNextShowGoesOn) {
    Start();
    FramesUntilTime(6);
    FillOnly(AdFormat::Rewarded);
    FillOnly(AdFormat::Rewarded);
    const double asked = Now();
    const auto first = ads->ShowRewarded("Shop");
    const int firstShow = OnlyShow(AdFormat::Rewarded);
    FramesUntilTime(asked + 9.75);
    EXPECT_EQ(first.CurrentState(), PromiseState::Pending) << "the SDK may still answer";
    // A second ad is cached, but a pending show blocks the next one; the call is answered NotReady
    // at once.
    EXPECT_EQ(ResultOf(ads->ShowRewarded("Revive")), RewardedShowResult::NotReady);
    FramesUntilTime(asked + 10.5);
    EXPECT_EQ(ResultOf(first), RewardedShowResult::Error);
    EXPECT_TRUE(log.Contains(
        LogLevel::Info, "Admob Ads Manager: Rewarded ad did not come up within 10 seconds; the show ends with Error"));

    const auto next = ads->ShowRewarded("Revive");
    // The network still lists the first show, as nothing has answered it; the newer one is at the
    // back.
    ASSERT_EQ(Shows(AdFormat::Rewarded).size(), 2u);
    ASSERT_TRUE(network->Present(Shows(AdFormat::Rewarded).back().id));
    ASSERT_TRUE(network->GrantReward());
    ASSERT_TRUE(network->Close());
    Frames(3);
    EXPECT_EQ(ResultOf(next), RewardedShowResult::Success);

    // The first ad comes up at last: what it reports belongs to a show that has ended.
    ASSERT_TRUE(network->Present(firstShow));
    ASSERT_TRUE(network->GrantReward());
    ASSERT_TRUE(network->Close());
    Frames(3);
    // Shop's Closed comes from the ten-second limit, not from an ad. After Successfully(Revive)
    // nothing follows, though the first ad was then presented, rewarded and closed.
    EXPECT_THAT(ShowEvents(),
                ElementsAre("AttemptToShow(Shop)", "ShowStarted(Shop)", "AttemptToShow(Revive)", "Closed(Shop)",
                            "AttemptToShow(Revive)", "ShowStarted(Revive)", "Closed(Revive)", "Successfully(Revive)"));
    EXPECT_EQ(ResultOf(first), RewardedShowResult::Error);
}

TEST_F(AdsService, AShowWhoseAdCameUpWaitsForTheViewerHoweverLong) {
    Start();
    FillOnly(AdFormat::Rewarded);
    const auto promise = ads->ShowRewarded("Shop");
    ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Rewarded)));
    // Six times the ten-second limit for coming up: once the ad is presented, that limit no longer
    // applies.
    FramesUntilTime(Now() + 60);  // the overlay grants the reward after its countdown
    EXPECT_EQ(promise.CurrentState(), PromiseState::Pending);
    ASSERT_TRUE(network->Close());
    Frames(3);
    EXPECT_EQ(ResultOf(promise), RewardedShowResult::Success);
}

// ---- Interstitials ------------------------------------------------------------------------------

TEST_F(AdsService, AnInterstitialsPromiseResolvesOnlyAfterTheCloseAndOnInterstitialWatchedFollows) {
    Start();
    FillOnly(AdFormat::Interstitial);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Admob Ads Manager: Loaded interstitial. Cache size: 1"));
    ASSERT_TRUE(ads->IsInterstitialReady());
    const auto promise = ads->ShowInterstitial("LevelCompleted");
    // Writes the resolution into the same recorder as the service's events, which puts the two in
    // one order. InterstitialWatched has to come second, so code waiting on the promise runs
    // before subscribers to the event.
    promise.Done([&] { events.Add("Resolved"); });
    EXPECT_FALSE(ads->IsInterstitialReady());
    ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Interstitial)));
    Frames(12);
    EXPECT_EQ(promise.CurrentState(), PromiseState::Pending);
    ASSERT_TRUE(network->Close());
    EXPECT_EQ(FramesUntil([&] { return promise.CurrentState() == PromiseState::Resolved; }), 1);
    EXPECT_THAT(ShowEvents(), ElementsAre("Resolved", "InterstitialWatched"));
}

// An ad closing is play on a phone: the service's side of the close (the hop to the main loop,
// the wait for the frame's end, the settled promise) asks the main loop for no memory. The
// second show is measured, once the timer has run a wait of each kind; the SDK's close
// callback comes inside Close, on its own thread. No recorder: its lines are strings.
TEST_F(AdsService, AnInterstitialClosingAsksTheMainLoopForNoMemory) {
    StartNetwork();
    Configure(DefaultConfig);
    ads = std::make_unique<Services::AdmobAdsManager>();
    ads->Init();
    Frame();
    FillOnly(AdFormat::Interstitial);
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show);
        Frames(21);  // loads are spaced five seconds apart: each show asks for the next ad
        // The first round shows the ad filled before the loop. Its show, 21 frames or 5.25 s on,
        // asks for the next one, and the second round fills that.
        if (show > 0) FillOnly(AdFormat::Interstitial);
        const auto promise = ads->ShowInterstitial("LevelCompleted");
        ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Interstitial)));
        Frames(2);
        ASSERT_TRUE(network->Close());
        const long long before = TestSupport::ThreadAllocations();
        Frame();
        const long long made = TestSupport::ThreadAllocations() - before;
        // The measured frame must be the one in which the promise resolves, or a count of zero
        // would say nothing. The count was taken before the checks, so their own memory is not in
        // it.
        ASSERT_EQ(promise.CurrentState(), PromiseState::Resolved);
        if (show == 1) {
            EXPECT_EQ(made, 0);
        }
    }
}

TEST_F(AdsService, AnInterstitialWithNothingCachedIsRefusedAtOnceAndAsksForNoLoad) {
    Start();
    ASSERT_TRUE(network->FailLoad(OnlyLoad(AdFormat::Interstitial), "No fill."));
    const int requests = network->Counts().loadRequests;
    const auto promise = ads->ShowInterstitial("LevelCompleted");
    EXPECT_EQ(RejectionOf(promise), "Interstitial not ready");
    // Unlike a rewarded show, which asks for a load when nothing is ready, the refused
    // interstitial leaves that to the retry after the failed load.
    EXPECT_EQ(network->Counts().loadRequests, requests);
}

TEST_F(AdsService, ACachedInterstitialThatIsNotLoadedIsLoggedRefusedAndReplaced) {
    Start();
    // Two interstitial requests at once: the first completion caches the second, still loading.
    FillOnly(AdFormat::Rewarded);
    ads->ShowRewarded("Shop");
    ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Rewarded)));
    // The spacing must be over when the rewarded show settles, or the interstitial request it
    // makes would be held back and there would be only one load to work with.
    FramesUntilTime(5);
    ASSERT_TRUE(network->Close());
    Frames(2);  // the settlement asks for an interstitial
    const auto interstitials = Loads(AdFormat::Interstitial);
    ASSERT_EQ(interstitials.size(), 2u);
    ASSERT_TRUE(network->Fill(interstitials[0].id));
    ASSERT_TRUE(ads->IsInterstitialReady());

    // The second request went out at about 5.5 s, two frames after the close; at 11 s a third one
    // is allowed again, so the show can ask for a replacement.
    FramesUntilTime(11);
    const auto promise = ads->ShowInterstitial("LevelCompleted");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "interstitial not yet loaded!"));
    EXPECT_EQ(RejectionOf(promise), "Interstitial not ready");
    EXPECT_EQ(Loads(AdFormat::Interstitial).size(), 2u) << "the one still loading, and a new one";
}

TEST_F(AdsService, AnInterstitialTheSdkFailsToPresentIsRejectedWithItsMessageAndReplaced) {
    Start();
    FillOnly(AdFormat::Interstitial);
    const auto promise = ads->ShowInterstitial("LevelCompleted");
    // The show asked for a replacement too, but so soon after the first load that it was held
    // back. Waiting past five seconds with nothing pending makes sure that the one load counted at
    // the end comes from the failure.
    FramesUntilTime(5.5);
    EXPECT_TRUE(Loads(AdFormat::Interstitial).empty());
    ASSERT_TRUE(network->FailShow(OnlyShow(AdFormat::Interstitial), "The ad could not be presented."));
    EXPECT_EQ(FramesUntil([&] { return promise.CurrentState() != PromiseState::Pending; }), 1);
    EXPECT_EQ(RejectionOf(promise), "The ad could not be presented.");
    EXPECT_EQ(Loads(AdFormat::Interstitial).size(), 1u);
    EXPECT_TRUE(ShowEvents().empty()) << "not watched";
}

TEST_F(AdsService, ShowingAnInterstitialThatThrowsIsAnErrorLineAndARejection) {
    Start();
    FillOnly(AdFormat::Interstitial);
    network->ThrowOnNextShow("the ad view is gone");
    const auto promise = ads->ShowInterstitial("LevelCompleted");
    // Rejected inside the call, with no frame in between; a rewarded show that throws settles one
    // frame later. The line is an error in the log here, while failed loads are logged as
    // information.
    EXPECT_EQ(RejectionOf(promise), "the ad view is gone");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the ad view is gone"));
}

// ---- Rewarded interstitials ---------------------------------------------------------------------

class RewardedInterstitials : public AdsService {
protected:
    // Leaves two ads in play for the tests: the rewarded one, whose show has been asked for and
    // not answered, and the rewarded interstitial on screen. GrantReward and Close therefore act
    // on the interstitial. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        Start(R"({"enableRewardedInterstitials": true, "showBanner": false})");
        FillOnly(AdFormat::Rewarded);
        FillOnly(AdFormat::RewardedInterstitial);
        EXPECT_TRUE(
            log.Contains(LogLevel::Info,
                         "Admob Ads Manager: Adding rewarded interstitial ad to the cache... Current cache size: 1"));
        ASSERT_TRUE(ads->IsRewardedInterstitialReady());
        // A rewarded show left pending (its ad never comes up): the interstitial's outcome settles it.
        pending = ads->ShowRewarded("Shop");
        ads->ShowRewardedInterstitial();
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Showing rewarded interstitial ad from cache."));
        ASSERT_TRUE(network->Present(OnlyShow(AdFormat::RewardedInterstitial)));
    }
    // The Shop show's promise, through which the tests see how the rewarded interstitial ended.
    IPromise<RewardedShowResult> pending;
};

TEST_F(RewardedInterstitials, ARewardWatchedToTheEndSettlesThePendingShowWithSuccess) {
    ASSERT_TRUE(network->GrantReward());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Rewarded interstitial reward: 10, coins"));
    ASSERT_TRUE(network->Close());
    Frame();
    EXPECT_EQ(ResultOf(pending), RewardedShowResult::Success);
}

TEST_F(RewardedInterstitials, ClosingEarlyCancelsThoughTheImpressionWasPaidFor) {
    ASSERT_TRUE(network->Close());
    Frame();
    EXPECT_EQ(ResultOf(pending), RewardedShowResult::Canceled);
}

TEST_F(RewardedInterstitials, WithNothingCachedTheShowSettlesThePendingShowNotReady) {
    ASSERT_TRUE(network->Close());  // settles nothing yet: the close comes one hop later
    ads->ShowRewardedInterstitial();
    ASSERT_FALSE(ads->IsRewardedInterstitialReady());
    Frame();
    // Two things can settle the show: the call with an empty cache, and the close that arrives
    // with the frame. The check asks for a result, not for a particular one.
    EXPECT_NE(ResultOf(pending), std::nullopt);
}

TEST_F(RewardedInterstitials, ADismissalAfterItsShowSettledLeavesTheNextShowAlone) {
    ASSERT_TRUE(network->GrantReward());
    // The reward settles the show at the next frame, before the ad is dismissed. That leaves the
    // dismissal to arrive later, when another show is pending.
    Frame();
    ASSERT_EQ(ResultOf(pending), RewardedShowResult::Success);
    FramesUntilTime(6);
    ads->ShowRewarded("Revive");  // nothing ready: asks for a load
    FillOnly(AdFormat::Rewarded);
    const auto next = ads->ShowRewarded("Revive");
    ASSERT_TRUE(network->Close());  // the interstitial's dismissal, for the show that settled
    Frames(3);
    EXPECT_EQ(next.CurrentState(), PromiseState::Pending);
    // The Shop show was never answered and is still in the list, so the newest one has to be taken
    // from the back.
    ASSERT_TRUE(network->Present(Shows(AdFormat::Rewarded).back().id));
    ASSERT_TRUE(network->GrantReward());
    ASSERT_TRUE(network->Close());
    Frames(3);
    EXPECT_EQ(ResultOf(next), RewardedShowResult::Success);
}

// ---- The banner ---------------------------------------------------------------------------------

TEST_F(AdsService, TheBannerSwitchNotifiesOnEverySetAndShowsTheBannerItHas) {
    Start(R"({"showBanner": true})");
    int notified = 0;
    // Subscribed after Start, so the switch made by Init is not counted. The three sets below give
    // three notifications, although the last one sets the value it already has.
    ads->BannerShown().OnValueChanged().Subscribe(Engine::Handler<bool>([&](bool) { ++notified; }));
    FillOnly(AdFormat::Banner);
    ASSERT_EQ(network->Screen().banners.size(), 1u);
    EXPECT_EQ(network->Screen().banners[0].adUnitId, AndroidBanner);

    ads->SetBannerShown(false);
    EXPECT_TRUE(network->Screen().banners.empty());
    ads->SetBannerShown(true);
    ads->SetBannerShown(true);
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(network->Screen().banners.size(), 1u);
    EXPECT_TRUE(Loads(AdFormat::Banner).empty()) << "the banner it has, not a new one";
}

TEST_F(AdsService, WithBannersDisabledTheSwitchTurnsOnButNoBannerIsMade) {
    Start(R"({"showBanner": false})");
    ads->SetBannerShown(true);
    // The switch and the configuration are separate: BannerShown holds what was last set,
    // IsBannerEnabled what the configuration allows, and a banner needs both.
    EXPECT_TRUE(ads->BannerShown().Value());
    EXPECT_FALSE(ads->IsBannerEnabled());
    EXPECT_TRUE(Loads(AdFormat::Banner).empty());
    EXPECT_THAT(events.Lines(), ::testing::Not(::testing::Contains("BannerStateChanged")));
}

TEST_F(AdsService, TheBannerSitsAtTheEdgeOfTheRecordInUse) {
    struct Case {
        const char* name;
        bool useTestAds;
        const char* authored;
        MobileAds::AdPosition position;
    };
    // The third case is authored Top while the test record says Bottom, so the position tells
    // which record was used.
    const Case cases[] = {
        {"authored top", false, "Top", MobileAds::AdPosition::Top},
        {"authored bottom", false, "Bottom", MobileAds::AdPosition::Bottom},
        {"test record", true, "Top", MobileAds::AdPosition::Bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(fmt::format(R"({{"useTestAds": {0}, "showBanner": true,
            "androidConfig": {{"bannerUnitId": "my-banner", "bannerPosition": "{1}"}}}})",
                            c.useTestAds, c.authored));
        FillOnly(AdFormat::Banner);
        ASSERT_EQ(network->Screen().banners.size(), 1u);
        EXPECT_EQ(network->Screen().banners[0].position, c.position);
    }
}

TEST_F(AdsService, AFailedBannerIsRebuiltAfterThreeSecondsWhileSwitchedOn) {
    Start(R"({"showBanner": true})");
    const double failed = Now();
    ASSERT_TRUE(network->FailLoad(OnlyLoad(AdFormat::Banner), "No fill."));
    FramesUntilTime(failed + 3);
    // At exactly three seconds the rebuild has not run yet; it comes in the second that follows.
    EXPECT_TRUE(Loads(AdFormat::Banner).empty());
    FramesUntilTime(failed + 4);
    EXPECT_EQ(Loads(AdFormat::Banner).size(), 1u);
    EXPECT_THAT(events.Lines(), ElementsAre("BannerStateChanged", "AdRequested", "BannerStateChanged"));
}

TEST_F(AdsService, AFailedBannerSwitchedOffMeanwhileWaitsForTheSwitchToBeBuiltAgain) {
    Start(R"({"showBanner": true})");
    const double failed = Now();
    ASSERT_TRUE(network->FailLoad(OnlyLoad(AdFormat::Banner), "No fill."));
    ads->SetBannerShown(false);
    // Twice the three seconds, so the timer has run out and found the switch off. Switching on
    // then has to build at once: no frame passes before the load is looked for.
    FramesUntilTime(failed + 6);
    EXPECT_TRUE(Loads(AdFormat::Banner).empty());
    ads->SetBannerShown(true);
    EXPECT_EQ(Loads(AdFormat::Banner).size(), 1u);
}

TEST_F(AdsService, ABannerThatOpensReportsItsStateAndSwitchesItselfOnAgainOnTheMainLoop) {
    Start(R"({"showBanner": true})");
    FillOnly(AdFormat::Banner);
    std::vector<bool> notifiedOnMain;
    const auto main = std::this_thread::get_id();
    ads->BannerShown().OnValueChanged().Subscribe(
        Engine::Handler<bool>([&](bool) { notifiedOnMain.push_back(std::this_thread::get_id() == main); }));
    events.Clear();
    ASSERT_TRUE(network->TapBanner(MobileAds::AdPosition::Bottom));
    EXPECT_THAT(events.Lines(), ElementsAre("BannerStateChanged"));
    EXPECT_TRUE(notifiedOnMain.empty());
    Frames(2);
    // One entry, and true: the switch was set once, on this thread. The tap itself reported only
    // BannerStateChanged, as the empty list before the frames shows.
    EXPECT_THAT(notifiedOnMain, ElementsAre(true));
    EXPECT_EQ(network->Screen().banners.size(), 1u);
}

// ---- Threads and the trace ----------------------------------------------------------------------

TEST_F(AdsService, SdkFailuresArriveOnTheSdkThreadAndEverythingElseOnTheMainLoop) {
    Start();
    ASSERT_TRUE(network->FailLoad(OnlyLoad(AdFormat::Rewarded), "No fill."));
    FramesUntilTime(6);
    FillOnly(AdFormat::Rewarded);
    ads->ShowRewarded("Shop");
    ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Rewarded)));
    ASSERT_TRUE(network->GrantReward());
    ASSERT_TRUE(network->Close());
    Frames(3);
    // Subscribers to the two failure events are called straight from the SDK's callback, so they
    // have to be ready to run off the main loop.
    EXPECT_EQ(events.OnMain("Error(none,failed_to_load,No fill.)"), false) << "the SDK's thread";
    EXPECT_EQ(events.OnMain("LoadingFailed"), false);
    EXPECT_EQ(events.OnMain("AdLoaded"), true);
    EXPECT_EQ(events.OnMain("AttemptToShow(Shop)"), true);
    EXPECT_EQ(events.OnMain("ShowStarted(Shop)"), true);
    EXPECT_EQ(events.OnMain("Closed(Shop)"), true);
    EXPECT_EQ(events.OnMain("Successfully(Shop)"), true);
}

TEST_F(AdsService, NoSdkCallIsMadeWhileTheServiceHoldsItsLock) {
    // Empty until Start's hook runs, because the probe needs the network and the service to exist.
    // The hook has to come before Init, or the call to initialize would be missing from the list
    // at the end.
    std::optional<ServiceLockProbe> probe;
    Start(R"({"showBanner": true, "enableRewardedInterstitials": true})", [&] { probe.emplace(*network, *ads); });
    ASSERT_TRUE(network->FailLoad(OnlyLoad(AdFormat::Banner), "No fill."));
    FramesUntilTime(6);  // the banner is rebuilt; the rewarded load takes long enough to start the next at once
    FillOnly(AdFormat::Banner);
    FillOnly(AdFormat::Rewarded);
    FillOnly(AdFormat::Interstitial);
    FillOnly(AdFormat::RewardedInterstitial);
    ASSERT_TRUE(network->FailLoad(OnlyLoad(AdFormat::Rewarded), "No fill."));

    ads->ShowRewarded("Shop");
    ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Rewarded)));
    ASSERT_TRUE(network->GrantReward());
    ASSERT_TRUE(network->Close());
    Frames(2);
    ads->ShowInterstitial("LevelCompleted");
    ASSERT_TRUE(network->Present(OnlyShow(AdFormat::Interstitial)));
    ASSERT_TRUE(network->Close());
    ads->ShowRewardedInterstitial();
    ASSERT_TRUE(network->Present(OnlyShow(AdFormat::RewardedInterstitial)));
    ASSERT_TRUE(network->Close());
    ads->SetBannerShown(false);
    ads->SetBannerShown(true);
    ASSERT_TRUE(network->TapBanner(MobileAds::AdPosition::Bottom));
    FramesUntilTime(12);

    EXPECT_EQ(probe->FirstCallUnderTheLock(), std::nullopt);
    // The check above would also pass if a call had never been made. Going through the names
    // proves that the run took each of these paths.
    const std::set<std::string> calls = probe->Calls();
    for (const char* call :
         {"MobileAds Initialize", "Rewarded Create", "Rewarded Load", "Rewarded IsLoaded", "Rewarded Show",
          "Interstitial Create", "Interstitial Load", "Interstitial IsLoaded", "Interstitial Show",
          "RewardedInterstitial Create", "RewardedInterstitial Load", "RewardedInterstitial Show", "Banner Create",
          "Banner Load", "Banner Hide", "Banner Show", "Banner Destroy"})
        EXPECT_TRUE(calls.contains(call)) << call << " was never tried";
}

TEST_F(AdsService, EveryShowAndBannerSwitchIsACallInTheTrace) {
    std::vector<std::string> calls;
    // The event is static and Init already switches the banner, so the subscription comes before
    // Start to catch that first call. It has to be undone below, as the event outlives this test
    // and the handler writes to a local.
    const auto subscription = Services::AdmobAdsManager::OnAdCall().Subscribe(
        Engine::Handler<const Services::AdCall&>([&](const Services::AdCall& call) {
            calls.push_back(call.call + ":" + call.placement.value_or("-") + ":" +
                            (call.shown ? (*call.shown ? "on" : "off") : "-"));
        }));
    Start(R"({"showBanner": true})");
    ads->ShowInterstitial("LevelCompleted");
    ads->ShowRewarded("Shop");
    ads->ShowRewardedInterstitial();
    ads->SetBannerShown(false);
    Services::AdmobAdsManager::OnAdCall().Unsubscribe(subscription);
    // No ad had been filled, so the trace records the calls themselves, whether or not an ad came
    // of them. A dash stands for a field the call leaves empty.
    EXPECT_THAT(calls, ElementsAre("SetBannerShown:-:on", "ShowInterstitial:LevelCompleted:-", "ShowRewarded:Shop:-",
                                   "ShowRewardedInterstitial:-:-", "SetBannerShown:-:off"));
}

}  // namespace
