#pragma once
// Inside the SDK stand-in: the network's state and threads, and the base of every ad object.
// Not for game code; the public face is AdNetwork.h and the ad classes.
#include <condition_variable>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "MobileAds/AdNetwork.h"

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

// One SDK thread: runs what it is given, in order.
class SdkThread {
public:
    SdkThread();
    ~SdkThread();
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;

    void Post(std::function<void()> work);
    // Runs the work there and returns once it has run (at once, when called on this thread).
    void RunAndWait(std::function<void()> work);
    bool IsCurrent() const;

private:
    void Work();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    std::atomic<std::thread::id> id{};
    std::thread thread;
};

class NetworkCore : public std::enable_shared_from_this<NetworkCore> {
public:
    NetworkCore(AdNetworkSettings settings, AdNetwork::Timing timing);
    ~NetworkCore();

    void Start();
    void Shutdown();
    bool IsShutDown() const;

    const AdNetworkSettings& Settings() const { return settings; }
    AdNetwork::Timing Timing() const { return timing; }
    double Now() const;

    // From the ad objects, any thread.
    void Bind(AdBase& ad);
    void Load(AdBase& ad);
    bool IsLoaded(const AdBase& ad) const;
    void Show(AdBase& ad);
    void SetHidden(AdBase& banner, bool hidden);
    void Destroy(AdBase& banner);
    void Initialize(std::function<void()> complete);

    void Advance(double now);
    void RunMainThreadCallbacks();
    std::vector<PendingRequest> Pending() const;
    bool CompleteLoad(int id, std::optional<AdError> failure);
    bool CompleteShow(int id, std::optional<AdError> failure);
    void ThrowOnNextShow(std::string message);
    bool GrantReward();
    bool Close();
    bool TapBanner(AdPosition position);
    AdScreen Screen() const;
    void Screen(AdScreen& into) const;
    AdNetworkCounts Counts() const;
    void SetCallProbe(AdNetwork::CallProbe probe);

private:
    enum class Step { Init, Load, Show, Reward, Close, Open };

    // A step on its way to an ad: loads and shows wait here for their due time (or a test);
    // the viewer's steps and start-up are due at once.
    struct Job {
        int id = 0;
        Step step = Step::Load;
        std::shared_ptr<AdBase> ad;  // none for Init
        int thread = -1;             // where it is delivered
        double due = 0;
        bool decided = false;  // automatic timings decide at request time; Manual waits for a test
        std::optional<AdError> failure;
        std::function<void()> complete;  // Init
    };
    struct Delivery {
        int thread = -1;
        std::function<void()> run;
    };

    // Under the lock.
    double NowLocked() const;
    double Draw();  // 0 <= x < 1
    double DrawLatency(const LatencyRange& range);
    int PickThread();
    static Job JobFor(Step step, std::shared_ptr<AdBase> ad);
    int Enqueue(Job pending);
    std::optional<Job> TakeDue();
    std::optional<Job> TakePending(int id, Step step);
    Delivery MakeDelivery(Job pending);

    // Without the lock.
    void Probe(std::string_view subject, std::string_view call) const;
    void Apply(const Job& pending);
    void Dispatch(Delivery delivery);
    void ClockLoop();

    const AdNetworkSettings settings;
    const AdNetwork::Timing timing;
    const std::chrono::steady_clock::time_point started;

    mutable std::mutex lock;
    std::condition_variable changed;
    bool shutDown = false;
    std::uint64_t randomState;
    double frameNow = 0;
    int nextId = 0;
    std::vector<Job> pending;
    std::deque<std::function<void()>> mainQueue;
    std::optional<std::string> throwOnNextShow;
    std::shared_ptr<AdBase> presented;
    FullScreenAdView presentedView;
    std::vector<std::weak_ptr<AdBase>> banners;
    AdNetworkCounts counts;
    std::shared_ptr<const AdNetwork::CallProbe> callProbe;

    std::vector<std::unique_ptr<SdkThread>> threads;
    std::thread clock;
};

// The current network's core, made on first use; any thread.
std::shared_ptr<NetworkCore> CurrentCore();

template <class Event, class... Args>
void AdBase::Raise(const Event& event, const Args&... args) {
    try {
        event.Raise(args...);
    } catch (...) {
        LogCallbackError(std::current_exception());
    }
}

}  // namespace MobileAds::detail
