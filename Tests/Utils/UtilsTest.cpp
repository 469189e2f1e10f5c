/*
 * Checks the small helpers in Utils: angle folding, alpha replacement and random choice from a
 * container. The tests share no objects, though the random ones draw on the engine's generator,
 * which only the distribution test seeds.
 */
#include "Scripts/Utils/Utils.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Random.h"

using Quenlow::Core::Utils::Utils;

namespace {

// Results lie from -180 up to but not including 0, and angles 180 apart fold together: 90, -90 and
// 270 all give -90.
TEST(UtilsTest, NormalizeAngleFoldsIntoTheHalfTurnBelowZero) {
    struct Case {
        float angle;
        float expected;
    };
    const Case cases[] = {
        {0, -180}, {90, -90}, {-90, -90}, {270, -90}, {359, -1}, {360, -180}, {45.5f, -134.5f}, {-720.25f, -0.25f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Utils::NormalizeAngle(c.angle), c.expected) << "angle " << c.angle;
}

TEST(UtilsTest, WithAlphaReplacesOnlyTheAlpha) {
    const Engine::Color red{1, 0, 0, 1};
    EXPECT_EQ(Utils::WithAlpha(red, 0.5f), (Engine::Color{1, 0, 0, 0.5f}));
}

TEST(UtilsTest, RandomOfOneElementIsAlwaysThatElement) {
    const std::vector<std::string> colours{"teal"};
    // Comparing addresses shows that a reference into the container comes back, not a copy.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(&Utils::Random(colours), &colours[0]);
}

TEST(UtilsTest, RandomPicksEveryElementAboutEquallyOften) {
    // A fixed seed gives the same draws on every run, so the bounds below cannot fail by chance.
    Engine::Random::InitState(20240611);
    const std::array<int, 5> values{0, 1, 2, 3, 4};
    constexpr int draws = 50000;
    std::array<int, 5> seen{};
    for (int i = 0; i < draws; ++i) ++seen[static_cast<std::size_t>(Utils::Random(values))];
    // A fair pick lands within a few hundred of 10000 each; 10% is a loose bound.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Integer arithmetic from left to right: 10000 * 9 / 10 is 9000, whereas 9 / 10 taken
        // first would be 0.
        EXPECT_GT(seen[i], draws / 5 * 9 / 10) << "index " << i;
        EXPECT_LT(seen[i], draws / 5 * 11 / 10) << "index " << i;
    }
}

TEST(UtilsTest, RandomOfAnEmptyListThrows) {
    const std::vector<int> none;
    EXPECT_THROW(Utils::Random(none), std::out_of_range);
}

}  // namespace
