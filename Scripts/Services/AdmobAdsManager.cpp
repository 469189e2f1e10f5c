#include "Scripts/Services/AdmobAdsManager.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "MobileAds/BannerView.h"
#include "MobileAds/InterstitialAd.h"
#include "MobileAds/MobileAds.h"
#include "MobileAds/RewardedAd.h"
#include "MobileAds/RewardedInterstitialAd.h"
#include "Scripts/Services/Dispatcher.h"

namespace Services {

using Vantler::Core::Promise;

std::string_view ToString(RewardedShowResult result) {
    switch (result) {
        case RewardedShowResult::Success: return "Success";
        case RewardedShowResult::NotReady: return "NotReady";
        case RewardedShowResult::Canceled: return "Canceled";
        case RewardedShowResult::Error: return "Error";
    }
    return "?";
}

namespace {

// One do-nothing handler per kind of event, shared by every service, so a raise never meets an
// empty list.
void Nothing() {}
void NothingWithPlacement(const std::string&) {}
void NothingWithError(const RewardedAdErrorArgs&) {}
void NothingWithCall(const AdCall&) {}

Engine::Event<const AdCall&>& Calls() {
    // Never destroyed: a call may still come while the program ends.
    static auto& calls = *new Engine::Event<const AdCall&>(Engine::Handler<const AdCall&>(&NothingWithCall));
    return calls;
}

void Trace(std::string call, std::optional<std::string> placement = {}, std::optional<bool> shown = {}) {
    Calls().Raise(AdCall{std::move(call), std::move(placement), shown});
}

// The least real time between two loads of one kind; exactly this much is enough.
constexpr double LOAD_SPACING = 5;
// So that the first load of each kind is never held back by the spacing.
constexpr double NO_LOAD_YET = -100;
constexpr float BANNER_RETRY_SECONDS = 3;
// How long a rewarded ad may take to come up before its show ends with Error.
constexpr float REWARDED_COME_UP_SECONDS = 10;

const std::string& Text(const std::optional<std::string>& message) {
    static const std::string none;
    return message ? *message : none;
}

template <class Ad>
std::shared_ptr<Ad> TakeFirst(std::vector<std::shared_ptr<Ad>>& cache) {
    if (cache.empty()) return nullptr;
    std::shared_ptr<Ad> first = std::move(cache.front());
    cache.erase(cache.begin());
    return first;
}

void LogLate(std::string_view report) {
    Engine::Log::Info(fmt::format("Admob Ads Manager: {0} came after its rewarded show ended; ignored", report));
}

}  // namespace

const AdmobTestConfig& AdmobTestConfig::SampleIds() {
    static const AdmobTestConfig samples = [] {
        AdmobTestConfig ids;
        ids.androidTestConfig = {"ca-app-pub-3940256099942544/5224354917", "ca-app-pub-3940256099942544/1033173712",
                                 "ca-app-pub-3940256099942544/6300978111", "ca-app-pub-3940256099942544/5354046379",
                                 AdBannerPosition::Bottom};
        ids.iOSTestConfig = {"ca-app-pub-3940256099942544/1712485313", "ca-app-pub-3940256099942544/4411468910",
                             "ca-app-pub-3940256099942544/2934735716", "ca-app-pub-3940256099942544/5354046379",
                             AdBannerPosition::Bottom};
        return ids;
    }();
    return samples;
}

// ---- The state ----------------------------------------------------------------------------------

class AdmobAdsManager::Core : public std::enable_shared_from_this<Core> {
public:
    using RewardedPromise = Promise<RewardedShowResult>;

    Core();

    // Fields in the order of the game's design. The events are safe from any thread by
    // themselves; bannerShown belongs to the main loop; everything else is under `lock`.
    Engine::Event<> OnInterstitialWatched{Engine::Handler<>(&Nothing)};
    Engine::AssetPtr<AdmobConfig> Config;
    AdsConfig androidTestConfig;
    AdsConfig iOSTestConfig;
    Engine::Event<const std::string&> OnRewardedShowStarted{Engine::Handler<const std::string&>(&NothingWithPlacement)};
    Engine::Event<const std::string&> OnRewardedSuccessfully{Engine::Handler<const std::string&>(&NothingWithPlacement)};
    Engine::Event<> OnRewardedAdLoaded{Engine::Handler<>(&Nothing)};
    Engine::Event<const std::string&> OnRewardedClosed{Engine::Handler<const std::string&>(&NothingWithPlacement)};
    Engine::Event<> OnBannerStateChanged{Engine::Handler<>(&Nothing)};
    Engine::Event<const std::string&> OnRewardedAttemptToShow{Engine::Handler<const std::string&>(&NothingWithPlacement)};
    Engine::Event<> OnRewardedAdRequested{Engine::Handler<>(&Nothing)};
    Engine::Event<> OnRewardedAdLoadingFailed{Engine::Handler<>(&Nothing)};
    Engine::Event<const RewardedAdErrorArgs&> OnRewardedError{Engine::Handler<const RewardedAdErrorArgs&>(&NothingWithError)};
    std::vector<std::shared_ptr<MobileAds::RewardedAd>> readyRewardedAds;
    std::shared_ptr<MobileAds::RewardedAd> loadingRewardedAd;
    std::shared_ptr<MobileAds::InterstitialAd> loadingInterstitialAd;
    std::vector<std::shared_ptr<MobileAds::InterstitialAd>> loadedInterstitialAds;
    std::vector<std::shared_ptr<MobileAds::RewardedInterstitialAd>> loadedRewardedInterstitialAds;
    RewardedPromise rewardedShowPromise;  // an empty handle while no rewarded show is pending
    // The pending rewarded show's number (0 while none; numbers are never reused), the ad it took
    // and whether that ad (or a rewarded interstitial shown for it) has come up.
    std::uint64_t rewardedShow = 0;
    std::uint64_t rewardedShowsBegun = 0;
    std::shared_ptr<MobileAds::RewardedAd> rewardedShowAd;
    bool rewardedShowUp = false;
    // The rewarded interstitials shown while a rewarded show was pending, each with that show's number.
    std::vector<std::pair<std::shared_ptr<MobileAds::RewardedInterstitialAd>, std::uint64_t>> rewardedInterstitialShows;
    // The interstitials on screen, each with the promise of its show (one, as a rule).
    std::vector<std::pair<std::shared_ptr<MobileAds::InterstitialAd>, Promise<>>> interstitialPromise;
    std::optional<std::string> currentPlacementId;
    bool rewardEarned = false;
    StatefulEvent<bool> bannerShown{false};
    std::shared_ptr<MobileAds::BannerView> banner;
    double lastRewardedLoadAttempt = NO_LOAD_YET;
    double lastInterLoadAttempt = NO_LOAD_YET;

