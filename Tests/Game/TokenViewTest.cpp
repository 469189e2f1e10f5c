// A token view from the fixture template, taken from and returned to its pool: its kind and
// look, the highlight and the line, the bounce, the fade back to the pool and the reset on reuse.
#include <gtest/gtest.h>

#include <set>

#include "Tests/Game/PlayTesting.h"

using namespace PlayTest;
using Game::TokenView;
using Tokens = Quenlow::Utils::Pool<TokenView>;

namespace {

// Takes views straight from their static pools, changes them through their own methods and reads
// back the sprites, line and animator they carry. Take joins the two steps that make a usable
// token: GetFromPool with the prefab's component, then SetUp with the kind. A view goes back
// either by Release or by letting FadeOut run its time, and the next GetFromPool may hand out the
// same object, so state left on one use must not show on the next.
class TokenViews : public GameScene {
protected:
    TokenView& Take(const std::string& kind) {
        const auto config = Kind(kind);
        TokenView& token = Tokens::GetFromPool(*config->prefab->Root().GetComponent<TokenView>());
        token.SetUp(config);
        return token;
    }
    static Engine::Animator& AnimatorOf(TokenView& token) {
        return *token.gameObject().GetComponent<Engine::Animator>();
    }
};

TEST_F(TokenViews, SetUpGivesTheKindItsLineColoursHighlightTintAndOneOfItsSprites) {
    TokenView& red = Take("Red");
    EXPECT_EQ(red.Config(), Kind("Red"));
    EXPECT_EQ(red.selectionSprite->color, (Engine::Color{1, 0.2f, 0.2f, 0.9f})) << "the first key, all four channels";
    // The tint above comes from the gradient's first key; the far end is compared here, so a line
    // given that one colour throughout would not pass unless the gradient were flat.
    EXPECT_EQ(red.connectionLine->colorGradient.Evaluate(1), Kind("Red")->color.Evaluate(1));
    EXPECT_EQ(red.sprite->sprite, Engine::Resources::Load<Engine::Sprite>("Sprites/Dot")) << "no random sprites";

    const auto& choices = Kind("Blue")->randomSprites;
    std::set<const Engine::Sprite*> shown;
    // If the three sprites are equally likely, 60 draws miss a given one with a chance of
    // (2/3)^60, about 3 in 100 billion. Comparing whole sets also catches a sprite that is not
    // among the choices.
    for (int i = 0; i < 60; ++i) {
        TokenView& blue = Take("Blue");
        shown.insert(blue.sprite->sprite.get());
        // Putting the view back lets the next Take reuse it, so SetUp has to choose afresh on a
        // view that already shows a sprite.
        Tokens::Release(blue);
    }
    EXPECT_EQ(shown, (std::set<const Engine::Sprite*>{choices[0].get(), choices[1].get(), choices[2].get()}));
}

TEST_F(TokenViews, DimmingHalvesTheAlphaOfBothSpritesAndKeepsTheirColours) {
    TokenView& token = Take("Red");
    const Engine::Color tint = token.selectionSprite->color;
    token.SetHalfHidden(true);
    EXPECT_EQ(token.sprite->color.a, 0.5f);
    EXPECT_EQ(token.selectionSprite->color.a, 0.5f);
    token.SetHalfHidden(false);
    EXPECT_EQ(token.sprite->color, Engine::Color::White());
    // Undimming sets the alpha to 1 and does not bring back the one SetUp gave: the highlight goes
    // from 0.9 to 0.5 to 1.
    EXPECT_EQ(token.selectionSprite->color, (Engine::Color{tint.r, tint.g, tint.b, 1}));
}

TEST_F(TokenViews, TheHighlightShowsWhileSelectedAndTheLineOnlyOnceConnected) {
    TokenView& token = Take("Red");
    token.SetSelected(true);
    EXPECT_TRUE(token.IsSelected());
    EXPECT_TRUE(token.selectionSprite->Enabled());
    EXPECT_FALSE(token.connectionLine->Enabled()) << "no line until ConnectTo";

    // ConnectTo takes the token's own position at the moment of the call as the first point and
    // its argument as the second, so the token must be in place before it is connected.
    token.gameObject().SetPosition({1, 2, 0});
    token.ConnectTo({3, 4, 0});
    EXPECT_TRUE(token.connectionLine->Enabled());
    EXPECT_EQ(token.connectionLine->positions, (std::vector<Engine::Vector3>{{1, 2, 0}, {3, 4, 0}}));
    token.gameObject().SetPosition({5, 5, 0});
    EXPECT_EQ(token.connectionLine->positions[0], (Engine::Vector3{1, 2, 0})) << "the points stay as given";

    // Deselecting is enough to hide the line as well; there is no separate call to disconnect.
    token.SetSelected(false);
    EXPECT_FALSE(token.IsSelected());
    EXPECT_FALSE(token.selectionSprite->Enabled());
    EXPECT_FALSE(token.connectionLine->Enabled());
}

TEST_F(TokenViews, BounceReportsItsDurationAndPlaysTheBounce) {
    TokenView& token = Take("Red");
    float duration = 0;
    token.Bounce(duration);
    EXPECT_EQ(duration, 0.5f);
    Frames(1);
    EXPECT_EQ(AnimatorOf(token).CurrentState(), "Bounce");
}

TEST_F(TokenViews, AFadedTokenIsBackInItsPoolAfterFadeDuration) {
    TokenView& token = Take("Red");
    token.FadeOut();
    EXPECT_TRUE(AnimatorOf(token).GetBool(TokenView::FadeOutHash));
    // Still in use at 0.48 s and gone one frame later: the two checks pin the moment of return to
    // a single frame.
    Seconds(0.48);
    EXPECT_TRUE(token.IsInUse());
    Frames(1);
    EXPECT_FALSE(token.IsInUse());
    EXPECT_FALSE(token.gameObject().ActiveSelf());
    EXPECT_EQ(token.gameObject().Parent(), nullptr);
}

TEST_F(TokenViews, AReusedTokenComesBackMaskedOpaqueUnselectedAndAtItsOwnSize) {
    TokenView& token = Take("Red");
    // Read before DisableMask raises it. If reuse did not restore this value, the order would
    // climb by one on each trip through the pool.
    const int order = token.sprite->sortingOrder;
    token.SetSelected(true);
    token.ConnectTo({1, 1, 0});
    token.SetHalfHidden(true);
    token.DisableMask();
    EXPECT_EQ(token.sprite->maskInteraction, Engine::SpriteMaskInteraction::None);
    EXPECT_EQ(token.selectionSprite->maskInteraction, Engine::SpriteMaskInteraction::None);
    EXPECT_EQ(token.sprite->sortingOrder, order + 1) << "drawn above the board on its way out";
    token.gameObject().SetLocalScale({0.3f, 0.3f, 0.3f});  // where a flight leaves it
    token.gameObject().FindChild("Root")->SetLocalScale({1.2f, 1.2f, 1});
    // Going back through the fade, not a plain Release, also leaves the animator's fade flag set,
    // which reuse has to clear.
    token.FadeOut();
    Seconds(0.5);
    ASSERT_FALSE(token.IsInUse());

    TokenView& again = Tokens::GetFromPool(*Kind("Red")->prefab->Root().GetComponent<TokenView>());  // Reuse, no SetUp
    // Without this the checks below could pass on a fresh view that never had anything to reset.
    ASSERT_EQ(&again, &token) << "the last one put back is handed out first";
    EXPECT_EQ(again.sprite->maskInteraction, Engine::SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(again.selectionSprite->maskInteraction, Engine::SpriteMaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(again.sprite->sortingOrder, order);
    EXPECT_FALSE(again.IsSelected());
    EXPECT_FALSE(again.selectionSprite->Enabled());
    EXPECT_FALSE(again.connectionLine->Enabled());
    EXPECT_EQ(again.sprite->color.a, 1);
    EXPECT_EQ(again.selectionSprite->color.a, 1);
    EXPECT_FALSE(AnimatorOf(again).GetBool(TokenView::FadeOutHash));
    EXPECT_EQ(again.gameObject().FindChild("Root")->LocalScale(), Engine::Vector3::One());
    EXPECT_EQ(again.gameObject().LocalScale(), Engine::Vector3::One());
    EXPECT_FALSE(again.IsOnBoard());
}

TEST_F(TokenViews, TheTokenPoolsAreForgottenAtTheEarliestLoadStage) {
    Take("Red");
    Take("Stone");
    // The pools are static, so the exact count holds only if none are left when the test begins.
    EXPECT_EQ(Tokens::PoolCount(), 2) << "one pool per template";
    // Both views are still in use, and their pools are dropped all the same.
    Engine::LoadHooks::Run(Engine::LoadStage::Earliest);
    EXPECT_EQ(Tokens::PoolCount(), 0);
}

}  // namespace
