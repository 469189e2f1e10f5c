/*
 * Passes each call on to the network together with the ad itself.
 */
#include "MobileAds/FullScreenAd.h"

#include "MobileAds/NetworkCore.h"

namespace MobileAds {

void FullScreenAd::Load(const AdRequest&) { Network().Load(*this); }
bool FullScreenAd::IsLoaded() const { return Network().IsLoaded(*this); }
void FullScreenAd::Show() { Network().Show(*this); }

}  // namespace MobileAds
