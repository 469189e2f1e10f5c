// The ads service on a free-running network whose callbacks come on several SDK threads at once:
// a soak of random failures, shows and taps, and a seeded headless run that repeats exactly.
// Run under ThreadSanitizer by scripts/test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>

#include "Tests/Ads/AdsTesting.h"

namespace {

using namespace AdsTesting;

// Puts the ads service under random and scripted play and checks what must hold whatever the
// network answers. The two fixture tests start the network first, then the service, and loop over
// one random player action and one Frame, sleeping briefly so that SDK threads can run in between.
// The first follows the promises to their end, the second watches the service lock through a
// probe. The headless test instead steps a world of its own in fixed frames and compares whole
// logs.
class AdsConcurrent : public AdsTest {};

TEST_F(AdsConcurrent, TenThousandRequestsAndShowsOnRandomFailuresAndThreadsSettleEveryPromiseOnce) {
    StartNetwork(MobileAds::AdNetworkSettings::ReadText(
                     R"({"seed": 3, "loadLatency": {"min": 0, "max": 0.001}, "showLatency": {"min": 0, "max": 0.001},
                         "fillRate": 0.8, "loadFailureRate": 0.1, "showFailureRate": 0.15,
                         "callbackThread": "Any", "callbackThreadCount": 4, "rewardSeconds": 5})"),
                 Timing::Free);
    Start(R"({"showBanner": true, "enableRewardedInterstitials": true, "loadDelayAfterLoadingFailure": 5})");

    std::mt19937 random(5);
    std::map<int, int> rewardedSettled;  // promise id -> settlements; main thread only
    std::vector<IPromise<RewardedShowResult>> rewarded;
    std::vector<IPromise<>> interstitials;
    int interstitialsSettled = 0;
    // Loads and shows count together, so 7000 loads and 3000 shows end the soak. The loop has no
    // other exit: it relies on the service continuing to send requests.
    const auto requests = [&] {
        const auto counts = network->Counts();
        return counts.loadRequests + counts.showRequests;
    };
    // Frames of five seconds of real time: the load spacing never holds a request back for long.
    while (requests() < 10000) {
        switch (random() % 8) {
            case 0:
            case 1: {
                auto promise = ads->ShowRewarded("Soak");
                const int id = promise.Id();
                // Enters the promise with a count of zero. Without this, one that never settles
                // would be missing from the map and the final check would pass over it.
                rewardedSettled[id];
                // The id is captured by value because it goes out of scope before a later
                // settlement, while the map outlives the loop.
                promise.Always([&, id](const RewardedShowResult&) { ++rewardedSettled[id]; });
                rewarded.push_back(promise);
                break;
            }
            case 2: {
                auto promise = ads->ShowInterstitial("LevelCompleted");
                promise.Always([&] { ++interstitialsSettled; });
                interstitials.push_back(promise);
                break;
            }
            case 3: ads->ShowRewardedInterstitial(); break;
            case 4: ads->SetBannerShown(random() % 4 != 0); break;
            case 5: network->TapBanner(MobileAds::AdPosition::Bottom); break;
            default: network->Close(); break;
        }
        Frame(5);
        // A breath for the SDK threads, so that loads land between the shows.
        std::this_thread::sleep_for(std::chrono::microseconds(40));
    }
    // Nothing new: close what comes up until every show has ended.
    const auto settled = [&] {
        for (const auto& promise : rewarded)
            if (promise.CurrentState() == PromiseState::Pending) return false;
        for (const auto& promise : interstitials)
            if (promise.CurrentState() == PromiseState::Pending) return false;
        return true;
    };
    // The time limit turns a promise that never settles into a failed check below instead of a
    // hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!settled() && std::chrono::steady_clock::now() < deadline) {
        network->Close();
        Frame(5);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_TRUE(settled());
    for (const auto& [id, times] : rewardedSettled) ASSERT_EQ(times, 1) << "rewarded promise " << id;
    EXPECT_EQ(interstitialsSettled, static_cast<int>(interstitials.size()));
    // Guards against a soak that reached its request count mostly through loads and hardly tested
    // shows.
    EXPECT_GT(rewarded.size(), 1000u);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Exception).empty());
}

