// The caches: one load path for every format, through its slot, and what each format does when
// its load reports.
//
// The SDK takes a lock of its own inside every call, and may hold it while it calls back into this
// service: ads are made, and ads replaced in a slot are let go, outside the service's lock.
#include "Engine/Core/Log.h"
#include "Scripts/Services/AdsCore.h"

namespace Services {

// Checks the config and lets the slot decide under a single hold of the lock, so the settings, ids
// and time the slot sees belong together. The result is empty before a config exists, and callers
// then start no load.
template <class Ad>
std::optional<SlotRequest> AdmobAdsManager::Core::BeginRequest(AdSlot<Ad> AdsState::*slot) {
    return state.WithLock([&](AdsState& s) -> std::optional<SlotRequest> {
        if (!s.config) return std::nullopt;
        return (s.*slot).BeginRequest(*s.config, s.Ids(androidTestConfig), Now(s));
    });
}

// Returns the ad that was in the slot's loading place, or null, so that the caller holds it and
// decides when it is released. Callers go through BeginRequest first, which supplies the unit id.
template <class Ad, class Subscribe>
std::shared_ptr<Ad> AdmobAdsManager::Core::Load(AdSlot<Ad> AdsState::*slot, std::string unitId, Subscribe subscribe) {
    const auto ad = Ad::Create(std::move(unitId));
    // The ad goes into the slot before its load starts, because a loaded report promotes whatever
    // the loading place holds at that moment.
    auto replaced = state.WithLock([&](AdsState& s) { return std::exchange((s.*slot).loading, ad); });
    // Handlers are attached before the load begins, so a report that comes back during the Load
    // call still finds them.
    subscribe(ad);
    ad->Load(MobileAds::AdRequest{});
    return replaced;
}

// Needs a config, since it is read here without a check; a load gets past BeginRequest only when
// one is set. The retry calls the ordinary request method, so the slot decides again once the
// delay is over.
void AdmobAdsManager::Core::RetryLater(void (Core::*request)()) {
    const float delay = state.WithLock([](const AdsState& s) { return s.config->loadDelayAfterLoadingFailure; });
    OnMainLoop(Wait::Unscaled, delay, [request](Core& core) { (core.*request)(); });
}

// ---- Rewarded ads -------------------------------------------------------------------------------

void AdmobAdsManager::Core::RequestRewarded() {
    const auto request = BeginRequest(&AdsState::rewarded);
    if (!request) return;
    // The ad it replaces is let go after the reports.
    const auto replaced = Load(&AdsState::rewarded, request->unitId, [this](const RewardedAdPtr& ad) {
        // The two load reports work on the slot alone, while the show reports below are bound
        // together with the ad they concern.
        ad->OnLoaded.Subscribe(Bind<>(&Core::HandleRewardedLoaded));
        ad->OnLoadFailed.Subscribe(Bind<const MobileAds::AdError&>(&Core::HandleRewardedLoadFailed));
        ad->OnOpening.Subscribe(BindAd<>(ad, &Core::HandleRewardedOpening));
        ad->OnShowFailed.Subscribe(BindAd<const MobileAds::AdError&>(ad, &Core::HandleRewardedShowFailed));
        ad->OnRewardEarned.Subscribe(BindAd<const MobileAds::Reward&>(ad, &Core::HandleRewardEarned));
        ad->OnClosed.Subscribe(BindAd<>(ad, &Core::HandleRewardedClosed));
    });
    // Raised only when a load was really started; a request that BeginRequest turns down returns
    // before this.
    OnRewardedAdRequested.Raise();
    Engine::Log::Info(fmt::format("Adding rewarded ad to the cache... Current ready ads amount: {0}", request->ready));
}

bool AdmobAdsManager::Core::IsRewardedReady() const {
    // In the editor this is true even with 0 ads in the ready list, so code that shows an ad
    // cannot take it as proof that one is cached.
    return state.WithLock([](const AdsState& s) { return s.editor || !s.rewarded.ready.empty(); });
}

void AdmobAdsManager::Core::HandleRewardedLoaded() {
    // Promotion has to come before the next request: Load would otherwise swap the newly loaded ad
    // out of the loading place and the cache would lose it.
    state.WithLock([](AdsState& s) { s.rewarded.PromoteLoading(); });
    // Each loaded ad asks for the next, and the chain ends when BeginRequest returns nothing.
    RequestRewarded();
    OnMainLoop(Wait::MainThread, 0, [](Core& core) { core.OnRewardedAdLoaded.Raise(); });
}

void AdmobAdsManager::Core::HandleRewardedLoadFailed(const MobileAds::AdError& error) {
    RetryLater(&Core::RequestRewarded);
    Engine::Log::Info("Admob Ads Manager: Rewarded ad failed to load: " + ErrorText(error.message));
    // The placement comes from the state of the rewarded show, not from the failed load, and is
    // read under the same lock that empties the loading place.
    auto [failed, placement] = state.WithLock(
        [](AdsState& s) { return std::pair(std::exchange(s.rewarded.loading, nullptr), s.rewardedShow.placement); });
    // Releases the failed ad outside the lock and before the events; without this line it would
    // live until the handlers had returned.
    failed.reset();
    OnRewardedError.Raise(RewardedAdErrorArgs{std::move(placement), "failed_to_load", error.message});
    OnRewardedAdLoadingFailed.Raise();
}

// ---- Interstitials ------------------------------------------------------------------------------

void AdmobAdsManager::Core::RequestInterstitial() {
    const auto request = BeginRequest(&AdsState::interstitials);
    if (!request) return;
    // The ad it replaces is let go after the report.
    const auto replaced = Load(&AdsState::interstitials, request->unitId, [this](const InterstitialPtr& ad) {
        ad->OnLoaded.Subscribe(Bind<>(&Core::HandleInterstitialLoaded));
        ad->OnClosed.Subscribe(BindAd<>(ad, &Core::HandleInterstitialClosed));
        ad->OnLoadFailed.Subscribe(Bind<const MobileAds::AdError&>(&Core::HandleInterstitialLoadFailed));
        ad->OnShowFailed.Subscribe(BindAd<const MobileAds::AdError&>(ad, &Core::HandleInterstitialShowFailed));
    });
    Engine::Log::Info(fmt::format("Admob Ads Manager: Adding interstitial ad to the cache... Current cache size: {0}",
                                  request->ready));
}

bool AdmobAdsManager::Core::IsInterstitialReady() const {
    return state.WithLock([](const AdsState& s) { return !s.interstitials.ready.empty(); });
}

// Unlike the rewarded handler, this neither asks for another ad nor raises an event.
void AdmobAdsManager::Core::HandleInterstitialLoaded() {
    const std::size_t cached = state.WithLock([](AdsState& s) {
        s.interstitials.PromoteLoading();
        return s.interstitials.ready.size();
    });
    Engine::Log::Info(fmt::format("Admob Ads Manager: Loaded interstitial. Cache size: {0}", cached));
}

void AdmobAdsManager::Core::HandleInterstitialLoadFailed(const MobileAds::AdError& error) {
    // The loading slot keeps its ad; the next request replaces it.
    Engine::Log::Info("Admob Ads Manager: Failed to load interstitial ad: " + ErrorText(error.message));
    // Waits for the configured delay before asking again.
    RetryLater(&Core::RequestInterstitial);
}

// ---- Rewarded interstitials ---------------------------------------------------------------------

void AdmobAdsManager::Core::RequestRewardedInterstitial() {
    // Its ad arrives through the load's callback, so the slot's loading place stays empty.
    const auto request = BeginRequest(&AdsState::rewardedInterstitials);
    if (!request) return;
    MobileAds::RewardedInterstitialAd::Load(
        request->unitId, MobileAds::AdRequest{},
        [weak = weak_from_this()](RewardedInterstitialPtr ad, const std::optional<MobileAds::AdError>& error) {
            // The callback holds only a weak reference, so a pending load does not keep the
            // service alive; if the service has gone, the result is dropped.
            if (const auto core = weak.lock()) core->HandleRewardedInterstitialLoaded(std::move(ad), error);
        });
}

bool AdmobAdsManager::Core::IsRewardedInterstitialReady() const {
    return state.WithLock([](const AdsState& s) { return !s.rewardedInterstitials.ready.empty(); });
}

void AdmobAdsManager::Core::HandleRewardedInterstitialLoaded(RewardedInterstitialPtr ad,
                                                             const std::optional<MobileAds::AdError>& error) {
    // An error counts as a failure even if an ad came with it, and so does a missing ad without an
    // error, in which case the logged reason is empty.
    if (!ad || error) {
        Engine::Log::Info("Admob Ads Manager: failed to load rewarded interstitial: " +
                          (error ? error->ToString() : std::string()));
        RetryLater(&Core::RequestRewardedInterstitial);
        return;
    }
    // Handlers are attached before the ad joins the ready list, so no other thread can take it
    // from there without them. The bindings also need the pointer, which is moved away below.
    ad->OnPresentFailed.Subscribe(
        BindAd<const MobileAds::AdError&>(ad, &Core::HandleRewardedInterstitialPresentFailed));
    ad->OnPresented.Subscribe(BindAd<>(ad, &Core::HandleRewardedInterstitialPresented));
    ad->OnDismissed.Subscribe(BindAd<>(ad, &Core::HandleRewardedInterstitialDismissed));
    ad->OnPaid.Subscribe(Bind<const MobileAds::AdValue&>(&Core::HandleRewardedInterstitialPaid));
    const std::size_t cached = state.WithLock([&](AdsState& s) {
        s.rewardedInterstitials.ready.push_back(std::move(ad));
        return s.rewardedInterstitials.ready.size();
    });
    Engine::Log::Info(fmt::format(
        "Admob Ads Manager: Adding rewarded interstitial ad to the cache... Current cache size: {0}", cached));
}

}  // namespace Services
