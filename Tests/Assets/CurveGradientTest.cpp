/*
 * Checks what animation curves and colour gradients evaluate to, whether loaded from fixture
 * files, built in code or read from JSON text. The tests that load files point the global resource
 * root at the fixtures, load, and put the root back before the first assertion that could end the
 * test. Expected values are worked out by hand and compared at, between and beyond the keys, so
 * that interpolation and clamping are both covered. The remaining tests cover empty and single-key
 * inputs, infinite tangents in JSON, and the refusal of key times out of range.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "Engine/Assets/AnimationCurve.h"
#include "Engine/Assets/Gradient.h"
#include "Engine/Assets/Json.h"
#include "Engine/Assets/Resources.h"
#include "Tests/Assets/TestContent.h"

using namespace Engine;
using ::testing::HasSubstr;

namespace {

// One point on a curve, with a label that tells a failing row from the others.
struct CurveSample {
    const char* what;
    float time;
    float expected;
};

// Keys (0, 1, out -2), (1, 0), (2, 5, in infinite): read from a file whose keys are out of order.
TEST(AnimationCurves, EvaluateHermiteBetweenKeysStepsOnInfiniteTangentsAndClampsOutside) {
    const auto previous = Resources::Root();
    Resources::SetRoot(AssetsTest::FixtureRoot());
    const auto curve = Resources::Load<AnimationCurve>("Curves/Fill");
    // Restored at once, because a failed ASSERT returns from the test and would otherwise leave
    // the fixture root set for the tests that follow.
    Resources::SetRoot(previous);
    ASSERT_NE(curve, nullptr);
    // Stops here on a wrong count, since the next line indexes the keys.
    ASSERT_EQ(curve->Keys().size(), 3u);
    EXPECT_EQ(curve->Keys()[0].time, 0) << "keys are kept in order of time";

    // Half way between the first two keys both values weigh 0.5 and the out tangent weighs 0.125,
    // so the result is 0.5 * 1 + 0.125 * -2 = 0.25. In the step segment the left key's value 0
    // holds until time 2, where it jumps to 5.
    const CurveSample samples[] = {
        {"before the first key", -1, 1},
        {"on the first key", 0, 1},
        {"half way, bent by the out tangent", 0.5f, 0.25f},
        {"on a middle key", 1, 0},
        {"inside a step segment", 1.5f, 0},
        {"on the last key", 2, 5},
        {"after the last key", 3, 5},
    };
    for (const auto& s : samples) EXPECT_NEAR(curve->Evaluate(s.time), s.expected, 1e-6f) << s.what;
}

TEST(AnimationCurves, MadeInCode) {
    // With flat tangents the curve is 3t² - 2t³. At 0.25 that is 0.1875 - 0.03125 = 0.15625, below
    // the straight line's 0.25, so a linear curve would fail here.
    const CurveSample easeInOut[] = {
        {"start", 0, 0}, {"a quarter", 0.25f, 0.15625f}, {"middle", 0.5f, 0.5f}, {"end", 1, 1}};
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    for (const auto& s : easeInOut) EXPECT_NEAR(ease.Evaluate(s.time), s.expected, 1e-6f) << s.what;

    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    // From (0, 0) to (2, 4) the slope is 2, hence 2 * t at every time tried.
    for (float t : {0.0f, 0.5f, 1.0f, 1.7f, 2.0f}) EXPECT_NEAR(line.Evaluate(t), 2 * t, 1e-5f) << t;

    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0) << "no keys";
    AnimationCurve single;
    // With a single key there is no segment to interpolate, so its value holds on both sides.
    single.AddKey({0.3f, 7});
    EXPECT_EQ(single.Evaluate(-5), 7);
    EXPECT_EQ(single.Evaluate(5), 7);
    // AddKey returns the index the key ended up at: 0.1 comes before the 0.3 already there.
    EXPECT_EQ(single.AddKey({0.1f, 1}), 0) << "a key is inserted at its place in time";
    EXPECT_EQ(AnimationCurve::Constant(0, 1, 1).Evaluate(0.4f), 1) << "the default of panel animations";
}

TEST(AnimationCurves, InfiniteTangentsSurviveWritingAndReading) {
    // The last number of a key is its out tangent, the one before it its in tangent. Only the
    // first key's out tangent is infinite, which is enough to make the segment a step.
    const AnimationCurve step({{0, 0, 0, std::numeric_limits<float>::infinity()}, {1, 1, 0, 0}});
    const std::string text = ToJsonText(step);
    // JSON has no literal for infinity, so it is written as a string.
    EXPECT_THAT(text, HasSubstr(R"("outTangent":"Infinity")"));
    const AnimationCurve back = FromJsonText<AnimationCurve>(text);
    EXPECT_TRUE(std::isinf(back.Keys()[0].outTangent));
    // Were the tangent read back as 0, the curve would give 0.972 here instead of holding 0.
    EXPECT_EQ(back.Evaluate(0.9f), 0);
}

TEST(Gradients, BlendColourAndAlphaKeysSeparatelyAndClampOutside) {
    const auto previous = Resources::Root();
    Resources::SetRoot(AssetsTest::FixtureRoot());
    const auto gradient = Resources::Load<Gradient>("Gradients/Sunset");  // red at 0 to blue at 1; alpha 1 to 0 by 0.5
    Resources::SetRoot(previous);
    ASSERT_NE(gradient, nullptr);
    struct Sample {
        float time;
        Color expected;
    };
    // At 0.25 the colour is a quarter of the way from red to blue, but alpha is half way to its
    // last key at 0.5, hence 0.5. At 0.75 the colour still blends while alpha stays at 0.
    const Sample samples[] = {
        {-1, {1, 0, 0, 1}}, {0, {1, 0, 0, 1}}, {0.25f, {0.75f, 0, 0.25f, 0.5f}}, {0.75f, {0.25f, 0, 0.75f, 0}},
        {1, {0, 0, 1, 0}},  {2, {0, 0, 1, 0}},
    };
    for (const auto& s : samples) {
        const Color c = gradient->Evaluate(s.time);
        EXPECT_NEAR(c.r, s.expected.r, 1e-6f) << s.time;
        EXPECT_NEAR(c.g, s.expected.g, 1e-6f) << s.time;
        EXPECT_NEAR(c.b, s.expected.b, 1e-6f) << s.time;
        EXPECT_NEAR(c.a, s.expected.a, 1e-6f) << s.time;
    }
    EXPECT_EQ(gradient->ColorKeys()[0].color, (Color{1, 0, 0, 1})) << "keys in order of time: the first is red";
}

TEST(Gradients, DefaultsFixedModeAndKeyTimes) {
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
    // Passing empty key lists gives the same white as the default constructor.
    EXPECT_EQ(Gradient({}, {}).Evaluate(0.3f), Color::White()) << "no keys at all";

    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // At 0.25 the next colour key is the blue one at 0.5. Exactly on a key that key's colour
    // counts, and past the last key its colour holds.
    const Gradient fixed({{red, 0}, {blue, 0.5f}}, {{1, 0}}, GradientMode::Fixed);
    EXPECT_EQ(fixed.Evaluate(0), red);
    EXPECT_EQ(fixed.Evaluate(0.25f), blue) << "a fixed gradient takes the next key's colour";
    EXPECT_EQ(fixed.Evaluate(0.9f), blue);

    // The first key, at 0, is valid, so the message must point to index 1. Reaching ADD_FAILURE
    // means that nothing was thrown.
    try {
        FromJsonText<Gradient>(R"({"colorKeys":[{"time":0},{"time":1.5}]})");
        ADD_FAILURE() << "a key time outside 0..1 is refused";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr("colorKeys[1].time must lie in 0..1"));
    }
}

}  // namespace
