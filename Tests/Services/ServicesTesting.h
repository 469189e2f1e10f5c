#pragma once
// A world with the dispatcher made, as start-up makes it, stepped frame by frame on a manual clock.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/World.h"
#include "Scripts/Services/Dispatcher.h"

namespace ServicesTesting {

struct WorldWithDispatcher : ::testing::Test {
    Engine::World world;
    WorldWithDispatcher() { Services::Dispatcher::Initialize(); }
    void Frame(double seconds = 0.1) { world.Step(seconds); }
    void Frames(int count, double seconds = 0.1) {
        for (int i = 0; i < count; ++i) world.Step(seconds);
    }
    int CountRoots(const std::string& name) const {
        int found = 0;
        for (int i = 0; i < world.RootCount(); ++i)
            found += world.Root(i).Name() == name && !world.Root(i).IsDestroyed();
        return found;
    }
};

}  // namespace ServicesTesting
