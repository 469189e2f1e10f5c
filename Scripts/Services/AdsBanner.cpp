// The banner: built while the switch is on and banners are enabled, rebuilt after a failed load
// only while the switch stays on.
#include "Scripts/Services/AdsCore.h"

namespace Services {

namespace {

constexpr float BANNER_RETRY_SECONDS = 3;

}  // namespace

void AdmobAdsManager::Core::SetBannerShown(bool shown) {
    TraceCall("SetBannerShown", std::nullopt, shown);
    bannerShown.SetValue(shown);
    const auto current = state.WithLock([](const AdsState& s) { return s.banner; });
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
    struct Rebuild {
        std::shared_ptr<MobileAds::BannerView> old;
        std::string unitId;
        MobileAds::AdPosition position;
    };
    std::optional<Rebuild> rebuild = state.WithLock([&](AdsState& s) -> std::optional<Rebuild> {
        if (!s.config || !s.config->showBanner) return std::nullopt;
        const AdsConfig& ids = s.Ids(androidTestConfig);
        const auto position =
            ids.bannerPosition == AdBannerPosition::Top ? MobileAds::AdPosition::Top : MobileAds::AdPosition::Bottom;
        return Rebuild{std::exchange(s.banner, nullptr), ErrorText(ids.bannerUnitId), position};
    });
    if (!rebuild) return;
    if (rebuild->old) rebuild->old->Destroy();
    auto made =
        MobileAds::BannerView::Create(std::move(rebuild->unitId), MobileAds::AdSize::SmartBanner, rebuild->position);
    // Subscribed before the load, so a quick answer is not missed.
    made->OnLoadFailed.Subscribe(Bind<const MobileAds::AdError&>(&Core::HandleBannerLoadFailed));
    made->OnOpening.Subscribe(Bind<>(&Core::HandleBannerOpening));
    state.WithLock([&](AdsState& s) { s.banner = made; });
    made->Load(MobileAds::AdRequest{});
    OnBannerStateChanged.Raise();
}

void AdmobAdsManager::Core::HandleBannerOpening() {
    OnBannerStateChanged.Raise();
    OnMainLoop(Wait::MainThread, 0, [](Core& core) {
        if (core.bannerShown.Value()) core.SetBannerShown(true);
    });
}

void AdmobAdsManager::Core::HandleBannerLoadFailed(const MobileAds::AdError&) {
    OnMainLoop(Wait::Unscaled, BANNER_RETRY_SECONDS, [](Core& core) {
        if (core.bannerShown.Value()) {
            core.TryInitBanner();
            return;
        }
        // Switched off meanwhile: no banner until it is switched on again, which builds one.
        const auto failed = core.state.WithLock([](AdsState& s) { return std::exchange(s.banner, nullptr); });
        if (failed) failed->Destroy();
    });
}

}  // namespace Services
