/*
 * Creates banners, passes their calls to the network and works out smart banner heights. Showing
 * and hiding only set a flag there, so either may come before the load has finished.
 */
#include "MobileAds/BannerView.h"

#include <algorithm>
#include <cmath>

#include "MobileAds/NetworkCore.h"

namespace MobileAds {

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
    // Token is private, so other code has to come through Create and cannot skip Bind.
    auto banner = std::make_shared<BannerView>(Token{}, std::move(adUnitId), size, position);
    banner->Bind();
    return banner;
}

BannerView::BannerView(Token, std::string adUnitId, AdSize size, AdPosition position)
    : AdBase(AdFormat::Banner, std::move(adUnitId), position), size(size) {}

AdPosition BannerView::Position() const { return BannerPosition(); }

void BannerView::Load(const AdRequest&) { Network().Load(*this); }
void BannerView::Show() { Network().SetHidden(*this, false); }
void BannerView::Hide() { Network().SetHidden(*this, true); }
void BannerView::Destroy() { Network().Destroy(*this); }

int BannerView::SmartBannerHeight(int screenWidth, int screenHeight) {
    // At 1080 x 1920 the density is 3 and the height 640 points, which gives 50 points or 150
    // pixels. Exactly 400 points still gets 32, and 720 gets 50.
    const float density = std::max(1, screenWidth) / 360.0f;
    const float heightPoints = screenHeight / density;
    const float banner = heightPoints <= 400 ? 32.0f : heightPoints <= 720 ? 50.0f : 90.0f;
    return std::max(1, static_cast<int>(std::lround(banner * density)));
}

}  // namespace MobileAds
