#pragma once
// Inside the SDK stand-in: the network's state and threads.
// Not for game code; the public face is AdNetwork.h and the ad classes.
#include <chrono>
#include <condition_variable>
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

#include "MobileAds/AdBase.h"
#include "MobileAds/AdNetwork.h"
#include "MobileAds/SdkThread.h"

namespace MobileAds::detail {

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

}  // namespace MobileAds::detail