    // Held only to read or change the fields; never while calling the SDK, the timer service,
    // an event or the log, so callbacks on other threads never wait for a caller that waits
    // for them.
    mutable std::mutex lock;
    // The main loop's thread (Init's) and the frame's real time as the main loop last saw it,
    // which is "now" on the SDK's threads: they must not read the world's clock.
    std::thread::id mainThread;
    std::atomic<double> frameNow{0};
    bool editor = false;
    bool timerHooked = false;

    Vantler::Core::IPromise<> Init();
    bool IsRewardedReady() const;
    bool IsInterstitialReady() const;
    bool IsRewardedInterstitialReady() const;
    void SetBannerShown(bool shown);
    Vantler::Core::IPromise<RewardedShowResult> ShowRewarded(const std::string& placementId);
    Vantler::Core::IPromise<> ShowInterstitial();
    void ShowRewardedInterstitial();

    AdsConfig GetConfig() const;
    MobileAds::AdPosition GetBannerPosition() const;
    void TryInitBanner();
    // Settles rewarded show number `show` one hop later, if it is still pending then.
    void TryResolveRewardedPromise(RewardedShowResult result, std::uint64_t show);
    void TryAddRewardedToCache();
    void TryAddInterstitialToCache();
    void TryAddRewardedInterstitialToCache();

    // Rewarded ads. The show handlers are given the ad that reports.
    using RewardedAdPtr = std::shared_ptr<MobileAds::RewardedAd>;
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const MobileAds::AdError& error);
    void HandleRewardedAdOpening(const RewardedAdPtr& ad);
    void HandleRewardedAdFailedToShow(const RewardedAdPtr& ad, const MobileAds::AdError& error);
    void HandleUserEarnedReward(const RewardedAdPtr& ad, const MobileAds::Reward& reward);
    void HandleRewardedAdClosed(const RewardedAdPtr& ad);
    void LoadingRewardedAd_OnAdFailedToLoad(const MobileAds::AdError& error);
    void LoadingRewardedAd_OnAdFailedToShow(const MobileAds::AdError& error);
    // Interstitials.
    void HandleInterstitialAdLoaded();
    void HandleInterstitialAdClosed(const std::shared_ptr<MobileAds::InterstitialAd>& ad);
    void HandleInterstitialAdFailedToLoad(const MobileAds::AdError& error);
    void HandleInterstitialAdFailedToShow(const std::shared_ptr<MobileAds::InterstitialAd>& ad,
                                          const MobileAds::AdError& error);
    // Rewarded interstitials. The show handlers are given the ad that reports; the reward callback
    // the number of the rewarded show pending when it was shown.
    using RewardedInterstitialPtr = std::shared_ptr<MobileAds::RewardedInterstitialAd>;
    void HandleRewardedInterstitialLoaded(RewardedInterstitialPtr ad, const std::optional<MobileAds::AdError>& error);
    void HandleRewardedInterstitialReward(std::uint64_t show, const MobileAds::Reward& reward);
    void HandleRewardedInterAdFailedToPresent(const RewardedInterstitialPtr& ad, const MobileAds::AdError& error);
    void HandleRewardedInterAdDidPresent(const RewardedInterstitialPtr& ad);
    void HandleRewardedInterAdDidDismiss(const RewardedInterstitialPtr& ad);
    // Revenue, not a reward: a viewer who closed early has not earned anything.
    void HandleRewardedInterPaidEvent(const MobileAds::AdValue&) {}
    // The banner.
    void Banner_OnAdOpening();
    void Banner_OnAdFailedToLoad(const MobileAds::AdError& error);

private:
    enum class Wait { MainThread, NextFrame, Unscaled };

