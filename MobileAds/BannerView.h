#pragma once
// A banner: a strip across the screen at its top or bottom edge. Once loaded it shows by itself,
// unless hidden; tapping it opens it.
//
// Callbacks arrive on the banner's callback thread (AdNetwork.h), never inside a call of this
// class. Every call is safe from any thread.
#include <memory>
#include <string>

#include "Engine/Core/Event.h"
#include "MobileAds/AdTypes.h"
#include "MobileAds/AdBase.h"

namespace MobileAds {

class BannerView final : public detail::AdBase {
    struct Token {};

public:
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);
    BannerView(Token, std::string adUnitId, AdSize size, AdPosition position);

    AdSize Size() const { return size; }
    AdPosition Position() const;

    void Load(const AdRequest& request);
    void Show();
    void Hide();
    // Takes the banner off the screen for good; nothing of it is reported afterwards.
    void Destroy();

    Engine::Event<const AdError&> OnLoadFailed;
    Engine::Event<> OnOpening;

    // The height the SDK gives a smart banner on a screen of that size, in pixels: 32, 50 or 90
    // device-independent points by the screen's height, at the density of a 360-point-wide screen.
    static int SmartBannerHeight(int screenWidth, int screenHeight);

private:
    void DeliverLoadFailed(const AdError& error) override { Raise(OnLoadFailed, error); }
    void DeliverOpened() override { Raise(OnOpening); }

    AdSize size;
};

}  // namespace MobileAds
