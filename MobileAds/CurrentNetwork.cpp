// Which network is current: the one constructed last and still alive, else a default one made on
// first use.
#include <mutex>
#include <vector>

#include "MobileAds/AdNetwork.h"
#include "MobileAds/NetworkCore.h"

namespace MobileAds {

namespace detail {

namespace {
std::mutex& StackLock() {
    static std::mutex& stackLock = *new std::mutex;
    return stackLock;
}
std::vector<AdNetwork*>& Stack() {
    static auto& stack = *new std::vector<AdNetwork*>;
    return stack;
}
}  // namespace

std::shared_ptr<NetworkCore> CurrentCore() { return AdNetwork::Current().Core(); }

}  // namespace detail

AdNetwork::AdNetwork(AdNetworkSettings settings, Timing timing)
    : core(std::make_shared<detail::NetworkCore>(std::move(settings), timing)) {
    core->Start();
    std::lock_guard guard(detail::StackLock());
    detail::Stack().push_back(this);
}

AdNetwork::~AdNetwork() {
    {
        std::lock_guard guard(detail::StackLock());
        std::erase(detail::Stack(), this);
    }
    core->Shutdown();
}

AdNetwork& AdNetwork::Current() {
    {
        std::lock_guard guard(detail::StackLock());
        if (!detail::Stack().empty()) return *detail::Stack().back();
    }
    // Never destroyed: SDK threads may still call back while the program ends.
    static AdNetwork* fallback = new AdNetwork();
    std::lock_guard guard(detail::StackLock());
    return detail::Stack().empty() ? *fallback : *detail::Stack().back();
}

}  // namespace MobileAds
