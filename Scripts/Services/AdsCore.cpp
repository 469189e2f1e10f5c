/*
 * Starts the ads service and carries work from other threads to the main loop. Construction only
 * copies the test ids; Init stores the configuration and the calling thread under the state lock
 * and, outside the editor, starts the SDK, the banner and the first loads. Delayed work goes
 * through OnMainLoop, which holds the core weakly, so work that outlives the service does nothing.
 * Init has to run on the main loop, because Now takes Init's thread for the one that may read the
 * engine's clock.
 */
#include "Scripts/Services/AdsCore.h"

#include "Engine/Assets/Json.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Scripts/Services/Dispatcher.h"

namespace Services {

namespace {

// The network's public sample ids, from content, or built in when content lacks them.
std::shared_ptr<const AdmobTestConfig> LoadTestIds() {
    if (auto test = Engine::Resources::Load<AdmobTestConfig>("AdmobTestConfig")) return test;
    Engine::Log::Error(
        "Admob Ads Manager: no \"AdmobTestConfig\" asset; the test records use the network's sample ids");
    // Shares ownership of nothing: the pointer is not null, yet letting it go never deletes the
    // static record.
    return std::shared_ptr<const AdmobTestConfig>(std::shared_ptr<void>(), &AdmobTestConfig::SampleIds());
}

}  // namespace

// The loaded record lives until the delegated constructor returns, which is long enough because
// that constructor copies both id sets.
AdmobAdsManager::Core::Core() : Core(*LoadTestIds()) {}

AdmobAdsManager::Core::Core(const AdmobTestConfig& ids)
    : androidTestConfig(ids.androidTestConfig), iOSTestConfig(ids.iOSTestConfig) {}

// The parameter shows that the caller holds the lock that guards mainThread. Before Init,
// mainThread matches no running thread, so the result is frameNow's initial 0; against a last
// attempt of -100 that is a gap of 100, which passes the 5-second spacing.
double AdmobAdsManager::Core::Now(const AdsState& locked) const {
    if (std::this_thread::get_id() == locked.mainThread) return Engine::Time::RealtimeSinceStartup();
    return frameNow.load();
}

void AdmobAdsManager::Core::OnMainLoop(Wait wait, float seconds, std::function<void(Core&)> then) {
    // Mutable, because running it moves the captures on into the wait; it can therefore run only
    // once.
    auto start = [weak = weak_from_this(), wait, seconds, then = std::move(then)]() mutable {
        // Kept in the wait rather than subscribed to its promise: an ad closing asks the main
        // loop for no memory.
        CoroutineTimer::Continuation after = [weak = std::move(weak), then = std::move(then)] {
            // The locked pointer keeps the core alive until `then` returns.
            if (const auto core = weak.lock()) then(*core);
        };
        CoroutineTimer& timer = CoroutineTimer::Instance();
        if (wait == Wait::MainThread)
            timer.WaitForMainThreadThen(std::move(after));
        else if (wait == Wait::NextFrame)
            timer.WaitForNextFrameThen(std::move(after));
        else
            timer.WaitForUnscaledThen(seconds, std::move(after));
    };
    // From another thread, the seconds count from when the main loop runs `start`, not from this
    // call.
    if (Dispatcher::IsOnMainThread())
        start();
    else
        Dispatcher::RunOnMainThread(std::move(start));
}

Vantler::Core::IPromise<> AdmobAdsManager::Core::Init() {
    auto loaded = Engine::Resources::Load<AdmobConfig>("AdmobConfig");
    if (!loaded) {
        Engine::Log::Error("Admob Ads Manager: no \"AdmobConfig\" asset; the defaults of a new configuration apply");
        loaded = std::make_shared<AdmobConfig>();
    }
    const Engine::AssetPtr<AdmobConfig> config = loaded;
    const bool editor = Engine::Application::IsEditor();
    const bool hookTimer = state.WithLock([&](AdsState& s) {
        s.config = config;
        s.mainThread = std::this_thread::get_id();
        s.editor = editor;
        // True only for the first Init outside the editor, so a repeated Init does not subscribe
        // to the timer twice. In the editor the flag is left untouched.
        return !editor && !std::exchange(s.timerHooked, true);
    });
    // Gives other threads a usable time before the timer's first update.
    frameNow = Engine::Time::RealtimeSinceStartup();
    auto promise = Vantler::Core::Promise<>::Create();
    if (!editor) {
        // The timer is made here, on the main loop, before any SDK thread needs it.
        CoroutineTimer& timer = CoroutineTimer::Instance();
        if (hookTimer)
            timer.OnUpdate.Subscribe(Engine::Handler<>([weak = weak_from_this()] {
                if (const auto core = weak.lock()) core->frameNow = Engine::Time::RealtimeSinceStartup();
            }));
        // The status is ignored, and the requests below do not wait for it.
        MobileAds::Initialize([](const MobileAds::InitializationStatus&) {});
        // Must follow the storing of the configuration: without one, TryInitBanner builds nothing.
        SetBannerShown(config->showBanner);
        RequestRewarded();
        RequestInterstitial();
        RequestRewardedInterstitial();
    }
    promise.Resolve();
    return promise;
}

// The result may refer into `message`, so it must not be kept longer than the argument lives.
const std::string& ErrorText(const std::optional<std::string>& message) {
    static const std::string none;
    return message ? *message : none;
}

void LogLate(std::string_view report) {
    Engine::Log::Info(fmt::format("Admob Ads Manager: {0} came after its rewarded show ended; ignored", report));
}

}  // namespace Services
