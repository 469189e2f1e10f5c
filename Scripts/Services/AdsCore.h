#pragma once
// The inside of the ads service: its state, behind one lock, and the work on it, split by concept
// into AdsCore.cpp (start-up and moving work to the main loop), AdsLoading.cpp (the caches),
// RewardedShow.cpp, InterstitialShow.cpp, RewardedInterstitialShow.cpp and AdsBanner.cpp.
//
// Threads: the SDK calls back on threads of its own. The events are safe from any thread by
// themselves; the banner switch belongs to the main loop; everything else is in `state`, reached
// only under its lock. The lock is held only to read or change the state; never while calling the
// SDK, the timer service, an event or the log, so callbacks on other threads never wait for a
// caller that waits for them. Whatever reaches game code (promises, the events marked "main loop"
// in AdmobAdsManager.h) goes through OnMainLoop.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "MobileAds/BannerView.h"
#include "MobileAds/InterstitialAd.h"
#include "MobileAds/MobileAds.h"
#include "MobileAds/RewardedAd.h"
#include "MobileAds/RewardedInterstitialAd.h"
#include "Scripts/Services/AdSlot.h"
#include "Scripts/Services/AdmobAdsManager.h"
#include "Scripts/Services/ShownAds.h"
#include "Scripts/Services/Synchronized.h"

namespace Services {

using RewardedAdPtr = std::shared_ptr<MobileAds::RewardedAd>;
using InterstitialPtr = std::shared_ptr<MobileAds::InterstitialAd>;
using RewardedInterstitialPtr = std::shared_ptr<MobileAds::RewardedInterstitialAd>;
using RewardedPromise = Vantler::Core::Promise<RewardedShowResult>;

// The least real time between two loads of a format that spaces its loads.
inline constexpr double LOAD_SPACING = 5;

// The rewarded show in progress. Its number is 0 while none is pending; numbers are never reused,
// so a report that names an ended show finds nothing.
struct PendingRewardedShow {
    RewardedPromise promise;  // an empty handle while none is pending
    std::uint64_t number = 0;
    std::uint64_t begun = 0;
    RewardedAdPtr ad;  // the ad it took from the cache
    bool up = false;   // its ad (or a rewarded interstitial shown for it) has come up
    bool earned = false;
    // The placement of the latest show that reached a cached ad; kept after the show ends.
    std::optional<std::string> placement;

    // The number of the pending show that `shown` was taken for; 0 when none is.
    std::uint64_t NumberFor(const RewardedAdPtr& shown) const { return shown && shown == ad ? number : 0; }
};

struct AdsState {
    Engine::AssetPtr<AdmobConfig> config;  // set by Init
    // The main loop's thread (Init's): there "now" is the world's real time.
    std::thread::id mainThread;
    bool editor = false;
    bool timerHooked = false;

    AdSlot<MobileAds::RewardedAd> rewarded{&AdmobConfig::rewardedCacheSize, &AdsConfig::rewardedAdUnitId, LOAD_SPACING};
    AdSlot<MobileAds::InterstitialAd> interstitials{&AdmobConfig::interstitialCacheSize, &AdsConfig::interstitialUnitId,
                                                    LOAD_SPACING};
    AdSlot<MobileAds::RewardedInterstitialAd> rewardedInterstitials{&AdmobConfig::interstitialCacheSize,
                                                                    &AdsConfig::rewardedInterstitialUnitId, 0,
                                                                    &AdmobConfig::enableRewardedInterstitials};

    PendingRewardedShow rewardedShow;
    // The rewarded interstitials shown while a rewarded show was pending, each with that show's number.
    ShownAds<MobileAds::RewardedInterstitialAd, std::uint64_t> rewardedInterstitialShows;
    // The interstitials on screen, each with the promise of its show.
    ShownAds<MobileAds::InterstitialAd, Vantler::Core::Promise<>> interstitialShows;

    std::shared_ptr<MobileAds::BannerView> banner;

