#pragma once
// What an interstitial and a rewarded ad share: a full-screen ad that loads once and shows once,
// over the game, until the viewer closes it.
//
// Callbacks arrive on the ad's callback thread (AdNetwork.h), never inside a call of this class.
// Every call is safe from any thread.
#include <string>

#include "Engine/Core/Event.h"
#include "MobileAds/AdBase.h"
#include "MobileAds/AdTypes.h"

namespace MobileAds {

class FullScreenAd : public detail::AdBase {
public:
    // A second load of the same ad is ignored with a warning.
    void Load(const AdRequest& request);
    // Loaded and not yet shown.
    bool IsLoaded() const;
    // Shows the ad over the game. An ad that is not loaded (or was shown) reports OnShowFailed.
    void Show();

    Engine::Event<> OnLoaded;
    Engine::Event<const AdError&> OnLoadFailed;
    Engine::Event<> OnOpening;
    Engine::Event<const AdError&> OnShowFailed;
    Engine::Event<> OnClosed;

protected:
    FullScreenAd(AdFormat format, std::string adUnitId) : AdBase(format, std::move(adUnitId)) {}

private:
    void DeliverLoaded() override { Raise(OnLoaded); }
    void DeliverLoadFailed(const AdError& error) override { Raise(OnLoadFailed, error); }
    void DeliverOpened() override { Raise(OnOpening); }
    void DeliverShowFailed(const AdError& error) override { Raise(OnShowFailed, error); }
    void DeliverClosed() override { Raise(OnClosed); }
};

}  // namespace MobileAds
