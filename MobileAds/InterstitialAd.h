#pragma once
// A full-screen interstitial: it loads once and shows once; the viewer closes it.
//
// Callbacks arrive on the ad's callback thread (AdNetwork.h), never inside a call of this class.
// Every call is safe from any thread.
#include <memory>
#include <string>

#include "Engine/Core/Event.h"
#include "MobileAds/AdTypes.h"
#include "MobileAds/NetworkCore.h"

namespace MobileAds {

class InterstitialAd final : public detail::AdBase {
    struct Token {};

public:
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);
    InterstitialAd(Token, std::string adUnitId);

    // A second load of the same ad is ignored with a warning.
    void Load(const AdRequest& request);
    bool IsLoaded() const;
    // An ad that is not loaded (or was shown) reports OnShowFailed.
    void Show();

    Engine::Event<> OnLoaded;
    Engine::Event<const AdError&> OnLoadFailed;
    Engine::Event<> OnOpening;
    Engine::Event<const AdError&> OnShowFailed;
    Engine::Event<> OnClosed;

private:
    void DeliverLoaded() override { Raise(OnLoaded); }
    void DeliverLoadFailed(const AdError& error) override { Raise(OnLoadFailed, error); }
    void DeliverOpened() override { Raise(OnOpening); }
    void DeliverShowFailed(const AdError& error) override { Raise(OnShowFailed, error); }
    void DeliverClosed() override { Raise(OnClosed); }
};

}  // namespace MobileAds
