#pragma once
// The ads service and the types it publishes.
//
// The service keeps a few loaded ads of each full-screen format ready, shows them on request and
// reports how each show ended, as promises and as events. It sits on the ad SDK (MobileAds/),
// which calls back on threads of its own: the service does its bookkeeping there under one lock,
// and everything that reaches game code (promises, and the events marked "main loop" below) goes
// to the main loop first through the timer service.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Scripts/Services/AdmobConfig.h"
#include "Scripts/Services/Promise.h"
#include "Scripts/Services/StatefulEvent.h"

namespace Services {

// The result of one rewarded show.
enum class RewardedShowResult : int {
    Success = 0,
    NotReady = 1,
    Canceled = 2,
    Error = 3,
};

// "Success", "NotReady", "Canceled", "Error".
std::string_view ToString(RewardedShowResult result);

// What OnRewardedError reports.
struct RewardedAdErrorArgs {
    // The placement of the latest ShowRewarded that reached a cached ad; absent before the first.
    std::optional<std::string> placementId;
    // "failed_to_load" or "failed_showing".
    std::string errorType;
    // The SDK's message; absent when it gave none.
    std::optional<std::string> errorMessage;

    friend bool operator==(const RewardedAdErrorArgs&, const RewardedAdErrorArgs&) = default;
};

// The built-in test records: the advertising network's public sample ad unit ids (safe to show;
// they always serve test ads). Authored as the asset "AdmobTestConfig".
struct AdmobTestConfig : Engine::Asset {
    // The same ids as the shipped asset: what test ads use in a build that lacks it, so that they
    // still load.
    static const AdmobTestConfig& SampleIds();

    AdsConfig androidTestConfig;
    AdsConfig iOSTestConfig;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<AdmobTestConfig>("AdmobTestConfig",
                                                 Field("androidTestConfig", &AdmobTestConfig::androidTestConfig),
                                                 Field("iOSTestConfig", &AdmobTestConfig::iOSTestConfig));
    }
};

// One call of the ads service that a run's trace records.
struct AdCall {
    std::string call;  // "ShowInterstitial", "ShowRewarded", "ShowRewardedInterstitial", "SetBannerShown"
    std::optional<std::string> placement;
    std::optional<bool> shown;  // SetBannerShown's argument
};

// What the game sees of the ads service. Events may be joined and left from any thread; the
// operations belong to the main loop.
class IAdsManager {
public:
    using IPromise = Vantler::Core::IPromise<>;
    template <class T>
    using IPromiseOf = Vantler::Core::IPromise<T>;

    virtual ~IAdsManager() = default;

    // Loads the configuration, starts the SDK, switches the banner as configured and starts
    // filling the caches. The promise it returns is already resolved.
    virtual IPromise Init() = 0;

    // A cached rewarded ad is about to be shown (caller's thread), with the placement id.
    virtual EventView<const std::string&> OnRewardedShowStarted() = 0;
    // A rewarded ad has loaded (main loop).
    virtual EventView<> OnRewardedAdLoaded() = 0;
    // A rewarded show ended with the reward earned (main loop), after OnRewardedClosed.
    virtual EventView<const std::string&> OnRewardedSuccessfully() = 0;
    // A pending rewarded promise settled, whatever the result (main loop).
    virtual EventView<const std::string&> OnRewardedClosed() = 0;
    // ShowRewarded was called (caller's thread).
    virtual EventView<const std::string&> OnRewardedAttemptToShow() = 0;
    // A rewarded load was requested (the requester's thread).
    virtual EventView<> OnRewardedAdRequested() = 0;
    // A rewarded load failed, after OnRewardedError (SDK thread).
    virtual EventView<> OnRewardedAdLoadingFailed() = 0;
    // A rewarded ad failed to load or to show (SDK thread).
    virtual EventView<const RewardedAdErrorArgs&> OnRewardedError() = 0;
    // An interstitial has closed (main loop).
    virtual EventView<> OnInterstitialWatched() = 0;