    double Now() const;
    // Runs `then` on the main loop once the timer service's wait is over. Asked from another
    // thread, the wait is asked on the main loop first (through the dispatcher): a promise takes
    // subscribers on one thread at a time. `then` does nothing once the service is gone.
    void OnMainLoop(Wait wait, float seconds, std::function<void(Core&)> then);
    void SettleRewarded(RewardedShowResult result, std::uint64_t show);
    void TimeOutRewardedShow(std::uint64_t show);
    std::uint64_t PendingRewardedShow() const;
    // Under `lock`: the number of the pending show that `ad` was taken for; 0 when none is.
    std::uint64_t ShowOfLocked(const RewardedAdPtr& ad) const;
    // The number of the show a rewarded interstitial was shown for (0: none), which it reports no more.
    std::uint64_t TakeRewardedInterstitialShow(const RewardedInterstitialPtr& ad);
    // The interstitial on screen with its promise, taken out of the list; empty when it is not there.
    std::pair<std::shared_ptr<MobileAds::InterstitialAd>, Promise<>> TakeInterstitialShow(
        const std::shared_ptr<MobileAds::InterstitialAd>& ad);
    float RetryDelay() const;
    // A handler of an SDK event that reaches this service while it lives.
    template <class... Args, class Member>
    Engine::Handler<Args...> Bind(Member member);
    // The same for an event of `ad`, handed the ad first. The ad keeps its handlers, so they know
    // it by a weak reference.
    template <class... Args, class Ad, class Member>
    Engine::Handler<Args...> BindAd(const std::shared_ptr<Ad>& ad, Member member);
};

AdmobAdsManager::Core::Core() {
    // The network's public sample ids, from content.
    const auto test = Engine::Resources::Load<AdmobTestConfig>("AdmobTestConfig");
    if (!test)
        Engine::Log::Error(
            "Admob Ads Manager: no \"AdmobTestConfig\" asset; the test records use the network's sample ids");
    const AdmobTestConfig& ids = test ? *test : AdmobTestConfig::SampleIds();
    androidTestConfig = ids.androidTestConfig;
    iOSTestConfig = ids.iOSTestConfig;
}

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

double AdmobAdsManager::Core::Now() const {
    if (std::this_thread::get_id() == mainThread) return Engine::Time::RealtimeSinceStartup();
    return frameNow.load();
}

void AdmobAdsManager::Core::OnMainLoop(Wait wait, float seconds, std::function<void(Core&)> then) {
    auto start = [weak = weak_from_this(), wait, seconds, then = std::move(then)]() mutable {
        CoroutineTimer& timer = CoroutineTimer::Instance();
        const Vantler::Core::IPromise<> waited = wait == Wait::MainThread  ? timer.WaitForMainThread()
                                  : wait == Wait::NextFrame ? timer.WaitForNextFrame()
                                                            : timer.WaitForUnscaled(seconds);
        waited.Done([weak, then = std::move(then)] {
            if (const auto core = weak.lock()) then(*core);
        });
    };
    if (Dispatcher::IsOnMainThread())
        start();
    else
        Dispatcher::RunOnMainThread(std::move(start));
}

float AdmobAdsManager::Core::RetryDelay() const {
    std::lock_guard guard(lock);
    return Config->loadDelayAfterLoadingFailure;
}

AdsConfig AdmobAdsManager::Core::GetConfig() const {
    std::lock_guard guard(lock);
    return Config->useTestAds ? androidTestConfig : Config->androidConfig;
}

MobileAds::AdPosition AdmobAdsManager::Core::GetBannerPosition() const {
    return GetConfig().bannerPosition == AdBannerPosition::Top ? MobileAds::AdPosition::Top
                                                               : MobileAds::AdPosition::Bottom;
}

// ---- Start-up -----------------------------------------------------------------------------------

Vantler::Core::IPromise<> AdmobAdsManager::Core::Init() {
    auto config = Engine::Resources::Load<AdmobConfig>("AdmobConfig");
    if (!config) {
        Engine::Log::Error("Admob Ads Manager: no \"AdmobConfig\" asset; the defaults of a new configuration apply");
        config = std::make_shared<AdmobConfig>();
    }
    {
        std::lock_guard guard(lock);
        Config = std::move(config);
        mainThread = std::this_thread::get_id();
        editor = Engine::Application::IsEditor();
    }
    frameNow = Engine::Time::RealtimeSinceStartup();
    Promise<> promise = Promise<>::Create();
    if (!editor) {
        // The timer is made here, on the main loop, before any SDK thread needs it.
        CoroutineTimer& timer = CoroutineTimer::Instance();
        if (!std::exchange(timerHooked, true))
            timer.OnUpdate.Subscribe(Engine::Handler<>([weak = weak_from_this()] {
                if (const auto core = weak.lock()) core->frameNow = Engine::Time::RealtimeSinceStartup();
            }));
        MobileAds::Initialize([](const MobileAds::InitializationStatus&) {});
        SetBannerShown(Config->showBanner);
        TryAddRewardedToCache();
        TryAddInterstitialToCache();
        TryAddRewardedInterstitialToCache();
    }
    promise.Resolve();
    return promise;
}

// ---- Loading ------------------------------------------------------------------------------------

// The SDK takes a lock of its own inside every call, and may hold it while it calls back into this
// service: ads are made, and ads replaced in a slot are let go, outside `lock`.