    // The unit ids in use; needs the configuration.
    const AdsConfig& Ids(const AdsConfig& testIds) const {
        return config->useTestAds ? testIds : config->androidConfig;
    }
};

class AdmobAdsManager::Core : public std::enable_shared_from_this<Core> {
    // One do-nothing handler per kind of event, shared by every service, so a raise never meets
    // an empty list.
    template <class... Args>
    static void Ignore(Args...) {}
    template <class... Args>
    static Engine::Event<Args...> Quiet() {
        return Engine::Event<Args...>(Engine::Handler<Args...>(&Ignore<Args...>));
    }

public:
    Core();

    Engine::Event<> OnInterstitialWatched = Quiet<>();
    Engine::Event<const std::string&> OnRewardedShowStarted = Quiet<const std::string&>();
    Engine::Event<const std::string&> OnRewardedSuccessfully = Quiet<const std::string&>();
    Engine::Event<> OnRewardedAdLoaded = Quiet<>();
    Engine::Event<const std::string&> OnRewardedClosed = Quiet<const std::string&>();
    Engine::Event<> OnBannerStateChanged = Quiet<>();
    Engine::Event<const std::string&> OnRewardedAttemptToShow = Quiet<const std::string&>();
    Engine::Event<> OnRewardedAdRequested = Quiet<>();
    Engine::Event<> OnRewardedAdLoadingFailed = Quiet<>();
    Engine::Event<const RewardedAdErrorArgs&> OnRewardedError = Quiet<const RewardedAdErrorArgs&>();
    StatefulEvent<bool> bannerShown{false};  // the main loop's

    // Fixed at construction.
    const AdsConfig androidTestConfig;
    const AdsConfig iOSTestConfig;

    Synchronized<AdsState> state;

    // Start-up (AdsCore.cpp).
    Vantler::Core::IPromise<> Init();
    // The caches (AdsLoading.cpp). A request goes out only where the slot's rules allow.
    void RequestRewarded();
    void RequestInterstitial();
    void RequestRewardedInterstitial();
    bool IsRewardedReady() const;
    bool IsInterstitialReady() const;
    bool IsRewardedInterstitialReady() const;
    // Shows (RewardedShow.cpp, InterstitialShow.cpp, RewardedInterstitialShow.cpp).
    Vantler::Core::IPromise<RewardedShowResult> ShowRewarded(const std::string& placementId);
    Vantler::Core::IPromise<> ShowInterstitial();
    void ShowRewardedInterstitial();
    // The banner (AdsBanner.cpp).
    void SetBannerShown(bool shown);

private:
    explicit Core(const AdmobTestConfig& ids);

    enum class Wait { MainThread, NextFrame, Unscaled };

    // "Now" in real time: the world's clock on the main loop, and elsewhere the frame's time as the
    // main loop last saw it (the SDK's threads must not read the world's clock).
    double Now(const AdsState& locked) const;
    std::atomic<double> frameNow{0};
    // Runs `then` on the main loop once the timer service's wait is over. Asked from another
    // thread, the wait is asked on the main loop first (through the dispatcher): a promise takes
    // subscribers on one thread at a time. `then` does nothing once the service is gone.
    void OnMainLoop(Wait wait, float seconds, std::function<void(Core&)> then);
    // A handler of an SDK event that reaches this service while it lives.
    template <class... Args, class Member>
    Engine::Handler<Args...> Bind(Member member);
    // The same for an event of `ad`, handed the ad first. The ad keeps its handlers, so they know
    // it by a weak reference.
    template <class... Args, class Ad, class Member>
    Engine::Handler<Args...> BindAd(const std::shared_ptr<Ad>& ad, Member member);

