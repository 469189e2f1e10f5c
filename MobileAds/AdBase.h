#pragma once
// The base of every ad object: what the network tells an ad, and the ad's state that the network
// keeps. The network itself stays out of sight (NetworkCore.h); ad headers need only this.
#include <exception>
#include <memory>
#include <string>

#include "MobileAds/AdTypes.h"

namespace MobileAds::detail {

class NetworkCore;

// Logs what an ad's event handler threw; the SDK thread goes on.
void LogCallbackError(std::exception_ptr error);

// What the network tells an ad. Every call runs on the ad's callback thread with no lock held.
class AdBase : public std::enable_shared_from_this<AdBase> {
public:
    virtual ~AdBase();
    AdBase(const AdBase&) = delete;
    AdBase& operator=(const AdBase&) = delete;

    AdFormat Format() const { return format; }
    const std::string& AdUnitId() const { return adUnitId; }

protected:
    AdBase(AdFormat format, std::string adUnitId, AdPosition position = AdPosition::Bottom);

    // The ad's network: the current one when the ad was made.
    NetworkCore& Network() const { return *network; }
    // Tells the network of the ad, once, right after it is made.
    void Bind();
    AdPosition BannerPosition() const { return position; }
    // Raises an event of this ad; what a handler throws is logged, not passed on.
    template <class Event, class... Args>
    static void Raise(const Event& event, const Args&... args);

private:
    friend class NetworkCore;

    virtual void DeliverLoaded() {}
    virtual void DeliverLoadFailed(const AdError&) {}
    // A full-screen ad opened, or a banner was tapped open.
    virtual void DeliverOpened() {}
    virtual void DeliverShowFailed(const AdError&) {}
    virtual void DeliverReward(const Reward&) {}
    virtual void DeliverClosed() {}
    virtual void DeliverPaid(const AdValue&) {}

    enum class State { New, Loading, Loaded, LoadFailed, Showing, Shown };

    AdFormat format;
    std::string adUnitId;
    std::shared_ptr<NetworkCore> network;
    AdPosition position;  // banners
    int thread = -1;      // -1: the main loop; otherwise an SDK thread
    // Under the network's lock.
    State state = State::New;
    bool hidden = false;     // banners
    bool destroyed = false;  // banners
};

template <class Event, class... Args>
void AdBase::Raise(const Event& event, const Args&... args) {
    try {
        event.Raise(args...);
    } catch (...) {
        LogCallbackError(std::current_exception());
    }
}

}  // namespace MobileAds::detail
