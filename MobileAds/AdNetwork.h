#pragma once
// The simulated ad network behind the SDK stand-in: it decides how each load and show ends, when,
// and on which thread the ad objects hear of it; it also knows what is on screen (the full-screen
// ad and the banners) and takes the viewer's taps (close, banner).
//
// One network is current at a time: the one constructed last and still alive, else a default one
// made on first use (free timing, default settings). Ad objects bind to the network that is current
// when they are made.
//
// Timing:
// - Free: delays run on the SDK's own clock and callbacks arrive whenever they are due, as with a
//   real SDK. Windowed runs.
// - Frames: delays run on the run's own clock. Once per frame the main loop calls Advance with the
//   frame's real time and waits there until every callback due by then has been delivered, in
//   order of due time, on the thread it belongs to. A seeded headless run repeats exactly.
// - Manual: loads and shows wait until a test completes them (Fill, FailLoad, Present, FailShow);
//   the completion is delivered before the call returns. Everything else runs as in Frames.
// In Frames and Manual timing the viewer's taps (Close, GrantReward, TapBanner) are delivered
// before the call returns, too.
//
// Guarantees: no SDK call runs a callback inside itself, and the network never holds a lock while
// a callback runs, so callbacks may call back into the SDK. Callbacks of one ad arrive in order on
// one thread. What a callback throws is logged and the SDK thread goes on.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/CurrentInstance.h"

#include "MobileAds/AdNetworkSettings.h"
#include "MobileAds/AdTypes.h"

namespace MobileAds {

namespace detail {
class NetworkCore;
}

enum class RequestKind { Load, Show };

// A load or show the network has not completed yet.
struct PendingRequest {
    int id = 0;
    RequestKind kind = RequestKind::Load;
    AdFormat format = AdFormat::Rewarded;
    std::string adUnitId;
};

// The full-screen ad on screen, from its opening until the viewer closes it.
struct FullScreenAdView {
    int id = 0;  // the show request's id
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    bool offersReward = false;
    bool rewardGranted = false;
};

// A banner that has loaded and is not hidden.
struct BannerStrip {
    AdPosition position = AdPosition::Bottom;
    std::string adUnitId;
};

struct AdScreen {
    std::optional<FullScreenAdView> fullScreen;
    std::vector<BannerStrip> banners;
};

// Running totals, for tests and benchmarks.
struct AdNetworkCounts {
    int loadRequests = 0;
    int showRequests = 0;
    int callbacks = 0;  // deliveries, each one callback of one ad
};

class AdNetwork {
public:
    enum class Timing { Free, Frames, Manual };

    explicit AdNetwork(AdNetworkSettings settings = {}, Timing timing = Timing::Free);
    // Stops the SDK threads; loads and shows still pending are dropped, and ads bound to this
    // network do nothing from then on.
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    static AdNetwork& Current();

    const AdNetworkSettings& Settings() const;
    Timing GetTiming() const;
    // The network's clock in seconds: the last Advance in Frames and Manual timing, else seconds
    // since the network started. Any thread.
    double Now() const;

    // Frames and Manual timing: the frame's sync point (the SDK's component calls it every frame).
    // Delivers everything due by `now` and returns once it has been delivered. Main thread.
    void Advance(double now);
    // Free timing: runs the callbacks that belong to the main loop. Main thread.
    void RunMainThreadCallbacks();

    // Manual timing: the loads and shows waiting for a test, oldest first.
    std::vector<PendingRequest> Pending() const;
    // Completes a pending load with an ad, or with a failure. False for an id that is not pending
    // or is not a load.
    bool Fill(int id);
    bool FailLoad(int id, std::optional<std::string> message = "No fill.");
    // Completes a pending show: the ad opens (or fails, if another is on screen), or it fails to
    // show with the message. FailShow also takes the ad on screen of that show off the screen
    // with the failure, as an ad that breaks down after opening.
    bool Present(int id);
    bool FailShow(int id, std::optional<std::string> message = "The ad could not be presented.");
    // The next Show call of any ad throws AdException with this message instead of showing.
    void ThrowOnNextShow(std::string message);

    // The viewer. Each returns false when there is nothing to act on.
    // Grants the reward of the rewarded ad on screen (the overlay does it after its countdown).
    bool GrantReward();
    // Closes the full-screen ad on screen; it leaves the screen at once, its callback follows.
    bool Close();
    // Opens the visible banner at that edge (a tap on it).
    bool TapBanner(AdPosition position);

    AdScreen Screen() const;
    // The same into a screen the caller keeps, so a look every frame allocates nothing once its
    // texts and list have grown.
    void Screen(AdScreen& into) const;
    AdNetworkCounts Counts() const;

    // Tests: runs `probe` at the start of every call an ad object makes into the network, on the
    // caller's thread, before the network takes its lock, with the call's name ("Rewarded Create",
    // "Banner Hide"). A real SDK takes a lock of its own inside these calls: a probe can check that
    // the caller holds none of its own. An empty probe removes it. Any thread.
    using CallProbe = std::function<void(std::string_view call)>;
    void SetCallProbe(CallProbe probe);

    // For the SDK's own classes.
    const std::shared_ptr<detail::NetworkCore>& Core() const { return core; }

private:
    using Instances = Engine::CurrentInstance<AdNetwork, std::mutex>;

    std::shared_ptr<detail::NetworkCore> core;
    // Current once its core runs, and no longer while it shuts down: SDK threads may ask for it.
    std::optional<Instances::Entry> entry;
};

}  // namespace MobileAds