void AdmobAdsManager::Core::TryAddRewardedToCache() {
    std::string adUnitId;
    std::size_t ready = 0;
    {
        std::lock_guard guard(lock);
        if (!Config) return;
        const double now = Now();
        if (now - lastRewardedLoadAttempt < LOAD_SPACING) return;
        if (static_cast<long long>(readyRewardedAds.size()) >= Config->rewardedCacheSize) return;
        lastRewardedLoadAttempt = now;
        adUnitId =
            Text(Config->useTestAds ? androidTestConfig.rewardedAdUnitId : Config->androidConfig.rewardedAdUnitId);
        ready = readyRewardedAds.size();
    }
    const auto ad = MobileAds::RewardedAd::Create(std::move(adUnitId));
    RewardedAdPtr replaced;
    {
        std::lock_guard guard(lock);
        replaced = std::exchange(loadingRewardedAd, ad);
    }
    ad->OnLoaded.Subscribe(Bind<>(&Core::HandleRewardedAdLoaded));
    ad->OnLoadFailed.Subscribe(Bind<const MobileAds::AdError&>(&Core::HandleRewardedAdFailedToLoad));
    ad->OnOpening.Subscribe(BindAd<>(ad, &Core::HandleRewardedAdOpening));
    ad->OnShowFailed.Subscribe(BindAd<const MobileAds::AdError&>(ad, &Core::HandleRewardedAdFailedToShow));
    ad->OnRewardEarned.Subscribe(BindAd<const MobileAds::Reward&>(ad, &Core::HandleUserEarnedReward));
    ad->OnClosed.Subscribe(BindAd<>(ad, &Core::HandleRewardedAdClosed));
    ad->OnLoadFailed.Subscribe(Bind<const MobileAds::AdError&>(&Core::LoadingRewardedAd_OnAdFailedToLoad));
    ad->OnShowFailed.Subscribe(Bind<const MobileAds::AdError&>(&Core::LoadingRewardedAd_OnAdFailedToShow));
    ad->Load(MobileAds::AdRequest{});
    OnRewardedAdRequested.Raise();
    Engine::Log::Info(fmt::format("Adding rewarded ad to the cache... Current ready ads amount: {0}", ready));
}

void AdmobAdsManager::Core::TryAddInterstitialToCache() {
    std::string adUnitId;
    std::size_t cached = 0;
    {
        std::lock_guard guard(lock);
        if (!Config) return;
        const double now = Now();
        if (now - lastInterLoadAttempt < LOAD_SPACING) return;
        if (static_cast<long long>(loadedInterstitialAds.size()) >= Config->interstitialCacheSize) return;
        lastInterLoadAttempt = now;
        adUnitId =
            Text(Config->useTestAds ? androidTestConfig.interstitialUnitId : Config->androidConfig.interstitialUnitId);
        cached = loadedInterstitialAds.size();
    }
    const auto ad = MobileAds::InterstitialAd::Create(std::move(adUnitId));
    std::shared_ptr<MobileAds::InterstitialAd> replaced;
    {
        std::lock_guard guard(lock);
        replaced = std::exchange(loadingInterstitialAd, ad);
    }
    ad->OnLoaded.Subscribe(Bind<>(&Core::HandleInterstitialAdLoaded));
    ad->OnClosed.Subscribe(BindAd<>(ad, &Core::HandleInterstitialAdClosed));
    ad->OnLoadFailed.Subscribe(Bind<const MobileAds::AdError&>(&Core::HandleInterstitialAdFailedToLoad));
    ad->OnShowFailed.Subscribe(BindAd<const MobileAds::AdError&>(ad, &Core::HandleInterstitialAdFailedToShow));
    ad->Load(MobileAds::AdRequest{});
    Engine::Log::Info(
        fmt::format("Admob Ads Manager: Adding interstitial ad to the cache... Current cache size: {0}", cached));
}

void AdmobAdsManager::Core::TryAddRewardedInterstitialToCache() {
    std::string adUnitId;
    {
        std::lock_guard guard(lock);
        if (!Config || !Config->enableRewardedInterstitials) return;
        if (static_cast<long long>(loadedRewardedInterstitialAds.size()) >= Config->interstitialCacheSize) return;
        adUnitId = Text(Config->useTestAds ? androidTestConfig.rewardedInterstitialUnitId
                                           : Config->androidConfig.rewardedInterstitialUnitId);
    }
    MobileAds::RewardedInterstitialAd::Load(
        std::move(adUnitId), MobileAds::AdRequest{},
        [weak = weak_from_this()](std::shared_ptr<MobileAds::RewardedInterstitialAd> ad,
                                  const std::optional<MobileAds::AdError>& error) {
            if (const auto core = weak.lock()) core->HandleRewardedInterstitialLoaded(std::move(ad), error);
        });
}

void AdmobAdsManager::Core::HandleRewardedAdLoaded() {
    {
        std::lock_guard guard(lock);
        // The slot holds the ad of the latest request, which need not be the one that loaded.
        if (loadingRewardedAd) readyRewardedAds.push_back(std::exchange(loadingRewardedAd, nullptr));
    }
    TryAddRewardedToCache();
    OnMainLoop(Wait::MainThread, 0, [](Core& core) { core.OnRewardedAdLoaded.Raise(); });
}

void AdmobAdsManager::Core::HandleRewardedAdFailedToLoad(const MobileAds::AdError& error) {
    OnMainLoop(Wait::Unscaled, RetryDelay(), [](Core& core) { core.TryAddRewardedToCache(); });
    Engine::Log::Info("Admob Ads Manager: Rewarded ad failed to load: " + Text(error.message));
    RewardedAdPtr failed;  // declared before the guard, so let go after it
    std::lock_guard guard(lock);
    failed = std::exchange(loadingRewardedAd, nullptr);
}

void AdmobAdsManager::Core::LoadingRewardedAd_OnAdFailedToLoad(const MobileAds::AdError& error) {
    std::optional<std::string> placement;
    {
        std::lock_guard guard(lock);
        placement = currentPlacementId;
    }
    OnRewardedError.Raise(RewardedAdErrorArgs{std::move(placement), "failed_to_load", error.message});
    OnRewardedAdLoadingFailed.Raise();
}