    // Loading (AdsLoading.cpp).
    template <class Ad>
    std::optional<SlotRequest> BeginRequest(AdSlot<Ad> AdsState::*slot);
    // Makes the ad of a request, puts it in the slot's loading place, lets `subscribe` join its
    // events (before the load, so a quick answer is not missed) and loads it. Returns the ad it
    // replaced, to be let go by the caller after its own reports.
    template <class Ad, class Subscribe>
    std::shared_ptr<Ad> Load(AdSlot<Ad> AdsState::*slot, std::string unitId, Subscribe subscribe);
    // Asks `request` again on the main loop after the configured delay.
    void RetryLater(void (Core::*request)());
    void HandleRewardedLoaded();
    void HandleRewardedLoadFailed(const MobileAds::AdError& error);
    void HandleInterstitialLoaded();
    void HandleInterstitialLoadFailed(const MobileAds::AdError& error);
    void HandleRewardedInterstitialLoaded(RewardedInterstitialPtr ad, const std::optional<MobileAds::AdError>& error);

    // Rewarded shows (RewardedShow.cpp). The show handlers are given the ad that reports.
    // Settles rewarded show number `show` one hop later, if it is still pending then.
    void SettleRewardedLater(RewardedShowResult result, std::uint64_t show);
    void SettleRewarded(RewardedShowResult result, std::uint64_t show);
    void TimeOutRewardedShow(std::uint64_t show);
    std::uint64_t PendingRewardedShowNumber() const;
    void HandleRewardedOpening(const RewardedAdPtr& ad);
    void HandleRewardedShowFailed(const RewardedAdPtr& ad, const MobileAds::AdError& error);
    void HandleRewardEarned(const RewardedAdPtr& ad, const MobileAds::Reward& reward);
    void HandleRewardedClosed(const RewardedAdPtr& ad);

    // Interstitials (InterstitialShow.cpp).
    void HandleInterstitialClosed(const InterstitialPtr& ad);
    void HandleInterstitialShowFailed(const InterstitialPtr& ad, const MobileAds::AdError& error);
    // The one place an interstitial show's promise is taken and settled, on the main loop: rejected
    // with `failure` when it is set, else resolved.
    void EndInterstitialShow(const InterstitialPtr& ad, std::optional<std::string> failure);

    // Rewarded interstitials (RewardedInterstitialShow.cpp). The reward callback is given the
    // number of the rewarded show pending when it was shown.
    std::uint64_t TakeRewardedInterstitialShow(const RewardedInterstitialPtr& ad);
    void HandleRewardedInterstitialReward(std::uint64_t show, const MobileAds::Reward& reward);
    void HandleRewardedInterstitialPresentFailed(const RewardedInterstitialPtr& ad, const MobileAds::AdError& error);
    void HandleRewardedInterstitialPresented(const RewardedInterstitialPtr& ad);
    void HandleRewardedInterstitialDismissed(const RewardedInterstitialPtr& ad);
    // Revenue, not a reward: a viewer who closed early has not earned anything.
    void HandleRewardedInterstitialPaid(const MobileAds::AdValue&) {}

    // The banner (AdsBanner.cpp).
    void TryInitBanner();
    void HandleBannerOpening();
    void HandleBannerLoadFailed(const MobileAds::AdError& error);
};

// The SDK's message, empty when it gave none.
const std::string& ErrorText(const std::optional<std::string>& message);
// Records a call of the service for the run's trace.
void TraceCall(std::string call, std::optional<std::string> placement = {}, std::optional<bool> shown = {});
// A report that came after its rewarded show ended: logged, and nothing more.
void LogLate(std::string_view report);

template <class... Args, class Member>
Engine::Handler<Args...> AdmobAdsManager::Core::Bind(Member member) {
    return Engine::Handler<Args...>([weak = weak_from_this(), member](Args... args) {
        if (const auto core = weak.lock()) ((*core).*member)(args...);
    });
}

template <class... Args, class Ad, class Member>
Engine::Handler<Args...> AdmobAdsManager::Core::BindAd(const std::shared_ptr<Ad>& ad, Member member) {
    return Engine::Handler<Args...>([weak = weak_from_this(), self = std::weak_ptr<Ad>(ad), member](Args... args) {
        if (const auto core = weak.lock()) ((*core).*member)(self.lock(), args...);
    });
}

}  // namespace Services
