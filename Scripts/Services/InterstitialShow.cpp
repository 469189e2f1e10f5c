// Interstitial shows: each show's promise belongs to its ad, and is settled when that ad closes or
// fails to come up.
#include <exception>
#include <stdexcept>

#include "Engine/Core/Log.h"
#include "Scripts/Services/AdsCore.h"

namespace Services {

using Vantler::Core::Promise;

// Failures reach the caller as an already rejected promise, so a Catch added to it runs at once;
// only a shown ad gives a pending one.
Vantler::Core::IPromise<> AdmobAdsManager::Core::ShowInterstitial() {
    if (!IsInterstitialReady()) return Promise<>::Rejected(std::runtime_error("Interstitial not ready"));
    try {
        // Taking the ad out under the lock keeps two calls from showing the same one; it is not
        // put back if it turns out not to be loaded.
        InterstitialPtr ad = state.WithLock([](AdsState& s) { return s.interstitials.TakeFirst(); });
        if (ad && ad->IsLoaded()) {
            ad->Show();
            Promise<> promise = Promise<>::Create();
            state.WithLock([&](AdsState& s) { s.interstitialShows.Add(std::move(ad), promise); });
            RequestInterstitial();
            return promise;
        }
        Engine::Log::Info("interstitial not yet loaded!");
        RequestInterstitial();
        return Promise<>::Rejected(std::runtime_error("Interstitial not ready"));
    } catch (const std::exception& error) {
        Engine::Log::Error(error.what());
        RequestInterstitial();
        return Promise<>::Rejected(std::current_exception());
    }
}

void AdmobAdsManager::Core::HandleInterstitialClosed(const InterstitialPtr& ad) {
    EndInterstitialShow(ad, std::nullopt);
}

void AdmobAdsManager::Core::HandleInterstitialShowFailed(const InterstitialPtr& ad, const MobileAds::AdError& error) {
    Engine::Log::Info("Admob Ads Manager: Interstitial failed to show: " + ErrorText(error.message));
    // The fallback text keeps the optional filled even without a message, because an empty one
    // means the ad closed normally.
    EndInterstitialShow(ad, error.message ? *error.message : std::string("Interstitial failed to show"));
}

// Both endings meet here and hop to the main loop, where the promise is settled.
void AdmobAdsManager::Core::EndInterstitialShow(const InterstitialPtr& ad, std::optional<std::string> failure) {
    OnMainLoop(Wait::NextFrame, 0, [ad, failure = std::move(failure)](Core& core) {
        // Only the lookup holds the lock: settling runs callbacks synchronously, and one may call
        // ShowInterstitial, which takes the same lock.
        const Promise<> promise = core.state.WithLock([&](AdsState& s) { return s.interstitialShows.Take(ad); }).second;
        if (promise) {
            if (failure)
                promise.Reject(std::runtime_error(*failure));
            else
                promise.Resolve();
        }
        // Raised after the promise's own callbacks, and also when no promise was found for the ad.
        if (!failure) core.OnInterstitialWatched.Raise();
        core.RequestInterstitial();
    });
}

}  // namespace Services