TEST_F(AdsConcurrent, NoSdkCallOnAnyThreadIsMadeWhileTheServiceHoldsItsLock) {
    StartNetwork(MobileAds::AdNetworkSettings::ReadText(
                     R"({"seed": 4, "loadLatency": {"min": 0, "max": 0.001}, "showLatency": {"min": 0, "max": 0.001},
                         "fillRate": 0.8, "loadFailureRate": 0.1, "showFailureRate": 0.15,
                         "callbackThread": "Any", "callbackThreadCount": 4, "rewardSeconds": 0})"),
                 Timing::Free);
    // Starts empty because the probe needs the service, which is there to dereference only once
    // Start runs the callback.
    std::optional<ServiceLockProbe> probe;
    Start(R"({"showBanner": true, "enableRewardedInterstitials": true})", [&] { probe.emplace(*network, *ads); });
    std::mt19937 random(9);
    for (int step = 0; step < 400; ++step) {
        switch (random() % 7) {
            case 0: ads->ShowRewarded("Soak"); break;
            case 1: ads->ShowInterstitial("LevelCompleted"); break;
            case 2: ads->ShowRewardedInterstitial(); break;
            case 3: ads->SetBannerShown(random() % 4 != 0); break;
            case 4: network->TapBanner(MobileAds::AdPosition::Bottom); break;
            case 5: network->GrantReward(); break;
            default: network->Close(); break;
        }
        Frame(5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(probe->FirstCallUnderTheLock(), std::nullopt);
    // A probe that saw no calls would also report none under the lock, so this proves that it was
    // recording.
    EXPECT_TRUE(probe->Calls().contains("Rewarded Create"));
    probe.reset();
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Exception).empty());
}

// Every line the service logs in a seeded headless run, as the main loop saw them.
std::vector<std::string> HeadlessRun(int seed) {
    Engine::LogCapture log;
    Engine::World world;
    Engine::InputSystem input;
    input.Install(world);
    Services::Dispatcher::Initialize();
    // Doubled braces come out of fmt::format as single JSON braces; {0} takes the seed.
    AdNetwork network(MobileAds::AdNetworkSettings::ReadText(fmt::format(
                          R"({{"seed": {0}, "fillRate": 0.7, "loadFailureRate": 0.1, "showFailureRate": 0.2,
                               "callbackThread": "Any", "rewardSeconds": 1}})",
                          seed)),
                      Timing::Frames);
    std::vector<std::string> lines;
    {
        Services::AdmobAdsManager ads;
        ads.Init();
        for (int frame = 0; frame < 3000; ++frame) {
            // Rewarded shows fall on frames 100, 340 and so on, interstitials 100 frames later.
            // The close at 220 comes 120 frames, or two seconds of world time, after the rewarded
            // show, longer than the one rewardSeconds.
            if (frame % 240 == 100) ads.ShowRewarded("Shop");
            if (frame % 240 == 200) ads.ShowInterstitial("LevelCompleted");
            if (frame % 240 == 220) network.Close();
            world.Step(1.0 / 60);
        }
        // Read while the service still exists, so nothing logged by its destructor enters the
        // comparison.
        lines = log.Texts(Engine::LogLevel::Info);
    }
    return lines;
}

TEST(AdsHeadlessConcurrent, ASeededHeadlessRunRepeatsExactlyAdsIncluded) {
    const auto first = HeadlessRun(21);
    // These two checks keep the equality below from passing on logs where no ad ever loaded or
    // resolved.
    EXPECT_THAT(first, ::testing::Contains("Admob Ads Manager: Loaded interstitial. Cache size: 1"));
    EXPECT_THAT(first, ::testing::Contains(::testing::HasSubstr("Rewarded ad resolved.")));
    EXPECT_EQ(HeadlessRun(21), first);
    // Another seed must change the log, or the match above would not show that the seed drives the
    // run.
    EXPECT_NE(HeadlessRun(22), first);
}

}  // namespace
