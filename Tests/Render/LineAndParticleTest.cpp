/*
 * Checks lines and particle bursts through what they put in the draw list and on the drawn
 * picture. The line tests lay one line across the view, render it and read pixels back, with one
 * unit covering ten pixels. The particle tests share one effect at (1, 1), move time on in small
 * world steps and count the particles alive. Two tests compare the heap allocation counter before
 * and after play, so whatever needs memory has to happen before the first reading.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "Engine/Core/Random.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Tests/Support/AllocationCount.h"
#include "Tests/Render/RenderTesting.h"

using namespace Engine;
using namespace RenderTesting;

namespace {

// The default alpha is a single opaque key, so a caller that gives only colours gets a line that
// hides what is behind it.
Gradient Keys(std::vector<GradientColorKey> colors, GradientMode mode = GradientMode::Blend,
              std::vector<GradientAlphaKey> alphas = {{1, 0}}) {
    return Gradient(std::move(colors), std::move(alphas), mode);
}

struct Lines : RenderScene {
    // One unit wide across the view from x = -4 to x = 4.
    LineRenderer& Across(Gradient gradient) {
        auto& line = Object("Line").AddComponent<LineRenderer>();
        line.SetPositions(std::array{Vector3{-4, 0, 0}, Vector3{4, 0, 0}});
        line.width = 1;
        line.colorGradient = std::move(gradient);
        return line;
    }
};

// A point at x lies at (x + 4) / 8 along the gradient. With keys at 0, 0.5 and 1, x = -2 is at
// 0.25, halfway from red to green. With fixed steps a key's colour holds up to its time: x = -1 is
// at 0.375, past red's 0.25, and so green. Fading out, x = 0 has alpha 0.5 and leaves 128 red over
// black.
TEST_F(Lines, TheGradientRunsFromTheFirstPointToTheLast) {
    struct Case {
        const char* name;
        Gradient gradient;
        std::vector<std::pair<float, Pixel>> samples;  // x along the line, expected colour
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    const Case cases[] = {
        {"two keys",
         Keys({{red, 0}, {blue, 1}}),
         {{-3.95f, {255, 0, 0, 255}}, {0, {128, 0, 128, 255}}, {3.9f, {0, 0, 255, 255}}}},
        {"a key in the middle",
         Keys({{red, 0}, {green, 0.5f}, {blue, 1}}),
         {{0, {0, 255, 0, 255}}, {-2, {128, 128, 0, 255}}, {2, {0, 128, 128, 255}}}},
        {"fixed steps",
         Keys({{red, 0.25f}, {green, 0.5f}, {blue, 1}}, GradientMode::Fixed),
         {{-3, {255, 0, 0, 255}}, {-1, {0, 255, 0, 255}}, {1, {0, 0, 255, 255}}}},
        {"fading out",
         Keys({{red, 0}}, GradientMode::Blend, {{1, 0}, {0, 1}}),
         {{0, {128, 0, 0, 255}}, {3.9f, {3, 0, 0, 255}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineRenderer& line = Across(c.gradient);
        Render();
        // The tolerance of 8 allows for samples just inside the ends: x = 3.9 is at 0.9875, about
        // 252 blue with 3 red left.
        for (const auto& [x, expected] : c.samples) EXPECT_TRUE(Near(At(x, 0), expected, 8)) << x << Describe(At(x, 0));
        EXPECT_TRUE(Near(At(0, 0.4f), At(0, 0)));  // half a unit each side
        EXPECT_TRUE(Near(At(0, 0.7f), Background));
        EXPECT_TRUE(Near(At(4.5f, 0), Background));
        // The cases share one scene, so this line has to go before the next one is laid in the
        // same place.
        GameObject::Destroy(line.gameObject());
    }
}

TEST_F(Lines, LocalPointsMoveWithTheObject) {
    LineRenderer& line = Across(Keys({{{1, 0, 0, 1}, 0}}));
    line.useWorldSpace = false;
    line.gameObject().SetLocalPosition({0, 2, 0});
    Render();
    EXPECT_TRUE(Near(At(0, 2), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(0, 0), Background));
}

TEST_F(Lines, ADegenerateLineDrawsNothing) {
    LineRenderer& line = Across(Keys({{{1, 0, 0, 1}, 0}}));
    // Two equal points give the line a length of zero and no direction to spread its width across.
    line.SetPositions(std::array{Vector3{1, 1, 0}, Vector3{1, 1, 0}});
    Render();
    EXPECT_TRUE(list.Commands().empty());
    line.SetPositions(std::array{Vector3{-1, 0, 0}});
    line.width = 0;
    Render();
    EXPECT_TRUE(list.Commands().empty());
    // Only one point is left after the last SetPositions, so index 2 is past the end.
    EXPECT_THROW(line.SetPosition(2, {}), std::out_of_range);
}

struct Particles : RenderScene {
    // Built by an initialiser that calls Object, which works because the base scene is constructed
    // before this member.
    ParticleEffect& effect = [this]() -> ParticleEffect& {
        auto& e = Object("Burst", {1, 1, 0}).AddComponent<ParticleEffect>();
        e.count = 10;
        e.lifetime = 0.5f;
        return e;
    }();
    // Moves the world on in steps of 0.05. The small margin keeps rounding in the running sum from
    // adding a step: 0.45 takes nine.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) world.Step(0.05);
    }
};

TEST_F(Particles, ABurstLivesItsLifetimeAndIsGone) {
    EXPECT_FALSE(effect.IsAlive());
    effect.Play();
    EXPECT_EQ(effect.ParticleCount(), 10);
    Run(0.45);
    EXPECT_EQ(effect.ParticleCount(), 10);
    // This brings the age to 0.55, past the lifetime of 0.5.
    Run(0.1);
    EXPECT_EQ(effect.ParticleCount(), 0);
    EXPECT_FALSE(effect.IsAlive());
}

TEST_F(Particles, PlayingAgainAddsABurstToTheOneInFlight) {
    effect.Play();
    Run(0.2);
    effect.Play();
    EXPECT_EQ(effect.ParticleCount(), 20);
    effect.Clear();
    EXPECT_EQ(effect.ParticleCount(), 0);
}

TEST_F(Particles, ALoopingEffectBurstsEveryLifetimeUntilStopped) {
    effect.loop = true;
    effect.Play();
    Run(0.5);
    EXPECT_EQ(effect.ParticleCount(), 10);  // the first burst gone, the second just out
    Run(0.5);
    EXPECT_EQ(effect.ParticleCount(), 10);
    effect.Stop();
    // Longer than one lifetime, so the burst in flight at Stop has died, and a further burst would
    // show in the count.
    Run(0.55);
    EXPECT_EQ(effect.ParticleCount(), 0);
}

TEST_F(Particles, PlayOnAwakeBurstsWhenTheObjectWakes) {
    GameObject& object = Object("Waiting");
    // Inactive before the component is added, so that playOnAwake is set by the time the effect
    // wakes.
    object.SetActive(false);
    auto& waiting = object.AddComponent<ParticleEffect>();
    waiting.playOnAwake = true;
    EXPECT_EQ(waiting.ParticleCount(), 0);
    object.SetActive(true);
    EXPECT_EQ(waiting.ParticleCount(), waiting.count);
}

// Effects are made with their level; their bursts, a burst and the one before it in flight,
// come in play and take no memory then.
TEST_F(Particles, BurstsOfAnEffectThatHasWokenAllocateNothing) {
    GameObject& object = Object("Sparks");
    // Count and lifetime must be set before waking, since the room for two overlapping bursts is
    // made then.
    object.SetActive(false);
    auto& sparks = object.AddComponent<ParticleEffect>();
    sparks.count = 30;
    sparks.lifetime = 0.5f;
    object.SetActive(true);
    Run(0.05);  // the world's own first frame
    const long long before = TestSupport::heapAllocations.load();
    sparks.Play();
    Run(0.2);
    sparks.Play();
    EXPECT_EQ(TestSupport::heapAllocations.load() - before, 0);
    EXPECT_EQ(sparks.ParticleCount(), 60);
}

// A picture's fill effect bursts with every token that reaches it, faster than a burst dies.
TEST_F(Particles, AnEffectMadeRoomForAsManyBurstsAsOverlapAllocatesNothingPlayedThatFast) {
    GameObject& object = Object("Puffs");
    auto& puffs = object.AddComponent<ParticleEffect>();
    puffs.count = 9;
    puffs.lifetime = 0.5f;
    Run(0.05);
    // This object was active when the effect was added, before count was set, so room is asked for
    // explicitly. The six bursts start within 0.3 seconds, less than a lifetime, and all 6 * 9 =
    // 54 particles are still alive at the end.
    puffs.ReserveBursts(6);
    const long long before = TestSupport::heapAllocations.load();
    for (int i = 0; i < 6; ++i) {
        puffs.Play();
        Run(0.05);
    }
    EXPECT_EQ(TestSupport::heapAllocations.load() - before, 0);
    EXPECT_EQ(puffs.ParticleCount(), 54);
}

// The same seed must give the same first value with a burst played in between, so effects may not
// draw from the shared sequence.
TEST_F(Particles, BurstsLeaveTheGamesRandomSequenceAlone) {
    Random::InitState(7);
    const float first = Random::Value();
    Random::InitState(7);
    effect.Play();
    Run(0.1);
    EXPECT_EQ(Random::Value(), first);
}

TEST_F(Particles, ParticlesStayInTheWorldWhereTheyWereThrown) {
    effect.minSpeed = effect.maxSpeed = 0;
    effect.startSize = 1;
    effect.Play();
    // Moved after the burst: the particles, having no speed, must still show at (1, 1) and not at
    // the new place.
    effect.gameObject().SetLocalPosition({-3, -3, 0});
    Render();
    EXPECT_FALSE(Near(At(1, 1), Background));
    EXPECT_TRUE(Near(At(-3, -3), Background));
}

TEST_F(Particles, SizeAndColourFollowTheLife) {
    effect.count = 1;
    effect.minSpeed = effect.maxSpeed = 0;
    effect.startSize = 2;
    effect.sizeOverLife = AnimationCurve::Linear(0, 1, 1, 0.5f);
    effect.colorOverLife = Keys({{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}});
    effect.Play();
    Render();
    // The checks below index the vertices, so the test stops here unless the particle is one quad.
    ASSERT_EQ(list.Vertices().size(), 4u);
    EXPECT_NEAR(list.Vertices()[1].position.x - list.Vertices()[0].position.x, 20, 1e-3f);  // two units
    EXPECT_EQ(list.Vertices()[0].color, (Color{1, 0, 0, 1}));
    // Half the lifetime of 0.5: the size curve is at 0.75, so 2 units * 10 pixels * 0.75 = 15, and
    // the colour is half red, half blue.
    Run(0.25);
    Render();
    EXPECT_NEAR(list.Vertices()[1].position.x - list.Vertices()[0].position.x, 15, 1e-3f);
    EXPECT_NEAR(list.Vertices()[0].color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(list.Vertices()[0].color.b, 0.5f, 1e-4f);
}

}  // namespace
