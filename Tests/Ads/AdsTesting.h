#pragma once
// The ads tests' world: the dispatcher made as start-up makes it, a simulated network (manual by
// default, so each test decides how every load and show ends), the ads service on content of the
// test's own (an "AdmobConfig" written per test, the shipped "AdmobTestConfig"), frames on a
// manual clock, and a record of what the service raised, in order, with the thread it came on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Screen.h"
#include "MobileAds/AdNetwork.h"
#include "Scripts/Services/AdmobAdsManager.h"
#include "Scripts/Services/Dispatcher.h"
#include "Tests/Support/TempFolder.h"

namespace AdsTesting {

using MobileAds::AdFormat;
using MobileAds::AdNetwork;
using MobileAds::AdNetworkSettings;
using MobileAds::RequestKind;
using Services::RewardedShowResult;
using Timing = MobileAds::AdNetwork::Timing;
template <class T = void>
using IPromise = Services::Vantler::Core::IPromise<T>;
using Services::Vantler::Core::PromiseState;

inline const std::filesystem::path& ShippedResources() {
    static const std::filesystem::path root =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets" / "Resources";
    return root;
}

using TempDir = TestSupport::TempFolder;

// What the service raised, in order: "Name" or "Name(argument)", and whether it came on the
// main thread. Written from SDK threads too; read by the test between frames.
class Recorder {
public:
    void Add(std::string line) {
        std::lock_guard guard(lock);
        lines.push_back(std::move(line));
        onMain.push_back(std::this_thread::get_id() == mainThread);
    }
    std::vector<std::string> Lines() const {
        std::lock_guard guard(lock);
        return lines;
    }
    // Whether the first line equal to `line` came on the main thread.
    std::optional<bool> OnMain(const std::string& line) const {
        std::lock_guard guard(lock);
        const auto found = std::find(lines.begin(), lines.end(), line);
        if (found == lines.end()) return std::nullopt;
        return static_cast<bool>(onMain[static_cast<std::size_t>(found - lines.begin())]);
    }
    void Clear() {
        std::lock_guard guard(lock);
        lines.clear();
        onMain.clear();
    }

private:
    mutable std::mutex lock;
    std::vector<std::string> lines;
    std::vector<bool> onMain;
    std::thread::id mainThread = std::this_thread::get_id();
};

// Tries the service's lock from another thread inside every SDK call: a caller that holds it keeps
// the try waiting, as a real SDK, which takes its own lock there, would be kept waiting by a
// callback that needs the service. Remembers the first call made under the lock (and stops trying
// then, so a failing run stays short) and the name of every call it saw.
class ServiceLockProbe {
public:
    // Installs itself on the network; make it before the service's Init and drop it before the service.
    ServiceLockProbe(AdNetwork& network, Services::AdmobAdsManager& service)
        : network(network), state(std::make_shared<State>(service)) {
        network.SetCallProbe([state = state](std::string_view call) { state->Try(call); });
    }
    ~ServiceLockProbe() {
        network.SetCallProbe(nullptr);
        std::vector<std::shared_future<void>> tries;
        {
            std::lock_guard guard(state->lock);
            state->stopped = true;
            tries.swap(state->tries);
        }
        for (const auto& tried : tries) tried.wait();
    }
    ServiceLockProbe(const ServiceLockProbe&) = delete;
    ServiceLockProbe& operator=(const ServiceLockProbe&) = delete;

    std::optional<std::string> FirstCallUnderTheLock() const {
        std::lock_guard guard(state->lock);
        return state->underTheLock;
    }
    std::set<std::string> Calls() const {
        std::lock_guard guard(state->lock);
        return state->calls;
    }

private:
    // Long enough for any thread to be scheduled; the lock is only ever held for a few lines.
    static constexpr auto PATIENCE = std::chrono::seconds(2);

    struct State {
        explicit State(Services::AdmobAdsManager& service) : service(service) {}
        void Try(std::string_view call) {
            std::shared_future<void> tried;
            {
                std::lock_guard guard(lock);
                calls.emplace(call);
                if (stopped || underTheLock) return;
                // IsRewardedReady only takes the service's lock and reads a list.
                tried = std::async(std::launch::async, [&service = service] { service.IsRewardedReady(); }).share();
                tries.push_back(tried);
            }
            if (tried.wait_for(PATIENCE) == std::future_status::ready) return;
            std::lock_guard guard(lock);
            if (!underTheLock) underTheLock = std::string(call);
        }

        Services::AdmobAdsManager& service;
        std::mutex lock;
        bool stopped = false;
        std::vector<std::shared_future<void>> tries;  // kept until the end: a try may outlast its call
        std::optional<std::string> underTheLock;
        std::set<std::string> calls;
    };

    AdNetwork& network;
    std::shared_ptr<State> state;
};

class AdsTest : public ::testing::Test {
protected:
    static constexpr const char* DefaultConfig = R"({"useTestAds": true, "showBanner": false})";

