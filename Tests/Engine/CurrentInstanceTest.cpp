#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/Core/CurrentInstance.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"

using namespace Engine;

namespace {

struct Service {
    CurrentInstance<Service>::Entry entry{*this};
};

// Three live services, destroyed in every order: after each destruction the newest survivor is
// current (none once all are gone), never one already destroyed.
TEST(CurrentInstances, TheNewestSurvivorIsCurrentWhateverTheOrderOfDestruction) {
    std::vector<int> order{0, 1, 2};
    do {
        SCOPED_TRACE(::testing::PrintToString(order));
        std::vector<std::unique_ptr<Service>> services;
        for (int i = 0; i < 3; ++i) services.push_back(std::make_unique<Service>());
        std::vector<Service*> alive{services[0].get(), services[1].get(), services[2].get()};
        for (int index : order) {
            std::erase(alive, services[static_cast<std::size_t>(index)].get());
            services[static_cast<std::size_t>(index)].reset();
            EXPECT_EQ(CurrentInstance<Service>::Get(), alive.empty() ? nullptr : alive.back());
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(CurrentInstances, AnEndedEntryIsNoLongerCurrentAndEndsOnce) {
    Service older;
    {
        Service newer;
        newer.entry.End();
        EXPECT_EQ(CurrentInstance<Service>::Get(), &older);
    }
    EXPECT_EQ(CurrentInstance<Service>::Get(), &older);
}

// The case that broke: a test's world destroyed before a newer one left the newer one's
// destructor handing "current" back to the destroyed world.
TEST(CurrentInstances, AWorldDestroyedBeforeANewerOneIsNeverCurrentAgain) {
    auto older = std::make_unique<World>();
    auto newer = std::make_unique<World>();
    older.reset();
    EXPECT_EQ(World::CurrentOrNull(), newer.get());
    newer.reset();
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
}

// Captures nest the same way: the one in the middle ending first leaves the outer one catching
// what is written after the inner one ends.
TEST(CurrentInstances, ALogCaptureEndedOutOfOrderHandsTheLinesToTheOuterOne) {
    LogCapture outer;
    auto middle = std::make_unique<LogCapture>();
    auto inner = std::make_unique<LogCapture>();
    middle.reset();
    Log::Warning("to the inner capture");
    inner.reset();
    Log::Warning("to the outer capture");
    EXPECT_EQ(outer.Texts(LogLevel::Warning), std::vector<std::string>{"to the outer capture"});
}

}  // namespace
