#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Check.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"

using namespace Engine;

namespace {

TEST(Checks, AFailedCheckLogsWhereAndWhyAndGivesFalse) {
    LogCapture log;
    int messagesMade = 0;
    auto message = [&] {
        ++messagesMade;
        return std::string("the board has no camera: give the scene one");
    };
    EXPECT_TRUE(ENGINE_CHECK(1 + 1 == 2, message()));
    EXPECT_EQ(messagesMade, 0);  // a check that holds costs no message
    const int line = __LINE__ + 1;
    EXPECT_FALSE(ENGINE_CHECK(1 + 1 == 3, message()));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Tests/Engine/CheckTest.cpp:" + std::to_string(line) +
                                       ": the board has no camera: give the scene one"});
}

// With no world running, what needs one is told so and gets an idle world that never steps,
// instead of a crash in builds without assertions.
TEST(Checks, NoWorldRunningIsAnErrorAndObjectsStayInert) {
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    LogCapture log;
    GameObject& stray = GameObject::Create("Stray");
    EXPECT_EQ(stray.Name(), "Stray");
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error).front().find("Engine/Core/World.cpp:"), std::string::npos);
    EXPECT_NE(log.Texts(LogLevel::Error).front().find("no world is running: construct an Engine::World first"),
              std::string::npos);
    EXPECT_EQ(World::CurrentOrNull(), nullptr);  // the idle world is never current
    World world;
    EXPECT_EQ(&World::Current(), &world);
    EXPECT_EQ(world.RootCount(), 0);
}

}  // namespace