void AdmobAdsManager::Core::LoadingRewardedAd_OnAdFailedToShow(const MobileAds::AdError& error) {
    std::optional<std::string> placement;
    {
        std::lock_guard guard(lock);
        placement = currentPlacementId;
    }
    OnRewardedError.Raise(RewardedAdErrorArgs{std::move(placement), "failed_showing", error.message});
}

void AdmobAdsManager::Core::HandleInterstitialAdLoaded() {
    std::size_t cached = 0;
    {
        std::lock_guard guard(lock);
        if (loadingInterstitialAd) loadedInterstitialAds.push_back(std::exchange(loadingInterstitialAd, nullptr));
        cached = loadedInterstitialAds.size();
    }
    Engine::Log::Info(fmt::format("Admob Ads Manager: Loaded interstitial. Cache size: {0}", cached));
}

void AdmobAdsManager::Core::HandleInterstitialAdFailedToLoad(const MobileAds::AdError& error) {
    // The loading slot keeps its ad; the next request replaces it.
    Engine::Log::Info("Admob Ads Manager: Failed to load interstitial ad: " + Text(error.message));
    OnMainLoop(Wait::Unscaled, RetryDelay(), [](Core& core) { core.TryAddInterstitialToCache(); });
}

void AdmobAdsManager::Core::HandleRewardedInterstitialLoaded(RewardedInterstitialPtr ad,
                                                            const std::optional<MobileAds::AdError>& error) {
    if (!ad || error) {
        Engine::Log::Info("Admob Ads Manager: failed to load rewarded interstitial: " +
                          (error ? error->ToString() : std::string()));
        OnMainLoop(Wait::Unscaled, RetryDelay(), [](Core& core) { core.TryAddRewardedInterstitialToCache(); });
        return;
    }
    ad->OnPresentFailed.Subscribe(BindAd<const MobileAds::AdError&>(ad, &Core::HandleRewardedInterAdFailedToPresent));
    ad->OnPresented.Subscribe(BindAd<>(ad, &Core::HandleRewardedInterAdDidPresent));
    ad->OnDismissed.Subscribe(BindAd<>(ad, &Core::HandleRewardedInterAdDidDismiss));
    ad->OnPaid.Subscribe(Bind<const MobileAds::AdValue&>(&Core::HandleRewardedInterPaidEvent));
    std::size_t cached = 0;
    {
        std::lock_guard guard(lock);
        loadedRewardedInterstitialAds.push_back(std::move(ad));
        cached = loadedRewardedInterstitialAds.size();
    }
    Engine::Log::Info(fmt::format(
        "Admob Ads Manager: Adding rewarded interstitial ad to the cache... Current cache size: {0}", cached));
}

// ---- Rewarded shows -----------------------------------------------------------------------------

bool AdmobAdsManager::Core::IsRewardedReady() const {
    std::lock_guard guard(lock);
    return editor || !readyRewardedAds.empty();
}

Vantler::Core::IPromise<RewardedShowResult> AdmobAdsManager::Core::ShowRewarded(const std::string& placementId) {
    Trace("ShowRewarded", placementId);
    OnRewardedAttemptToShow.Raise(placementId);
    if (editor) {
        OnRewardedSuccessfully.Raise(placementId);
        return RewardedPromise::Resolved(RewardedShowResult::Success);
    }
    if (!IsRewardedReady()) {
        TryAddRewardedInterstitialToCache();
        TryAddRewardedToCache();
        return RewardedPromise::Resolved(RewardedShowResult::NotReady);
    }
    RewardedPromise promise;
    std::uint64_t show = 0;
    {
        std::lock_guard guard(lock);
        // One rewarded ad on screen at a time: replacing the pending promise would leave it
        // unsettled for ever.
        if (rewardedShowPromise) return RewardedPromise::Resolved(RewardedShowResult::NotReady);
        promise = RewardedPromise::Create();
        currentPlacementId = placementId;
        rewardedShowPromise = promise;
        show = rewardedShow = ++rewardedShowsBegun;
        rewardedShowUp = false;
        rewardEarned = false;
    }
    promise.Done([](const RewardedShowResult& result) {
        Engine::Log::Info(fmt::format("Rewarded ad resolved. Reward earned: {0}", ToString(result)));
    });
    OnRewardedShowStarted.Raise(placementId);
    RewardedAdPtr ad;
    {
        std::lock_guard guard(lock);
        ad = TakeFirst(readyRewardedAds);
        rewardedShowAd = ad;
    }
    try {
        // (No ad only if another thread took the last one meanwhile: the same as one not loaded.)
        if (ad && ad->IsLoaded()) {
            ad->Show();
            std::size_t remaining = 0;
            {
                std::lock_guard guard(lock);
                remaining = readyRewardedAds.size();
            }
            Engine::Log::Info(fmt::format(
                "Admob Ads Manager: Showing rewarded from cache. Remaining ready ads amount: {0}", remaining));
            TryAddRewardedToCache();
            // So that an SDK that never answers cannot hold every later show back.
            OnMainLoop(Wait::Unscaled, REWARDED_COME_UP_SECONDS,
                       [show](Core& core) { core.TimeOutRewardedShow(show); });
        } else {
            TryResolveRewardedPromise(RewardedShowResult::NotReady, show);
        }
    } catch (const std::exception& error) {
        Engine::Log::Info(std::string("Error while trying to show rewarded ad. ") + error.what());
        TryResolveRewardedPromise(RewardedShowResult::Error, show);
        TryAddRewardedToCache();
    }
    return promise;
}

