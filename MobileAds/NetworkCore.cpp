/*
 * Keeps the network's state: requests from ad objects become jobs in one pending list, with
 * outcomes drawn from a seeded random stream or left for a test to decide. Calls from ads run the
 * probe first, then change state under the lock. Jobs leave the list as deliveries that run after
 * the lock is released, so handlers can call back in. The mutex is not recursive, so helpers that
 * rely on it expect the caller to hold it. Start creates the threads that deliveries index into,
 * and Shutdown drops whatever is still waiting.
 */
#include "MobileAds/NetworkCore.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "Engine/Core/Log.h"
#include "Engine/Core/Platform.h"

namespace MobileAds::detail {

namespace {
// Only the low 32 bits of the seed count, and a missing seed acts as seed 1, so unseeded runs draw
// the same stream too.
std::uint64_t SeedState(const AdNetworkSettings& settings) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(settings.seed.value_or(1))) * 0x2545F4914F6CDD1DULL;
}

// A build without threads has no SDK threads and no clock thread: every callback comes on the main
// loop, at the frame's sync point.
AdNetworkSettings WithThisBuildsThreads(AdNetworkSettings settings) {
    if (!Engine::HasThreads) settings.callbackThread = CallbackThread::Main;
    return settings;
}
// Free needs the clock thread, so without threads it becomes Frames; other timings pass through
// unchanged.
AdNetwork::Timing WithThisBuildsThreads(AdNetwork::Timing timing) {
    return !Engine::HasThreads && timing == AdNetwork::Timing::Free ? AdNetwork::Timing::Frames : timing;
}
}  // namespace

// The seed is read from this->settings, the adjusted member, because the parameter of the same
// name has been moved from by then. It relies on settings being declared before randomState.
NetworkCore::NetworkCore(AdNetworkSettings settings, AdNetwork::Timing timing)
    : settings(WithThisBuildsThreads(std::move(settings))),
      timing(WithThisBuildsThreads(timing)),
      started(std::chrono::steady_clock::now()),
      randomState(SeedState(this->settings)) {}

NetworkCore::~NetworkCore() { Shutdown(); }

// Sdk gets one thread to match index 0 from PickThread, and Main gets none to match its -1. The
// threads are made before the clock starts, since the clock's dispatches index into them.
void NetworkCore::Start() {
    const int count = settings.callbackThread == CallbackThread::Sdk   ? 1
                      : settings.callbackThread == CallbackThread::Any ? settings.callbackThreadCount
                                                                       : 0;
    for (int i = 0; i < count; ++i) threads.push_back(std::make_unique<SdkThread>());
    if (timing == AdNetwork::Timing::Free) clock = std::thread([this] { ClockLoop(); });
}

void NetworkCore::Shutdown() {
    // Dropped outside the lock: an ad's event handlers go with it.
    std::vector<Job> dropped;
    std::deque<std::function<void()>> droppedMain;
    std::shared_ptr<AdBase> droppedPresented;
    {
        std::lock_guard guard(lock);
        // The destructor calls this as well, so a second run must find nothing left to do.
        if (shutDown) return;
        shutDown = true;
        dropped.swap(pending);
        droppedMain.swap(mainQueue);
        droppedPresented = std::move(presented);
    }
    // Wakes the clock thread from either of its waits, so that it sees shutDown and leaves its
    // loop.
    changed.notify_all();
    if (clock.joinable()) {
        if (clock.get_id() == std::this_thread::get_id())
            clock.detach();
        else
            clock.join();
    }
    // Destroying an SdkThread can wait for a callback still running on it, and that callback may
    // need the lock to finish, so the lock must be free here.
    threads.clear();
}

bool NetworkCore::IsShutDown() const {
    std::lock_guard guard(lock);
    return shutDown;
}

double NetworkCore::Now() const {
    std::lock_guard guard(lock);
    return NowLocked();
}

