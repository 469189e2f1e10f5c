// Which network is current: the one constructed last and still alive, else a default one made on
// first use.
#include "MobileAds/AdNetwork.h"
#include "MobileAds/NetworkCore.h"

namespace MobileAds {

namespace detail {

std::shared_ptr<NetworkCore> CurrentCore() { return AdNetwork::Current().Core(); }

}  // namespace detail

AdNetwork::AdNetwork(AdNetworkSettings settings, Timing timing)
    : core(std::make_shared<detail::NetworkCore>(std::move(settings), timing)) {
    core->Start();
    entry.emplace(*this);
}

AdNetwork::~AdNetwork() {
    entry.reset();
    core->Shutdown();
}

AdNetwork& AdNetwork::Current() {
    // Never destroyed: SDK threads may still call back while the program ends.
    return Instances::GetOr([]() -> AdNetwork& {
        static AdNetwork* fallback = new AdNetwork();
        return *fallback;
    });
}

}  // namespace MobileAds