void AdmobAdsManager::Core::TryResolveRewardedPromise(RewardedShowResult result, std::uint64_t show) {
    OnMainLoop(Wait::NextFrame, 0, [result, show](Core& core) { core.SettleRewarded(result, show); });
}

void AdmobAdsManager::Core::SettleRewarded(RewardedShowResult result, std::uint64_t show) {
    RewardedPromise promise;
    RewardedAdPtr shownAd;
    bool earned = false;
    std::string placement;
    {
        std::lock_guard guard(lock);
        if (show == 0 || rewardedShow != show) return;
        // Cleared before it resolves, so a callback that shows again starts a show of its own.
        promise = std::exchange(rewardedShowPromise, RewardedPromise{});
        rewardedShow = 0;
        shownAd = std::exchange(rewardedShowAd, nullptr);
        earned = rewardEarned;
        placement = Text(currentPlacementId);
    }
    promise.Resolve(earned ? RewardedShowResult::Success : result);
    OnRewardedClosed.Raise(placement);
    TryAddRewardedToCache();
    TryAddInterstitialToCache();
    if (earned) OnRewardedSuccessfully.Raise(placement);
}

void AdmobAdsManager::Core::TimeOutRewardedShow(std::uint64_t show) {
    {
        std::lock_guard guard(lock);
        if (rewardedShow != show || rewardedShowUp) return;
    }
    Engine::Log::Info(fmt::format(
        "Admob Ads Manager: Rewarded ad did not come up within {0} seconds; the show ends with Error",
        REWARDED_COME_UP_SECONDS));
    SettleRewarded(RewardedShowResult::Error, show);
}

std::uint64_t AdmobAdsManager::Core::PendingRewardedShow() const {
    std::lock_guard guard(lock);
    return rewardedShow;
}

std::uint64_t AdmobAdsManager::Core::ShowOfLocked(const RewardedAdPtr& ad) const {
    return ad && ad == rewardedShowAd ? rewardedShow : 0;
}

void AdmobAdsManager::Core::HandleRewardedAdOpening(const RewardedAdPtr& ad) {
    Engine::Log::Info("Rewarded ad is opening...");
    std::lock_guard guard(lock);
    if (ShowOfLocked(ad) != 0) rewardedShowUp = true;
}

void AdmobAdsManager::Core::HandleRewardedAdFailedToShow(const RewardedAdPtr& ad, const MobileAds::AdError& error) {
    Engine::Log::Info("Rewarded ad failed to show! " + Text(error.message));
    std::uint64_t show = 0;
    {
        std::lock_guard guard(lock);
        show = ShowOfLocked(ad);
    }
    if (show == 0) {
        LogLate("A failure to show");
        return;
    }
    TryResolveRewardedPromise(RewardedShowResult::Error, show);
}

void AdmobAdsManager::Core::HandleUserEarnedReward(const RewardedAdPtr& ad, const MobileAds::Reward&) {
    Engine::Log::Info("Reward earned...");
    bool late = false;
    {
        std::lock_guard guard(lock);
        late = ShowOfLocked(ad) == 0;
        if (!late) rewardEarned = true;
    }
    if (late) LogLate("A reward");
}

void AdmobAdsManager::Core::HandleRewardedAdClosed(const RewardedAdPtr& ad) {
    std::uint64_t show = 0;
    bool earned = false;
    {
        std::lock_guard guard(lock);
        show = ShowOfLocked(ad);
        earned = show != 0 && rewardEarned;
    }
    Engine::Log::Info(fmt::format("Reward ad closed. Reward earned: {0}", earned ? "True" : "False"));
    OnMainLoop(Wait::NextFrame, 0, [show](Core& core) {
        bool pending = false;
        bool earnedNow = false;
        {
            std::lock_guard guard(core.lock);
            pending = show != 0 && core.rewardedShow == show;
            earnedNow = core.rewardEarned;
        }
        if (!pending) {
            Engine::Log::Info("Reward ad closed, but promise is null!");
            return;
        }
        core.TryResolveRewardedPromise(earnedNow ? RewardedShowResult::Success : RewardedShowResult::Canceled, show);
    });
}

// ---- Interstitials ------------------------------------------------------------------------------

bool AdmobAdsManager::Core::IsInterstitialReady() const {
    std::lock_guard guard(lock);
    return !loadedInterstitialAds.empty();
}

Vantler::Core::IPromise<> AdmobAdsManager::Core::ShowInterstitial() {
    if (!IsInterstitialReady()) return Promise<>::Rejected(std::runtime_error("Interstitial not ready"));
    try {
        std::shared_ptr<MobileAds::InterstitialAd> ad;
        {
            std::lock_guard guard(lock);
            ad = TakeFirst(loadedInterstitialAds);
        }
        if (ad && ad->IsLoaded()) {
            ad->Show();
            Promise<> promise = Promise<>::Create();
            {
                std::lock_guard guard(lock);
                interstitialPromise.emplace_back(std::move(ad), promise);
            }
            TryAddInterstitialToCache();
            return promise;
        }
        Engine::Log::Info("interstitial not yet loaded!");
        TryAddInterstitialToCache();
        return Promise<>::Rejected(std::runtime_error("Interstitial not ready"));
    } catch (const std::exception& error) {
        Engine::Log::Error(error.what());
        TryAddInterstitialToCache();
        return Promise<>::Rejected(std::current_exception());
    }
}