// Seconds since construction in Free; otherwise the latest time given to Advance, which is 0 until
// the first frame.
double NetworkCore::NowLocked() const {
    if (timing != AdNetwork::Timing::Free) return frameNow;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

double NetworkCore::Draw() {
    // splitmix64: our own stream, so a seed gives the same run on every platform.
    std::uint64_t z = (randomState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The
    // largest result is 1 - 2^-53, so 1 itself never comes out.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// The draw picks a point between the two ends: with min 0.5 and max 1.5, a draw of 0.25 gives
// 0.75.
double NetworkCore::DrawLatency(const LatencyRange& range) {
    return range.min + (static_cast<double>(range.max) - range.min) * Draw();
}

int NetworkCore::PickThread() {
    switch (settings.callbackThread) {
        case CallbackThread::Sdk: return 0;
        case CallbackThread::Main: return -1;
        case CallbackThread::Any: return static_cast<int>(Draw() * settings.callbackThreadCount);
    }
    return -1;
}

// An empty probe is stored as null, which turns probing off.
void NetworkCore::SetCallProbe(AdNetwork::CallProbe probe) {
    auto kept = probe ? std::make_shared<const AdNetwork::CallProbe>(std::move(probe)) : nullptr;
    std::lock_guard guard(lock);
    callProbe = std::move(kept);
}

// The shared copy keeps the probe alive during the call even if another thread replaces it. It is
// called outside the lock so that it may use this core itself.
void NetworkCore::Probe(std::string_view subject, std::string_view call) const {
    std::shared_ptr<const AdNetwork::CallProbe> probe;
    {
        std::lock_guard guard(lock);
        probe = callProbe;
    }
    if (probe) (*probe)(fmt::format("{0} {1}", subject, call));
}

// Settles the ad's delivery thread once, here; JobFor copies it into each of the ad's jobs, so
// they all go to the same thread.
void NetworkCore::Bind(AdBase& ad) {
    Probe(ToString(ad.format), "Create");
    std::lock_guard guard(lock);
    ad.thread = PickThread();
    if (ad.format == AdFormat::Banner) {
        // The list holds weak references and so keeps no banner alive; expired entries are cleared
        // out when the next banner arrives.
        std::erase_if(banners, [](const std::weak_ptr<AdBase>& b) { return b.expired(); });
        banners.push_back(ad.weak_from_this());
    }
}

// The thread is read before ad is moved into the job, as the pointer is empty afterwards. due and
// decided keep their defaults, so a caller that queues the job must set them unless a test is to
// decide it.
NetworkCore::Job NetworkCore::JobFor(Step step, std::shared_ptr<AdBase> ad) {
    Job job;
    job.step = step;
    job.thread = ad->thread;
    job.ad = std::move(ad);
    return job;
}

// Ids start at 1 and rise by one for each queued job, start-up included. The wake-up makes the
// clock thread work out its earliest due time again.
int NetworkCore::Enqueue(Job request) {
    request.id = ++nextId;
    const int id = request.id;
    pending.push_back(std::move(request));
    changed.notify_all();
    return id;
}

// Accepts an ad only in state New and moves it to Loading at once, so a second Load is refused
// even before the first is answered. The warning is logged after the lock is released.
void NetworkCore::Load(AdBase& ad) {
    Probe(ToString(ad.format), "Load");
    bool again = false;
    {
        std::lock_guard guard(lock);
        if (shutDown) return;
        if (ad.state != AdBase::State::New || ad.destroyed) {
            again = true;
        } else {
            ad.state = AdBase::State::Loading;
            ++counts.loadRequests;
            Job request = JobFor(Step::Load, ad.shared_from_this());
            // Under Manual the job stays undecided, so Advance passes over it until CompleteLoad
            // takes it.
            if (timing != AdNetwork::Timing::Manual) {
                // Always three draws, so one request's outcome never shifts the next one's.
                request.due = NowLocked() + DrawLatency(settings.loadLatency);
                const double failure = Draw();
                const double fill = Draw();
                request.decided = true;
                // The first match wins, and an empty id fails whatever was drawn. With
                // loadFailureRate 0.1 and fillRate 0.8, draws of 0.5 and 0.9 pass the network
                // check and end as no fill. Draws stay below 1, so a fillRate of 1 always fills
                // and 0 never does.
                if (ad.adUnitId.empty())
                    request.failure = AdError{AdError::InvalidRequest, "Invalid ad unit id."};
                else if (failure < settings.loadFailureRate)
                    request.failure = AdError{AdError::NetworkError, "Network error."};
                else if (!(fill < settings.fillRate))
                    request.failure = AdError{AdError::NoFill, "No fill."};
            }
            Enqueue(std::move(request));
        }
    }
    if (again) Engine::Log::Warning("MobileAds: an ad loads once; make a new one for the next load");
}

// False again once Show has moved the ad on to Showing, and after Destroy even if the load
// succeeded.
bool NetworkCore::IsLoaded(const AdBase& ad) const {
    Probe(ToString(ad.format), "IsLoaded");
    std::lock_guard guard(lock);
    return ad.state == AdBase::State::Loaded && !ad.destroyed;
}

void NetworkCore::Show(AdBase& ad) {
    Probe(ToString(ad.format), "Show");
    std::optional<std::string> thrown;
    {
        std::lock_guard guard(lock);
        if (shutDown) return;
        // The first Show to get this far uses up the armed exception, before the request is
        // counted or the ad's state changes. It is thrown at the end, once the lock is released.
        if (throwOnNextShow) {
            thrown = std::exchange(throwOnNextShow, std::nullopt);
        } else {
            ++counts.showRequests;
            Job request = JobFor(Step::Show, ad.shared_from_this());
            if (ad.state != AdBase::State::Loaded) {
                // Not the network's doing: reported at once, in every timing.
                request.decided = true;
                // Due now still means queued: in Frames and Manual it goes out with the next
                // Advance, not inside this call.
                request.due = NowLocked();
                request.failure = ad.state == AdBase::State::Showing || ad.state == AdBase::State::Shown
                                      ? AdError{AdError::AlreadyShown, "The ad has already been shown."}
                                      : AdError{AdError::NotReady, "The ad is not ready."};
            } else {
                // Set at request time, so a second Show is turned away as already shown even
                // before the first is delivered.
                ad.state = AdBase::State::Showing;
                if (timing != AdNetwork::Timing::Manual) {
                    request.due = NowLocked() + DrawLatency(settings.showLatency);
                    request.decided = true;
                    if (Draw() < settings.showFailureRate)
                        request.failure = AdError{AdError::Internal, "The ad could not be presented."};
                }
            }
            Enqueue(std::move(request));
        }
    }
    if (thrown) throw AdException(*thrown);
}

// Only sets a flag that Screen and TapBanner read; no callback follows, and it works before the
// banner has loaded.
void NetworkCore::SetHidden(AdBase& banner, bool hidden) {
    Probe(ToString(banner.format), hidden ? "Hide" : "Show");
    std::lock_guard guard(lock);
    banner.hidden = hidden;
}

// Queued jobs stay where they are: Apply drops their deliveries when it sees the flag.
void NetworkCore::Destroy(AdBase& banner) {
    Probe(ToString(banner.format), "Destroy");
    std::lock_guard guard(lock);
    banner.destroyed = true;
}

// Start-up is decided even in Manual, so the next Advance delivers it without a test's answer.
// After shutdown the completion is dropped without being run.
void NetworkCore::Initialize(std::function<void()> complete) {
    Probe("MobileAds", "Initialize");
    std::lock_guard guard(lock);
    if (shutDown) return;
    Job start;
    start.step = Step::Init;
    start.thread = PickThread();
    start.due = NowLocked();
    start.decided = true;
    start.complete = std::move(complete);
    Enqueue(std::move(start));
}

// The step must match as well as the id, so CompleteLoad cannot take a show request. decided is
// not checked: a request whose outcome was already drawn can be taken early, and the caller then
// overwrites that outcome.
std::optional<NetworkCore::Job> NetworkCore::TakePending(int id, Step step) {
    const auto found =
        std::find_if(pending.begin(), pending.end(), [&](const Job& p) { return p.id == id && p.step == step; });
    if (found == pending.end()) return std::nullopt;
    Job taken = std::move(*found);
    pending.erase(found);
    return taken;
}

// Lists undecided requests only, so a show refused at once does not appear even in Manual.
std::vector<PendingRequest> NetworkCore::Pending() const {
    std::lock_guard guard(lock);
    std::vector<PendingRequest> waiting;
    for (const auto& request : pending)
        if (!request.decided && (request.step == Step::Load || request.step == Step::Show))
            waiting.push_back({request.id, request.step == Step::Load ? RequestKind::Load : RequestKind::Show,
                               request.ad->format, request.ad->adUnitId});
    return waiting;
}

// The job is removed under the lock, so one caller at most can complete an id and a second gets
// false. An empty failure means the ad loaded.
bool NetworkCore::CompleteLoad(int id, std::optional<AdError> failure) {
    std::optional<Job> request;
    {
        std::lock_guard guard(lock);
        request = TakePending(id, Step::Load);
        if (!request) return false;
        request->failure = std::move(failure);
    }
    Dispatch(MakeDelivery(std::move(*request)));
    return true;
}

bool NetworkCore::CompleteShow(int id, std::optional<AdError> failure) {
    std::optional<Job> request;
    {
        std::lock_guard guard(lock);
        request = TakePending(id, Step::Show);
        // A show's id stays usable while its ad is on screen: if request 7 is presented,
        // CompleteShow(7, error) takes it down, while the same call without an error returns
        // false.
        if (!request && failure && presented && presentedView.id == id) {
            // An ad on screen that breaks down: it leaves the screen and reports the failure.
            request = JobFor(Step::Show, std::exchange(presented, nullptr));
            request->id = id;
        }
        if (!request) return false;
        request->failure = std::move(failure);
    }
    Dispatch(MakeDelivery(std::move(*request)));
    return true;
}

void NetworkCore::ThrowOnNextShow(std::string message) {
    std::lock_guard guard(lock);
    throwOnNextShow = std::move(message);
}

// Grants at most once per presentation. The flag is set before the delivery, so a handler that
// calls this again gets false.
bool NetworkCore::GrantReward() {
    Job request;
    {
        std::lock_guard guard(lock);
        if (!presented || !presentedView.offersReward || presentedView.rewardGranted) return false;
        presentedView.rewardGranted = true;
        request = JobFor(Step::Reward, presented);
    }
    Dispatch(MakeDelivery(std::move(request)));
    return true;
}

// The screen is cleared before the delivery, so a show delivered from the closing handler onwards
// finds it free.
bool NetworkCore::Close() {
    Job request;
    {
        std::lock_guard guard(lock);
        if (!presented) return false;
        request = JobFor(Step::Close, std::move(presented));
        presented.reset();
    }
    Dispatch(MakeDelivery(std::move(request)));
    return true;
}

// The first match in the order the banners were bound takes the tap. The conditions mirror those
// in Screen, so a banner that is not drawn cannot be tapped.
bool NetworkCore::TapBanner(AdPosition position) {
    Job request;
    {
        std::lock_guard guard(lock);
        for (const auto& weak : banners) {
            const auto banner = weak.lock();
            if (banner && banner->state == AdBase::State::Loaded && !banner->hidden && !banner->destroyed &&
                banner->position == position) {
                request = JobFor(Step::Open, banner);
                break;
            }
        }
        if (!request.ad) return false;
    }
    Dispatch(MakeDelivery(std::move(request)));
    return true;
}

AdScreen NetworkCore::Screen() const {
    AdScreen screen;
    Screen(screen);
    return screen;
}

// Overwrites what the caller passes in; shown counts the banners written so far. With three strips
// left from the last frame and one visible now, the first is reused and the final resize removes
// the other two.
void NetworkCore::Screen(AdScreen& into) const {
    std::lock_guard guard(lock);
    if (presented)
        into.fullScreen = presentedView;
    else
        into.fullScreen.reset();
    std::size_t shown = 0;
    for (const auto& weak : banners) {
        const auto banner = weak.lock();
        if (!banner || banner->state != AdBase::State::Loaded || banner->hidden || banner->destroyed) continue;
        if (shown == into.banners.size()) into.banners.emplace_back();
        // Assigned in place: the strip's text keeps its storage from frame to frame.
        into.banners[shown].position = banner->position;
        into.banners[shown].adUnitId = banner->adUnitId;
        ++shown;
    }
    into.banners.resize(shown);
}

AdNetworkCounts NetworkCore::Counts() const {
    std::lock_guard guard(lock);
    return counts;
}

}  // namespace MobileAds::detail
