// The level picture and its elements: fills in ascending order that lose what exceeds an element,
// reveals, the celebration and OnRevealed three seconds later, the eased fill look, and pictures
// or elements that are missing parts.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Assets/Material.h"
#include "Engine/Core/Log.h"
#include "Tests/Game/PlayTesting.h"

using namespace PlayTest;
using Game::LevelElement;
using Game::LevelView;

namespace {

// Filled by position in the tests: {"Door", 1, 2, true} is order 1, maxHealth 2, animate true,
// with a root. A field moved or inserted here silently changes what those lists mean.
struct ElementPlan {
    std::string name;
    int order = 0;
    int maxHealth = 100;
    bool animate = false;
    bool withRoot = true;
};

class LevelPicture : public GameScene {
protected:
    LevelPicture() { LoadGame(); }

    // A picture made in code; it sets itself up as it is copied into the scene.
    LevelView& MakePicture(const std::vector<ElementPlan>& plans) {
        // The template has to be complete before the Instantiate at the end, since the copy sorts
        // its elements and gives them their materials during that call. A child or field added
        // afterwards would miss the set-up.
        auto original = Engine::GameObject::CreateTemplate("Picture");
        original->AddComponent<LevelView>().fillSound = Engine::Resources::Load<Engine::AudioClip>("Sounds/Pluck");
        original->AddComponent<Engine::AudioSource>();
        for (const ElementPlan& plan : plans) {
            Engine::GameObject& object = original->AddChild(plan.name);
            auto& element = object.AddComponent<LevelElement>();
            element.order = plan.order;
            element.maxHealth = plan.maxHealth;
            element.animate = plan.animate;
            element.revealDuration = 0.2f;
            object.AddComponent<Engine::Animator>().controller =
                Engine::Resources::Load<Engine::AnimatorController>("Animations/Element");
            // Without a root there is no Art and no renderer either, so FadeRenderer() gives null
            // for such an element. The hit point below is added in both cases.
            if (plan.withRoot) {
                Engine::GameObject& art = object.AddChild("Root").AddChild("Art");
                art.AddComponent<Engine::SpriteRenderer>().material =
                    Engine::Resources::Load<Engine::Material>("Materials/Fill");
            }
            object.AddChild("hitPoint").SetLocalPosition({0.5f, 0.25f, 0});
        }
        // Tests get the copy in the scene, not the template, so what they fill and read is the
        // picture that has been set up.
        return *Engine::GameObject::Instantiate(*original).GetComponent<LevelView>();
    }
    // The name must be one from the plans, because the results of FindChild and GetComponent are
    // dereferenced unchecked.
    static LevelElement& Element(LevelView& picture, const std::string& name) {
        return *picture.gameObject().FindChild(name)->GetComponent<LevelElement>();
    }
    // How many one-shots of the clip are sounding; stops them, so each call counts anew.
    int Sounding(const std::string& clip) {
        const auto sound = Engine::Resources::Load<Engine::AudioClip>(clip);
        // Counted as a difference: with a Pluck and a Chime sounding, stopping the Chime takes the
        // count from 2 to 1 and gives 1. Other clips play on, so a test may ask about several
        // clips in whatever order it likes.
        const int before = audio.PlayingCount();
        audio.StopClip(sound->View());
        return before - audio.PlayingCount();
    }
    // Callers read health, reveals and sounds straight after this without running a frame, so the
    // fill has to do that work inside StartRoutine, before its first wait.
    static void Fill(LevelView& picture, int amount) { picture.StartRoutine(picture.Fill(amount)); }
    static float FadeAmount(const LevelElement& element) {
        return element.FadeRenderer()->OwnMaterial().GetFloat("_FadeAmount");
    }
};

TEST_F(LevelPicture, EachFillLowersOnlyTheCurrentElementAndWhatExceedsItIsLost) {
    LevelView& picture = MakePicture({{"First", 1}, {"Second", 2}, {"Third", 3}});
    struct Step {
        const char* filled;
        int healthAfter;
        std::size_t revealedAfter;
    };
    // Thirty points a token: the fourth reveals the first element, its 20 extra points are lost.
    const Step steps[] = {{"First", 70, 0},  {"First", 40, 0},  {"First", 10, 0}, {"First", 0, 1}, {"Second", 70, 1},
                          {"Second", 40, 1}, {"Second", 10, 1}, {"Second", 0, 2}, {"Third", 70, 2}};
    // The steps build on each other: First goes 100, 70, 40, 10, 0 and Second then starts from its
    // full 100, not from 80. Third has taken a single fill when the loop ends, which leaves the 70
    // used below.
    for (const Step& step : steps) {
        Fill(picture, 30);
        EXPECT_EQ(Element(picture, step.filled).Health(), step.healthAfter) << step.filled;
        EXPECT_EQ(picture.RevealedElements().size(), step.revealedAfter) << step.filled;
        EXPECT_FALSE(picture.Revealed());
    }
    Fill(picture, 0);
    EXPECT_EQ(Element(picture, "Third").Health(), 70) << "a fill of 0 changes nothing";
    // 1000 against the remaining 70 checks the clamp at 0 and, as Third is the last element, that
    // the picture now counts as revealed.
    Fill(picture, 1000);
    EXPECT_EQ(Element(picture, "Third").Health(), 0) << "never below 0";
    EXPECT_TRUE(picture.Revealed());
}

// Each element's artwork has its own material from the moment the picture is built, hidden
// elements too, so an element that becomes the current one in play copies nothing then.
TEST_F(LevelPicture, EveryElementOwnsItsMaterialOnceThePictureIsBuilt) {
    const auto shared = Engine::Resources::Load<Engine::Material>("Materials/Fill");
    LevelView& picture = MakePicture({{"First", 1}, {"Second", 2}, {"Third", 3}});
    // No frame has run and only First is shown, so the copies found on Second and Third can only
    // come from the set-up. The same Effect() shows that each is a copy of the shared material and
    // not some other one.
    for (const char* name : {"First", "Second", "Third"}) {
        const Engine::GameObject& art = *picture.gameObject().FindChild(name)->FindChild("Root")->FindChild("Art");
        const auto& material = art.GetComponent<Engine::SpriteRenderer>()->material;
        EXPECT_NE(material.get(), shared.get()) << name;
        EXPECT_EQ(material->Effect(), shared->Effect()) << name;
    }
}

TEST_F(LevelPicture, ElementsAreFilledByOrderWhateverTheirPlaceAndOnlyTheCurrentOneIsShown) {
    // Listed out of order on purpose, so sorting by order differs from the order of the children.
    // With a maxHealth of 1, each fill of 1 reveals one element.
    LevelView& picture = MakePicture({{"Five", 5, 1}, {"One", 1, 1}, {"Three", 3, 1}});
    ASSERT_EQ(picture.Elements().size(), 3u);
    EXPECT_EQ(picture.Elements()[0]->gameObject().Name(), "One");
    EXPECT_EQ(picture.Elements()[1]->gameObject().Name(), "Three");
    EXPECT_EQ(picture.Elements()[2]->gameObject().Name(), "Five");
    // Joins the names of the active elements in fill order, so one string comparison checks both
    // which are shown and which are hidden.
    auto shown = [&] {
        std::string names;
        for (const char* name : {"One", "Three", "Five"})
            if (picture.gameObject().FindChild(name)->ActiveSelf())
                names += std::string(names.empty() ? "" : " ") + name;
        return names;
    };
    EXPECT_EQ(shown(), "One");
    Fill(picture, 1);
    EXPECT_EQ(shown(), "One Three") << "revealed ones stay, the next is shown in the same step";
    Fill(picture, 1);
    EXPECT_EQ(shown(), "One Three Five");
    // Five is shown by now but not revealed: two fills have finished One and Three, and Five is
    // merely the current element.
    ASSERT_EQ(picture.RevealedElements().size(), 2u);
    EXPECT_EQ(picture.RevealedElements()[0]->gameObject().Name(), "One");
}

TEST_F(LevelPicture, RevealsChimeUntilTheLastWhichCelebratesAndCompletesThreeSecondsLater) {
    // With 2 health each, a fill of 1 leaves an element at 1 and the next one reveals it, so the
    // fill sound can be heard once without a reveal. Only Door is set to animate.
    LevelView& picture = MakePicture({{"Door", 1, 2, true}, {"Window", 2, 2, false}});
    int revealed = 0;
    picture.OnRevealed.Subscribe(Engine::Handler<>([&] { ++revealed; }));

    Fill(picture, 1);
    EXPECT_EQ(Sounding("Sounds/Pluck"), 1) << "every fill plays the fill sound";
    EXPECT_EQ(Sounding("Sounds/Chime"), 0);
    Fill(picture, 1);
    EXPECT_EQ(Sounding("Sounds/Pluck"), 1);
    EXPECT_EQ(Sounding("Sounds/Chime"), 1) << "an element that is not the last";
    EXPECT_EQ(Sounding("Sounds/Fanfare"), 0);
    // The animator needs a frame to move to the state asked of it; read earlier, it would still
    // give the old one.
    Frames(1);
    EXPECT_EQ(Element(picture, "Door").gameObject().GetComponent<Engine::Animator>()->CurrentState(), "Appear");

    Seconds(1);
    Fill(picture, 5);
    EXPECT_TRUE(picture.Revealed()) << "from the last reveal on, before OnRevealed";
    EXPECT_EQ(picture.CurrentElement(), nullptr);
    EXPECT_EQ(Sounding("Sounds/Pluck"), 1);
    EXPECT_EQ(Sounding("Sounds/Chime"), 0);
    EXPECT_EQ(Sounding("Sounds/Fanfare"), 1);
    Frames(1);
    EXPECT_EQ(Element(picture, "Door").gameObject().GetComponent<Engine::Animator>()->CurrentState(), "Celebrate");
    EXPECT_EQ(Element(picture, "Window").gameObject().GetComponent<Engine::Animator>()->CurrentState(), "Appear")
        << "an element that does not animate does not celebrate";
    // The frame above already counts toward the wait, so this stops just short of three seconds
    // after the last reveal, and the next tenth takes it past.
    Seconds(2.9);
    EXPECT_EQ(revealed, 0);
    Seconds(0.1);
    EXPECT_EQ(revealed, 1);

    // A token that arrives after completion only fades.
    Game::TokenView& late = Quenlow::Utils::Pool<Game::TokenView>::GetFromPool(
        *Kind("Red")->prefab->Root().GetComponent<Game::TokenView>());
    late.SetUp(Kind("Red"));
    // The picture has no current element any more, so the token must neither sound a fill nor
    // raise OnRevealed again. It has to go back to its pool all the same, which IsInUse() shows
    // once the fade has had time to end.
    picture.AddToken(late);
    EXPECT_EQ(Sounding("Sounds/Pluck"), 0);
    Seconds(5);
    EXPECT_FALSE(late.IsInUse());
    EXPECT_EQ(revealed, 1);
}

TEST_F(LevelPicture, TokensAimAtAFreshPointNearTheCurrentElementsHitPoint) {
    LevelView& picture = MakePicture({{"Hull", 1}});
    // Moved off the origin, z included, so a target given in the picture's local space would miss
    // the hit point's world position.
    picture.gameObject().SetPosition({2, 3, 0.5f});
    const Engine::Vector3 hit = Element(picture, "Hull").HitPoint()->Position();
    for (int i = 0; i < 200; ++i) {
        const Engine::Vector3 point = picture.CurrentTokenTargetPoint();
        EXPECT_LE(std::abs(point.x - hit.x), 0.3f);
        EXPECT_LE(std::abs(point.y - hit.y), 0.3f);
        EXPECT_EQ(point.z, hit.z);
    }
    // Two draws of the shared generator per read, x first: replays depend on it.
    Engine::Random::InitState(7);
    const Engine::Vector3 point = picture.CurrentTokenTargetPoint();
    Engine::Random::InitState(7);
    // Kept as two statements in this order, because the first draw belongs to x. Swapping them
    // would pair each offset with the wrong axis and fail the exact comparison.
    const float dx = Engine::Random::Range(-0.3f, 0.3f);
    const float dy = Engine::Random::Range(-0.3f, 0.3f);
    EXPECT_EQ(point, (Engine::Vector3{hit.x + dx, hit.y + dy, hit.z}));
}

TEST_F(LevelPicture, TheFillLookEasesTowardHealthThroughTheFillCurve) {
    struct Case {
        double frame;
        float targetHP;
    };
    // fillSpeed 3: a 1/60 s frame closes 5% of the gap; a frame of 1/3 s or more closes all of it.
    const Case cases[] = {{1.0 / 60, 0.985f}, {1.0 / 3, 0.7f}, {0.5, 0.7f}};
    // A fill of 30 from 100 leaves a gap of 0.3. At 1/60 s the share closed is 3 / 60 = 0.05, so 1
    // - 0.3 * 0.05 = 0.985. At 0.5 s the share would be 1.5 and must be held at 1, or the look
    // would overshoot to 0.55.
    for (const Case& c : cases) {
        LevelView& picture = MakePicture({{"Sail", 1, 100}});
        LevelElement& sail = Element(picture, "Sail");
        EXPECT_EQ(sail.TargetHP(), 1);
        EXPECT_EQ(FadeAmount(sail), 1) << "set up untouched";
        Fill(picture, 30);
        Frames(1, c.frame);
        EXPECT_NEAR(sail.TargetHP(), c.targetHP, 1e-6f) << "frame " << c.frame;
        EXPECT_NEAR(FadeAmount(sail), c.targetHP, 1e-6f) << "the fixture's fillCurve is the identity";
        Engine::GameObject::Destroy(picture.gameObject());
    }
}

TEST_F(LevelPicture, AFreshElementShowsUntouchedUntilItsFirstFrameAppliesTheCurve) {
    auto settings = std::make_shared<Game::GameSettings>(manager->Settings());
    // A constant 0.25 differs from both the untouched 1 and the revealed 0, so each value read
    // below tells which step wrote it. The settings are a copy, which leaves the shared ones as
    // they were.
    settings->fillCurve = Engine::AnimationCurve::Constant(0, 1, 0.25f);
    manager->settings = settings;
    LevelView& picture = MakePicture({{"Flag", 1}});
    LevelElement& flag = Element(picture, "Flag");
    EXPECT_EQ(FadeAmount(flag), 1);
    EXPECT_NE(&flag.FadeRenderer()->OwnMaterial(), Engine::Resources::Load<Engine::Material>("Materials/Fill").get())
        << "each element drives its own copy of the material";
    Frames(1);
    EXPECT_EQ(FadeAmount(flag), 0.25f);
    // The shared material still reads 1 after the element has written 0.25, so the write went to
    // the element's own copy alone.
    EXPECT_EQ(Engine::Resources::Load<Engine::Material>("Materials/Fill")->GetFloat("_FadeAmount"), 1);
    picture.StartRoutine(flag.Reveal());
    EXPECT_EQ(FadeAmount(flag), 0) << "the reveal shows the full look at once";
}

TEST_F(LevelPicture, CelebrateNeedsAnimateButRevealAlwaysAppears) {
    LevelView& picture = MakePicture({{"Still", 1, 100, false}});
    LevelElement& still = Element(picture, "Still");
    Engine::Animator& animator = *still.gameObject().GetComponent<Engine::Animator>();
    still.Celebrate();
    // Gives a wrongly started celebration the frame it would need to show; without it, Idle would
    // prove nothing.
    Frames(1);
    EXPECT_EQ(animator.CurrentState(), "Idle");
    picture.StartRoutine(still.Reveal());
    Frames(1);
    EXPECT_EQ(animator.CurrentState(), "Appear");
}

TEST_F(LevelPicture, AnElementWithoutRootSaysSoAndStillTakesItsFills) {
    // The capture has to exist before the picture is made, since the error is logged during
    // set-up.
    Engine::LogCapture log;
    LevelView& picture = MakePicture({{"Broken", 1, 10, true, false}});
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), (std::vector<std::string>{"Root object not found on Broken"}));
    LevelElement& broken = Element(picture, "Broken");
    EXPECT_EQ(broken.Health(), 10);
    EXPECT_EQ(broken.HitPoint()->Name(), "hitPoint");
    EXPECT_EQ(broken.FadeRenderer(), nullptr);
    // 30 against a health of 10 reveals the element at once, and the frames after it run the fill
    // look and the reveal with no renderer to drive.
    Fill(picture, 30);
    Frames(30);
    EXPECT_EQ(broken.Health(), 0);
    EXPECT_TRUE(picture.Revealed());
}

TEST_F(LevelPicture, APictureWithoutElementsSaysSoAndCompletesItsLevel) {
    Engine::LogCapture log;
    manager->Begin(manager->Levels()[2]);  // Level 3's picture has no elements
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (std::vector<std::string>{"Level picture \"Level 3\" has no elements; it counts as complete"}));
    // With nothing to fill the picture is revealed from the start, yet the phase stays Playing
    // until the same three-second wait has passed. Only then is the level completed and counted in
    // the save.
    EXPECT_TRUE(manager->CurrentLevelView()->Revealed());
    EXPECT_EQ(manager->Phase().Value(), Game::GamePhase::Playing);
    Seconds(3);
    EXPECT_EQ(manager->Phase().Value(), Game::GamePhase::LevelCompleted);
    EXPECT_EQ(manager->Save().levelsCompleted, 1);
}

}  // namespace