std::pair<std::shared_ptr<MobileAds::InterstitialAd>, Promise<>> AdmobAdsManager::Core::TakeInterstitialShow(
    const std::shared_ptr<MobileAds::InterstitialAd>& ad) {
    std::pair<std::shared_ptr<MobileAds::InterstitialAd>, Promise<>> taken;
    std::lock_guard guard(lock);
    auto& shown = interstitialPromise;
    const auto found = std::find_if(shown.begin(), shown.end(), [&](const auto& entry) { return entry.first == ad; });
    if (found == shown.end()) return taken;
    taken = std::move(*found);
    shown.erase(found);
    return taken;
}

void AdmobAdsManager::Core::HandleInterstitialAdClosed(const std::shared_ptr<MobileAds::InterstitialAd>& ad) {
    OnMainLoop(Wait::NextFrame, 0, [ad](Core& core) {
        const Promise<> promise = core.TakeInterstitialShow(ad).second;
        if (promise) promise.Resolve();
        core.OnInterstitialWatched.Raise();
        core.TryAddInterstitialToCache();
    });
}

void AdmobAdsManager::Core::HandleInterstitialAdFailedToShow(const std::shared_ptr<MobileAds::InterstitialAd>& ad,
                                                            const MobileAds::AdError& error) {
    Engine::Log::Info("Admob Ads Manager: Interstitial failed to show: " + Text(error.message));
    const std::string message = error.message ? *error.message : std::string("Interstitial failed to show");
    OnMainLoop(Wait::NextFrame, 0, [ad, message](Core& core) {
        const Promise<> promise = core.TakeInterstitialShow(ad).second;
        if (promise) promise.Reject(std::runtime_error(message));
        core.TryAddInterstitialToCache();
    });
}

// ---- Rewarded interstitials ---------------------------------------------------------------------

bool AdmobAdsManager::Core::IsRewardedInterstitialReady() const {
    std::lock_guard guard(lock);
    return !loadedRewardedInterstitialAds.empty();
}

void AdmobAdsManager::Core::ShowRewardedInterstitial() {
    Trace("ShowRewardedInterstitial");
    // Its outcome belongs to the rewarded show pending now (the main loop's, as this call is).
    const std::uint64_t show = PendingRewardedShow();
    if (!IsRewardedInterstitialReady()) {
        TryResolveRewardedPromise(RewardedShowResult::NotReady, show);
        return;
    }
    RewardedInterstitialPtr ad;
    try {
        Engine::Log::Info("Showing rewarded interstitial ad from cache.");
        {
            std::lock_guard guard(lock);
            ad = TakeFirst(loadedRewardedInterstitialAds);
            if (ad && show != 0) rewardedInterstitialShows.emplace_back(ad, show);
        }
        if (!ad) throw std::runtime_error("no rewarded interstitial left in the cache");
        ad->Show([weak = weak_from_this(), show](const MobileAds::Reward& reward) {
            if (const auto core = weak.lock()) core->HandleRewardedInterstitialReward(show, reward);
        });
        TryAddRewardedInterstitialToCache();
    } catch (const std::exception& error) {
        Engine::Log::Error(error.what());
        if (ad) TakeRewardedInterstitialShow(ad);
        TryAddRewardedInterstitialToCache();
        TryResolveRewardedPromise(RewardedShowResult::Error, show);
    }
}

std::uint64_t AdmobAdsManager::Core::TakeRewardedInterstitialShow(const RewardedInterstitialPtr& ad) {
    std::pair<RewardedInterstitialPtr, std::uint64_t> taken;  // let go after the lock
    std::lock_guard guard(lock);
    auto& shown = rewardedInterstitialShows;
    const auto found = std::find_if(shown.begin(), shown.end(), [&](const auto& entry) { return entry.first == ad; });
    if (found == shown.end()) return 0;
    taken = std::move(*found);
    shown.erase(found);
    return taken.second;
}

void AdmobAdsManager::Core::HandleRewardedInterstitialReward(std::uint64_t show, const MobileAds::Reward& reward) {
    bool pending = false;
    bool earned = false;
    {
        std::lock_guard guard(lock);
        pending = show != 0 && rewardedShow == show;
        if (pending && reward.amount > 0) rewardEarned = true;
        earned = rewardEarned;
    }
    TryResolveRewardedPromise(earned ? RewardedShowResult::Success : RewardedShowResult::Canceled, show);
    Engine::Log::Info(fmt::format("Rewarded interstitial reward: {0}, {1}", reward.amount, reward.type));
    if (show != 0 && !pending) LogLate("A rewarded interstitial's reward");
}

void AdmobAdsManager::Core::HandleRewardedInterAdFailedToPresent(const RewardedInterstitialPtr& ad,
                                                                 const MobileAds::AdError&) {
    TryResolveRewardedPromise(RewardedShowResult::Error, TakeRewardedInterstitialShow(ad));
    TryAddRewardedInterstitialToCache();
}

void AdmobAdsManager::Core::HandleRewardedInterAdDidPresent(const RewardedInterstitialPtr& ad) {
    std::lock_guard guard(lock);
    for (const auto& [shown, show] : rewardedInterstitialShows)
        if (shown == ad && show == rewardedShow) rewardedShowUp = true;
}

void AdmobAdsManager::Core::HandleRewardedInterAdDidDismiss(const RewardedInterstitialPtr& ad) {
    const std::uint64_t show = TakeRewardedInterstitialShow(ad);
    bool earned = false;
    {
        std::lock_guard guard(lock);
        earned = rewardEarned;
    }
    TryResolveRewardedPromise(earned ? RewardedShowResult::Success : RewardedShowResult::Canceled, show);
    TryAddRewardedInterstitialToCache();
}

// ---- The banner ---------------------------------------------------------------------------------

