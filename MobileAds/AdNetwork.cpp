/*
 * Forwards the public calls to the shared NetworkCore, which keeps the state and does the work.
 * Completing a load or a show goes through one core call for each kind, told apart by the result:
 * std::nullopt stands for success and an AdError for failure.
 */
#include "MobileAds/AdNetwork.h"

#include <utility>

#include "MobileAds/NetworkCore.h"

namespace MobileAds {

const AdNetworkSettings& AdNetwork::Settings() const { return core->Settings(); }
AdNetwork::Timing AdNetwork::GetTiming() const { return core->Timing(); }
double AdNetwork::Now() const { return core->Now(); }
void AdNetwork::Advance(double now) { core->Advance(now); }
void AdNetwork::RunMainThreadCallbacks() { core->RunMainThreadCallbacks(); }
std::vector<PendingRequest> AdNetwork::Pending() const { return core->Pending(); }
bool AdNetwork::Fill(int id) { return core->CompleteLoad(id, std::nullopt); }
bool AdNetwork::FailLoad(int id, std::optional<std::string> message) {
    // The code is fixed to NoFill; the caller chooses only the message.
    return core->CompleteLoad(id, AdError{AdError::NoFill, std::move(message)});
}
bool AdNetwork::Present(int id) { return core->CompleteShow(id, std::nullopt); }
bool AdNetwork::FailShow(int id, std::optional<std::string> message) {
    // A failed show carries the code Internal, so a handler can tell it from a load without an ad.
    return core->CompleteShow(id, AdError{AdError::Internal, std::move(message)});
}
void AdNetwork::ThrowOnNextShow(std::string message) { core->ThrowOnNextShow(std::move(message)); }
bool AdNetwork::GrantReward() { return core->GrantReward(); }
bool AdNetwork::Close() { return core->Close(); }
bool AdNetwork::TapBanner(AdPosition position) { return core->TapBanner(position); }
AdScreen AdNetwork::Screen() const { return core->Screen(); }
void AdNetwork::Screen(AdScreen& into) const { core->Screen(into); }
AdNetworkCounts AdNetwork::Counts() const { return core->Counts(); }
void AdNetwork::SetCallProbe(CallProbe probe) { core->SetCallProbe(std::move(probe)); }

}  // namespace MobileAds