    AdsTest() {
        Engine::Application::Reset();
        // Debug builds count as editor runs; these tests are device runs unless they say otherwise.
        Engine::Application::SetEditor(false);
        Engine::Screen::SetSize(540, 960);
        input.Install(world);
        Services::Dispatcher::Initialize();
        std::filesystem::copy_file(ShippedResources() / "AdmobTestConfig.json",
                                   content.Path() / "AdmobTestConfig.json");
        Engine::Resources::SetRoot(content.Path());
    }
    ~AdsTest() override {
        ads.reset();
        network.reset();
        Engine::Resources::SetRoot(previousRoot);
        Engine::Application::Reset();
    }

    // Writes the test's "AdmobConfig".
    void Configure(const std::string& json) {
        content.Write("AdmobConfig.json", json);
        Engine::Resources::SetRoot(content.Path());
    }
    void StartNetwork(AdNetworkSettings settings = {}, Timing timing = Timing::Manual) {
        network.emplace(std::move(settings), timing);
    }
    // A network (manual unless one was started), the configuration, and the service after Init
    // and one frame (the SDK's start-up completes and the main thread is known).
    // `beforeInit` runs once the service exists.
    void Start(const std::string& config = DefaultConfig, const std::function<void()>& beforeInit = {}) {
        if (!network) StartNetwork();
        Configure(config);
        ads = std::make_unique<Services::AdmobAdsManager>();
        if (beforeInit) beforeInit();
        Record();
        ads->Init();
        Frame();
    }

    void Frame(double seconds = 0.25) { world.Step(seconds); }
    void Frames(int count, double seconds = 0.25) {
        for (int i = 0; i < count; ++i) Frame(seconds);
    }
    // Frames until `done`, at most `limit`; the number of frames it took, or -1.
    template <class Done>
    int FramesUntil(Done done, int limit = 20, double seconds = 0.25) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frame(seconds);
            if (done()) return frame;
        }
        return -1;
    }

    // The requests waiting for the test, of one kind and format.
    std::vector<MobileAds::PendingRequest> Waiting(RequestKind kind, AdFormat format) const {
        std::vector<MobileAds::PendingRequest> found;
        for (const auto& request : network->Pending())
            if (request.kind == kind && request.format == format) found.push_back(request);
        return found;
    }
    std::vector<MobileAds::PendingRequest> Loads(AdFormat format) const { return Waiting(RequestKind::Load, format); }
    std::vector<MobileAds::PendingRequest> Shows(AdFormat format) const { return Waiting(RequestKind::Show, format); }
    int OnlyLoad(AdFormat format) const {
        const auto loads = Loads(format);
        EXPECT_EQ(loads.size(), 1u) << "loads of " << MobileAds::ToString(format);
        return loads.empty() ? 0 : loads.front().id;
    }
    int OnlyShow(AdFormat format) const {
        const auto shows = Shows(format);
        EXPECT_EQ(shows.size(), 1u) << "shows of " << MobileAds::ToString(format);
        return shows.empty() ? 0 : shows.front().id;
    }
    // Fills the one waiting load of the format and lets the main loop hear of it.
    void FillOnly(AdFormat format) {
        ASSERT_TRUE(network->Fill(OnlyLoad(format)));
        Frame();
    }

    void Record() {
        using Services::RewardedAdErrorArgs;
        const auto add = [this](std::string name) { return Engine::Handler<>([this, name] { events.Add(name); }); };
        const auto addPlacement = [this](std::string name) {
            return Engine::Handler<const std::string&>(
                [this, name](const std::string& id) { events.Add(name + "(" + id + ")"); });
        };
        ads->OnRewardedAttemptToShow().Subscribe(addPlacement("AttemptToShow"));
        ads->OnRewardedShowStarted().Subscribe(addPlacement("ShowStarted"));
        ads->OnRewardedSuccessfully().Subscribe(addPlacement("Successfully"));
        ads->OnRewardedClosed().Subscribe(addPlacement("Closed"));
        ads->OnRewardedAdLoaded().Subscribe(add("AdLoaded"));
        ads->OnRewardedAdRequested().Subscribe(add("AdRequested"));
        ads->OnRewardedAdLoadingFailed().Subscribe(add("LoadingFailed"));
        ads->OnInterstitialWatched().Subscribe(add("InterstitialWatched"));
        ads->OnBannerStateChanged().Subscribe(add("BannerStateChanged"));
        ads->OnRewardedError().Subscribe(
            Engine::Handler<const RewardedAdErrorArgs&>([this](const RewardedAdErrorArgs& e) {
                events.Add("Error(" + e.placementId.value_or("none") + "," + e.errorType + "," +
                           e.errorMessage.value_or("none") + ")");
            }));
    }
    // The recorded lines but the loading chatter (requests and loads), which most tests ignore.
    std::vector<std::string> ShowEvents() const {
        std::vector<std::string> lines = events.Lines();
        std::erase_if(lines, [](const std::string& line) { return line == "AdRequested" || line == "AdLoaded"; });
        return lines;
    }

    Engine::LogCapture log;
    TempDir content;
    std::filesystem::path previousRoot = Engine::Resources::Root();
    Engine::World world;
    Engine::InputSystem input;
    std::optional<AdNetwork> network;
    std::unique_ptr<Services::AdmobAdsManager> ads;
    Recorder events;
};

}  // namespace AdsTesting