    virtual bool IsRewardedReady() = 0;
    // Every call notifies BannerShown's listeners, also when the value stays the same.
    virtual void SetBannerShown(bool shown) = 0;
    // Never fails: every problem becomes NotReady or Error.
    virtual IPromiseOf<RewardedShowResult> ShowRewarded(std::string placementId) = 0;
    // Resolves once the viewer has closed the ad; rejects at once with "Interstitial not ready"
    // when none is loaded, or later with the SDK's message when the SDK fails to present it.
    virtual IPromise ShowInterstitial(std::string placementId) = 0;
    virtual bool IsInterstitialReady() = 0;
    // The configuration's showBanner; false before Init.
    virtual bool IsBannerEnabled() const = 0;
};

// The ads service: a plain object the game controller owns. Not copyable.
//
// What it does where a show or a load goes astray, and where the SDK's reports could be read two ways:
// - A ShowRewarded while another rewarded show is still pending is answered NotReady at once and
//   takes nothing from the cache, so that every rewarded promise settles exactly once.
// - A rewarded show whose ad has not come up 10 seconds (real time) after it was asked to show
//   ends with Error, so that an SDK that never answers cannot hold every later show back. Once the
//   ad is up, the show waits for the viewer however long they take.
// - A settlement that a rewarded show asked for applies only to that show's promise. What a
//   rewarded ad reports belongs to the show that showed it, and what a rewarded interstitial
//   reports to the show pending when it was shown (or to none): a report that comes after its show
//   ended is logged and changes nothing, so it never settles or rewards a later show.
// - Each interstitial's promise belongs to its ad: it resolves when that ad closes, and is
//   rejected with the SDK's message (a new load following) when the SDK fails to present it.
// - The paid event of a rewarded interstitial is revenue, not a reward: it grants nothing.
// - The banner's opening switches the banner on again on the main loop, where BannerShown's
//   listeners are; a failed banner is rebuilt after 3 seconds only while the switch is on.
// - A missing "AdmobConfig" asset is an error line, and the defaults of a new record apply; a
//   missing "AdmobTestConfig" asset is an error line, and the sample ids apply.
class AdmobAdsManager final : public IAdsManager {
public:
    // Builds the test records and empty caches; touches neither the SDK nor the configuration.
    AdmobAdsManager();
    // Callbacks that are still on their way find nothing and do nothing.
    ~AdmobAdsManager() override;
    AdmobAdsManager(const AdmobAdsManager&) = delete;
    AdmobAdsManager& operator=(const AdmobAdsManager&) = delete;

    IPromise Init() override;

    EventView<const std::string&> OnRewardedShowStarted() override;
    EventView<> OnRewardedAdLoaded() override;
    EventView<const std::string&> OnRewardedSuccessfully() override;
    EventView<const std::string&> OnRewardedClosed() override;
    EventView<const std::string&> OnRewardedAttemptToShow() override;
    EventView<> OnRewardedAdRequested() override;
    EventView<> OnRewardedAdLoadingFailed() override;
    EventView<const RewardedAdErrorArgs&> OnRewardedError() override;
    EventView<> OnInterstitialWatched() override;

    bool IsRewardedReady() override;
    void SetBannerShown(bool shown) override;
    IPromiseOf<RewardedShowResult> ShowRewarded(std::string placementId) override;
    IPromise ShowInterstitial(std::string placementId) override;
    bool IsInterstitialReady() override;
    bool IsBannerEnabled() const override;

    // A banner was built, or opened (builder's thread, or SDK thread).
    EventView<> OnBannerStateChanged();
    // The banner switch; false until the first SetBannerShown.
    IStatefulEvent<bool>& BannerShown();
    // Shows a cached rewarded interstitial; its outcome settles the rewarded promise pending at this
    // call, if any.
    void ShowRewardedInterstitial();
    bool IsRewardedInterstitialReady();

    // The configuration Init loaded, shared with the service so that it stays whole however long
    // the caller keeps it, across a later Init too; empty before Init.
    Engine::AssetPtr<AdmobConfig> Config() const;
    const AdsConfig& AndroidTestConfig() const;
    const AdsConfig& IOSTestConfig() const;

    // Every ShowInterstitial, ShowRewarded, ShowRewardedInterstitial and SetBannerShown of any
    // service, on the caller's thread, for the run's trace.
    static EventView<const AdCall&> OnAdCall();

private:
    class Core;
    std::shared_ptr<Core> core;
};

}  // namespace Services
