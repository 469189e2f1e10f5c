// The ads service's face: what it publishes, handed to its core (AdsCore.h).
#include "Scripts/Services/AdmobAdsManager.h"

#include "Scripts/Services/AdsCore.h"

namespace Services {

// The views point at string literals, so they stay valid for the whole run.
std::string_view ToString(RewardedShowResult result) {
    switch (result) {
        case RewardedShowResult::Success: return "Success";
        case RewardedShowResult::NotReady: return "NotReady";
        case RewardedShowResult::Canceled: return "Canceled";
        case RewardedShowResult::Error: return "Error";
    }
    // Reached only by a value outside the enumeration, such as one cast from an int.
    return "?";
}

namespace {

// The event is built with this handler, so a raise has something to call before anyone subscribes.
void IgnoreCall(const AdCall&) {}

// One event for every service in the process, built on first use; the language makes that first
// use safe when several threads arrive together.
Engine::Event<const AdCall&>& Calls() {
    // Never destroyed: a call may still come while the program ends.
    static auto& calls = *new Engine::Event<const AdCall&>(Engine::Handler<const AdCall&>(&IgnoreCall));
    return calls;
}

}  // namespace

// The record is a temporary that ends with this statement, so a listener that keeps it must copy
// it.
void TraceCall(std::string call, std::optional<std::string> placement, std::optional<bool> shown) {
    Calls().Raise(AdCall{std::move(call), std::move(placement), shown});
}

const AdmobTestConfig& AdmobTestConfig::SampleIds() {
    static const AdmobTestConfig samples = [] {
        AdmobTestConfig ids;
        // The values go by position in AdsConfig's field order: rewarded, interstitial, banner,
        // rewarded interstitial, then the position. The four ids share one type, so two swapped
        // ids would still compile.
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

// The core must be held by a shared_ptr, because its callbacks take weak references to it through
// weak_from_this.
AdmobAdsManager::AdmobAdsManager() : core(std::make_shared<Core>()) {}
// Letting go of the core makes those weak references expire. A callback that has already locked
// one keeps the core alive until it returns.
AdmobAdsManager::~AdmobAdsManager() = default;

IAdsManager::IPromise AdmobAdsManager::Init() { return core->Init(); }

// This and the getters below give a view of the core's own event, so a raise inside the core
// reaches subscribers without passing through this class.
EventView<const std::string&> AdmobAdsManager::OnRewardedShowStarted() {
    return EventView(core->OnRewardedShowStarted);
}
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
// Traced before the core is asked, so a call that finds no ad ready is recorded too.
IAdsManager::IPromise AdmobAdsManager::ShowInterstitial(std::string placementId) {
    // The placement does not change which ad is shown.
    TraceCall("ShowInterstitial", std::move(placementId));
    // The placement has been moved into the trace, so nothing from here on may read it.
    return core->ShowInterstitial();
}
bool AdmobAdsManager::IsInterstitialReady() { return core->IsInterstitialReady(); }

// Tells what the configuration wants, not what is on screen: it can stay true after
// SetBannerShown(false).
bool AdmobAdsManager::IsBannerEnabled() const {
    return core->state.WithLock([](const AdsState& s) { return s.config && s.config->showBanner; });
}

IStatefulEvent<bool>& AdmobAdsManager::BannerShown() { return core->bannerShown; }
void AdmobAdsManager::ShowRewardedInterstitial() { core->ShowRewardedInterstitial(); }
bool AdmobAdsManager::IsRewardedInterstitialReady() { return core->IsRewardedInterstitialReady(); }

Engine::AssetPtr<AdmobConfig> AdmobAdsManager::Config() const {
    // The lambda returns a copy of the pointer made under the lock, since Init writes the same
    // field.
    return core->state.WithLock([](const AdsState& s) { return s.config; });
}
// No lock is needed: both records are const members set at construction. The references end with
// the service.
const AdsConfig& AdmobAdsManager::AndroidTestConfig() const { return core->androidTestConfig; }
const AdsConfig& AdmobAdsManager::IOSTestConfig() const { return core->iOSTestConfig; }

// Belongs to no instance, so a listener can join before any service exists.
EventView<const AdCall&> AdmobAdsManager::OnAdCall() { return EventView(Calls()); }

}  // namespace Services