void AdmobAdsManager::Core::SetBannerShown(bool shown) {
    Trace("SetBannerShown", std::nullopt, shown);
    bannerShown.SetValue(shown);
    std::shared_ptr<MobileAds::BannerView> current;
    {
        std::lock_guard guard(lock);
        current = banner;
    }
    if (shown) {
        if (current)
            current->Show();
        else
            TryInitBanner();
    } else if (current) {
        current->Hide();
    }
}

void AdmobAdsManager::Core::TryInitBanner() {
    std::shared_ptr<MobileAds::BannerView> old;
    {
        std::lock_guard guard(lock);
        if (!Config || !Config->showBanner) return;
        old = std::exchange(banner, nullptr);
    }
    if (old) old->Destroy();
    auto made = MobileAds::BannerView::Create(Text(GetConfig().bannerUnitId), MobileAds::AdSize::SmartBanner,
                                              GetBannerPosition());
    // Subscribed before the load, so a quick answer is not missed.
    made->OnLoadFailed.Subscribe(Bind<const MobileAds::AdError&>(&Core::Banner_OnAdFailedToLoad));
    made->OnOpening.Subscribe(Bind<>(&Core::Banner_OnAdOpening));
    {
        std::lock_guard guard(lock);
        banner = made;
    }
    made->Load(MobileAds::AdRequest{});
    OnBannerStateChanged.Raise();
}

void AdmobAdsManager::Core::Banner_OnAdOpening() {
    OnBannerStateChanged.Raise();
    OnMainLoop(Wait::MainThread, 0, [](Core& core) {
        if (core.bannerShown.Value()) core.SetBannerShown(true);
    });
}

void AdmobAdsManager::Core::Banner_OnAdFailedToLoad(const MobileAds::AdError&) {
    OnMainLoop(Wait::Unscaled, BANNER_RETRY_SECONDS, [](Core& core) {
        if (core.bannerShown.Value()) {
            core.TryInitBanner();
            return;
        }
        // Switched off meanwhile: no banner until it is switched on again, which builds one.
        std::shared_ptr<MobileAds::BannerView> failed;
        {
            std::lock_guard guard(core.lock);
            failed = std::exchange(core.banner, nullptr);
        }
        if (failed) failed->Destroy();
    });
}

// ---- The service --------------------------------------------------------------------------------

AdmobAdsManager::AdmobAdsManager() : core(std::make_shared<Core>()) {}
AdmobAdsManager::~AdmobAdsManager() = default;

IAdsManager::IPromise AdmobAdsManager::Init() { return core->Init(); }

EventView<const std::string&> AdmobAdsManager::OnRewardedShowStarted() { return EventView(core->OnRewardedShowStarted); }
EventView<> AdmobAdsManager::OnRewardedAdLoaded() { return EventView(core->OnRewardedAdLoaded); }
EventView<const std::string&> AdmobAdsManager::OnRewardedSuccessfully() {
    return EventView(core->OnRewardedSuccessfully);
}
EventView<const std::string&> AdmobAdsManager::OnRewardedClosed() { return EventView(core->OnRewardedClosed); }
EventView<const std::string&> AdmobAdsManager::OnRewardedAttemptToShow() {
    return EventView(core->OnRewardedAttemptToShow);
}
EventView<> AdmobAdsManager::OnRewardedAdRequested() { return EventView(core->OnRewardedAdRequested); }
EventView<> AdmobAdsManager::OnRewardedAdLoadingFailed() { return EventView(core->OnRewardedAdLoadingFailed); }
EventView<const RewardedAdErrorArgs&> AdmobAdsManager::OnRewardedError() { return EventView(core->OnRewardedError); }
EventView<> AdmobAdsManager::OnInterstitialWatched() { return EventView(core->OnInterstitialWatched); }
EventView<> AdmobAdsManager::OnBannerStateChanged() { return EventView(core->OnBannerStateChanged); }

bool AdmobAdsManager::IsRewardedReady() { return core->IsRewardedReady(); }
void AdmobAdsManager::SetBannerShown(bool shown) { core->SetBannerShown(shown); }
IAdsManager::IPromiseOf<RewardedShowResult> AdmobAdsManager::ShowRewarded(std::string placementId) {
    return core->ShowRewarded(placementId);
}
IAdsManager::IPromise AdmobAdsManager::ShowInterstitial(std::string placementId) {
    // The placement does not change which ad is shown.
    Trace("ShowInterstitial", std::move(placementId));
    return core->ShowInterstitial();
}
bool AdmobAdsManager::IsInterstitialReady() { return core->IsInterstitialReady(); }

bool AdmobAdsManager::IsBannerEnabled() const {
    std::lock_guard guard(core->lock);
    return core->Config && core->Config->showBanner;
}

IStatefulEvent<bool>& AdmobAdsManager::BannerShown() { return core->bannerShown; }
void AdmobAdsManager::ShowRewardedInterstitial() { core->ShowRewardedInterstitial(); }
bool AdmobAdsManager::IsRewardedInterstitialReady() { return core->IsRewardedInterstitialReady(); }

const AdmobConfig* AdmobAdsManager::Config() const {
    std::lock_guard guard(core->lock);
    return core->Config.get();
}
const AdsConfig& AdmobAdsManager::AndroidTestConfig() const { return core->androidTestConfig; }
const AdsConfig& AdmobAdsManager::IOSTestConfig() const { return core->iOSTestConfig; }

EventView<const AdCall&> AdmobAdsManager::OnAdCall() { return EventView(Calls()); }

}  // namespace Services
