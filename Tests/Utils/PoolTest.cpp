#include "Scripts/Utils/Pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Scripts/Utils/CustomPool.h"

using namespace Engine;
using Quenlow::Utils::CustomPool;
using Quenlow::Utils::IPooled;
using Quenlow::Utils::Pool;

namespace {

int madeCount = 0;  // copies made by any pool in this test; reset by the fixture

// What an item saw of itself when a pool called it.
struct Seen {
    bool active = false;
    bool inUse = false;
    bool atRoot = false;
    int prefabId = 0;
};

// A token view stand-in that counts what the pool does to it.
class TokenStub : public Component, public IPooled {
public:
    int PrefabId() const override { return prefabId; }
    void SetPrefabId(int id) override { prefabId = id; }
    bool IsInUse() const override { return inUse; }
    void SetInUse(bool value) override { inUse = value; }

    void Init() override {
        ++inits;
        serial = ++madeCount;
        atInit = Look();
    }
    void Reuse() override {
        ++reuses;
        atReuse = Look();
    }
    void OnCleanUp() override {
        ++cleanUps;
        atCleanUp = Look();
    }
    // Overrides Component::OnDestroy and IPooled::OnDestroy at once: both callers land here.
    void OnDestroy() override { destroyedBy.push_back(gameObject().IsDestroyed() ? "engine" : "pool"); }

    int prefabId = 0;
    bool inUse = false;
    int serial = 0;  // 1 for the first copy made, 2 for the next...
    int inits = 0, reuses = 0, cleanUps = 0;
    Seen atInit, atReuse, atCleanUp;
    std::vector<std::string> destroyedBy;

private:
    Seen Look() const { return {gameObject().ActiveSelf(), inUse, gameObject().Parent() == nullptr, prefabId}; }
};

using Tokens = Pool<TokenStub>;

class PoolTest : public ::testing::Test {
protected:
    PoolTest() {
        Tokens::Dispose();
        madeCount = 0;
    }
    ~PoolTest() override { Tokens::Dispose(); }

    // A template for token views, as the board's prefab would be.
    TokenStub& MakeTemplate(const char* name = "Token") {
        templates.push_back(GameObject::CreateTemplate(name));
        return templates.back()->AddComponent<TokenStub>();
    }
    static CustomPool<TokenStub>& PoolOf(const TokenStub& prefab) {
        CustomPool<TokenStub>* pool = Tokens::Find(prefab.GetInstanceID());
        EXPECT_NE(pool, nullptr);
        return *pool;
    }
    std::vector<TokenStub*> Copies() const {
        std::vector<TokenStub*> copies;
        for (int i = 0; i < world.RootCount(); ++i)
            if (auto* token = world.Root(i).GetComponent<TokenStub>()) copies.push_back(token);
        return copies;
    }

    World world;
    std::vector<std::unique_ptr<GameObject>> templates;
};

TEST_F(PoolTest, FirstGetMakesTenCopiesAndHandsOutTheLastMade) {
    TokenStub& prefab = MakeTemplate();
    TokenStub& item = Tokens::GetFromPool(prefab);

    EXPECT_EQ(madeCount, 10);
    EXPECT_EQ(item.serial, 10);
    EXPECT_EQ(PoolOf(prefab).AllCount(), 10);
    EXPECT_EQ(PoolOf(prefab).InactiveCount(), 9);

    const auto copies = Copies();
    ASSERT_EQ(copies.size(), 10u);
    for (TokenStub* copy : copies) {
        SCOPED_TRACE(copy->serial);
        EXPECT_NE(copy, &prefab);
        EXPECT_EQ(copy->PrefabId(), prefab.GetInstanceID());
        EXPECT_EQ(copy->inits, 1);
        EXPECT_EQ(copy->atInit.prefabId, prefab.GetInstanceID()) << "PrefabId is set before Init";
        const bool handedOut = copy == &item;
        EXPECT_EQ(copy->IsInUse(), handedOut);
        EXPECT_EQ(copy->gameObject().ActiveSelf(), handedOut);
        EXPECT_EQ(copy->reuses, handedOut ? 1 : 0);
        EXPECT_EQ(copy->cleanUps, 0);
    }
    // The template itself is only read.
    EXPECT_EQ(prefab.inits, 0);
    EXPECT_EQ(prefab.PrefabId(), 0);
    EXPECT_TRUE(prefab.gameObject().ActiveSelf());
}

TEST_F(PoolTest, GetsPastTheWaitingCopiesMakeNewOnesTopOfTheStackFirst) {
    TokenStub& prefab = MakeTemplate();
    std::vector<int> serials;
    std::set<TokenStub*> distinct;
    for (int i = 0; i < 11; ++i) {
        TokenStub& item = Tokens::GetFromPool(prefab);
        serials.push_back(item.serial);
        distinct.insert(&item);
    }
    EXPECT_EQ(serials, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 11}));
    EXPECT_EQ(distinct.size(), 11u);
    EXPECT_EQ(PoolOf(prefab).AllCount(), 11);
    EXPECT_EQ(PoolOf(prefab).InactiveCount(), 0);
}

// Once per crossing of the limit, not once per item made past it: a huge board would otherwise
// write the line tens of thousands of times.
TEST_F(PoolTest, PastAThousandItemsThePoolComplainsOnceAndStillHandsOutEveryNewOne) {
    TokenStub& prefab = MakeTemplate();
    LogCapture capture;
    for (int i = 0; i < Tokens::MaxSize; ++i) Tokens::GetFromPool(prefab);
    EXPECT_EQ(PoolOf(prefab).AllCount(), 1000);
    EXPECT_TRUE(capture.Texts(LogLevel::Error).empty());

    TokenStub& over = Tokens::GetFromPool(prefab);
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{"Pool is full"});
    EXPECT_EQ(over.serial, 1001);
    EXPECT_TRUE(over.IsInUse());
    EXPECT_TRUE(over.gameObject().ActiveSelf());

    for (int i = 0; i < 3000; ++i) {
        TokenStub& item = Tokens::GetFromPool(prefab);
        ASSERT_TRUE(item.IsInUse());
        ASSERT_EQ(item.serial, 1002 + i);
    }
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{"Pool is full"});
    EXPECT_EQ(PoolOf(prefab).AllCount(), 4001);

    // Handing out a waiting item makes nothing, so it does not complain.
    Tokens::Release(over);
    EXPECT_EQ(&Tokens::GetFromPool(prefab), &over);
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
}

// Below the limit again, the pool complains again when it next reaches it: after the scene took
// every item, and after DisposeAll.
TEST_F(PoolTest, APoolThatFallsBelowItsLimitComplainsAgainAtTheNextCrossing) {
    TokenStub& prefab = MakeTemplate();
    LogCapture capture;
    for (int i = 0; i <= Tokens::MaxSize; ++i) Tokens::GetFromPool(prefab);
    ASSERT_EQ(capture.Texts(LogLevel::Error).size(), 1u);

    world.LoadScene("Level2");
    world.Step(0.02);
    for (int i = 0; i < Tokens::MaxSize; ++i) ASSERT_TRUE(Tokens::GetFromPool(prefab).IsAlive());
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(PoolOf(prefab).AllCount(), 1000);
    Tokens::GetFromPool(prefab);
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 2u);

    PoolOf(prefab).DisposeAll();
    for (int i = 0; i < Tokens::MaxSize; ++i) Tokens::GetFromPool(prefab);
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 2u);
    Tokens::GetFromPool(prefab);
    EXPECT_EQ(capture.Texts(LogLevel::Error), (std::vector<std::string>(3, "Pool is full")));
}

TEST_F(PoolTest, ReleaseAllReleasesOnlyWhatIsStillInUseLastMadeOnTop) {
    TokenStub& prefab = MakeTemplate();
    TokenStub& a = Tokens::GetFromPool(prefab);  // serial 10
    TokenStub& b = Tokens::GetFromPool(prefab);  // 9
    TokenStub& c = Tokens::GetFromPool(prefab);  // 8
    TokenStub& d = Tokens::GetFromPool(prefab);  // 7
    Tokens::Release(b);

    Tokens::ReleaseAll();
    for (TokenStub* item : {&a, &b, &c, &d}) {
        SCOPED_TRACE(item->serial);
        EXPECT_EQ(item->cleanUps, 1);
        EXPECT_FALSE(item->IsInUse());
    }
    for (TokenStub* copy : Copies()) {
        if (copy->serial <= 6) {
            EXPECT_EQ(copy->cleanUps, 0) << "a waiting item is left alone";
        }
    }
    EXPECT_EQ(PoolOf(prefab).InactiveCount(), 10);

    Tokens::ReleaseAll();
    for (TokenStub* copy : Copies()) EXPECT_LE(copy->cleanUps, 1);
    EXPECT_EQ(PoolOf(prefab).InactiveCount(), 10) << "nothing is pushed twice";

    // Released in making order (7, 8, 10) on top of the one released by hand (9).
    std::vector<int> next;
    for (int i = 0; i < 5; ++i) next.push_back(Tokens::GetFromPool(prefab).serial);
    EXPECT_EQ(next, (std::vector<int>{10, 8, 7, 9, 6}));
}

TEST_F(PoolTest, EachRoundTripIsOneCleanUpAndOneReuseAndInitOnlyOnce) {
    TokenStub& prefab = MakeTemplate();
    TokenStub& item = Tokens::GetFromPool(prefab);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        Tokens::Release(item);
        EXPECT_EQ(item.cleanUps, round);
        ASSERT_EQ(&Tokens::GetFromPool(prefab), &item) << "the last one released is handed out first";
        EXPECT_EQ(item.reuses, round + 1);
        EXPECT_EQ(item.inits, 1);
    }
    EXPECT_EQ(madeCount, 10);
}

TEST_F(PoolTest, HandingOutAndReturningFollowTheItemsStates) {
    TokenStub& prefab = MakeTemplate();
    GameObject& board = GameObject::Create("Board");
    TokenStub& item = Tokens::GetFromPool(prefab);

    // Reuse runs on an active object that is not yet marked in use.
    EXPECT_TRUE(item.atReuse.active);
    EXPECT_FALSE(item.atReuse.inUse);

    item.gameObject().SetParent(&board);
    Tokens::Release(item);
    // OnCleanUp runs at the root, no longer in use, before the object is switched off.
    EXPECT_TRUE(item.atCleanUp.atRoot);
    EXPECT_FALSE(item.atCleanUp.inUse);
    EXPECT_TRUE(item.atCleanUp.active);

    EXPECT_EQ(item.gameObject().Parent(), nullptr);
    EXPECT_EQ(board.ChildCount(), 0);
    EXPECT_FALSE(item.gameObject().ActiveSelf());
    EXPECT_FALSE(item.IsInUse());

    // ReleaseAll brings parented items back to the root as well.
    TokenStub& again = Tokens::GetFromPool(prefab);
    again.gameObject().SetParent(&board);
    Tokens::ReleaseAll();
    EXPECT_EQ(again.gameObject().Parent(), nullptr);
    EXPECT_FALSE(again.gameObject().ActiveSelf());
}

TEST_F(PoolTest, TwoTemplatesOfOneTypeHaveTheirOwnPools) {
    TokenStub& red = MakeTemplate("Red");
    TokenStub& blue = MakeTemplate("Blue");
    TokenStub& r = Tokens::GetFromPool(red);
    TokenStub& b = Tokens::GetFromPool(blue);
    EXPECT_EQ(Tokens::PoolCount(), 2);
    EXPECT_EQ(madeCount, 20);
    EXPECT_EQ(r.PrefabId(), red.GetInstanceID());
    EXPECT_EQ(b.PrefabId(), blue.GetInstanceID());
    EXPECT_EQ(r.gameObject().Name(), "Red");

    Tokens::Release(r);
    EXPECT_EQ(PoolOf(red).InactiveCount(), 10);
    EXPECT_EQ(PoolOf(blue).InactiveCount(), 9);
    EXPECT_EQ(Tokens::GetFromPool(blue).PrefabId(), blue.GetInstanceID());
    EXPECT_EQ(&Tokens::GetFromPool(red), &r);

    // Releasing one template's items leaves the other's alone.
    Tokens::ReleaseAll(blue);
    EXPECT_TRUE(r.IsInUse());
    EXPECT_FALSE(b.IsInUse());
    EXPECT_EQ(PoolOf(blue).InactiveCount(), 10);
}

TEST_F(PoolTest, ATemplateWithoutAPoolIsIgnored) {
    TokenStub& prefab = MakeTemplate();
    Tokens::ReleaseAll(prefab);
    Tokens::ReleaseAll();
    EXPECT_EQ(Tokens::PoolCount(), 0);
    EXPECT_EQ(madeCount, 0);
}

TEST_F(PoolTest, AfterDisposeOldItemsStayAsTheyAreAndANewPoolIsMade) {
    TokenStub& prefab = MakeTemplate();
    TokenStub& old = Tokens::GetFromPool(prefab);
    Tokens::Dispose();
    EXPECT_EQ(Tokens::PoolCount(), 0);

    Tokens::Release(old);
    EXPECT_TRUE(old.IsInUse());
    EXPECT_TRUE(old.gameObject().ActiveSelf());
    EXPECT_EQ(old.cleanUps, 0);

    TokenStub& fresh = Tokens::GetFromPool(prefab);
    EXPECT_EQ(fresh.serial, 20);
    EXPECT_EQ(PoolOf(prefab).AllCount(), 10);
    EXPECT_EQ(world.RootCount(), 20) << "the forgotten copies are not destroyed";
    Tokens::ReleaseAll();
    EXPECT_TRUE(old.IsInUse()) << "the new pool does not know the old items";
}

TEST_F(PoolTest, DisposeAllDestroysEveryItemAndThePoolGoesOn) {
    TokenStub& prefab = MakeTemplate();
    std::vector<Handle<TokenStub>> items;
    for (int i = 0; i < 3; ++i) Tokens::GetFromPool(prefab);
    for (TokenStub* copy : Copies()) items.emplace_back(copy);
    ASSERT_EQ(items.size(), 10u);

    PoolOf(prefab).DisposeAll();
    for (const auto& item : items) EXPECT_FALSE(item) << "in use or waiting, every object is destroyed";
    EXPECT_EQ(PoolOf(prefab).AllCount(), 0);
    EXPECT_EQ(PoolOf(prefab).InactiveCount(), 0);

    world.Step(0.02);  // frees the objects
    EXPECT_EQ(world.RootCount(), 0);
    TokenStub& next = Tokens::GetFromPool(prefab);
    EXPECT_EQ(next.serial, 11);
    EXPECT_EQ(PoolOf(prefab).AllCount(), 1);
}

// The item's one OnDestroy answers both the pool and the engine: the pool calls it while the
// object still stands, then the engine calls it again as the object goes, since it had woken.
TEST_F(PoolTest, OneOnDestroyServesThePoolAndTheEngine) {
    TokenStub& prefab = MakeTemplate();
    Tokens::GetFromPool(prefab);
    const std::vector<TokenStub*> copies = Copies();
    ASSERT_EQ(copies.size(), 10u);
    PoolOf(prefab).DisposeAll();
    for (TokenStub* copy : copies) EXPECT_EQ(copy->destroyedBy, (std::vector<std::string>{"pool", "engine"}));

    // Destroyed by anyone else, only the engine calls it.
    TokenStub& other = Tokens::GetFromPool(prefab);
    GameObject::Destroy(other.gameObject());
    EXPECT_EQ(other.destroyedBy, std::vector<std::string>{"engine"});
}

// A scene change (or anyone) may destroy pooled objects; the pool must never hand those out.
TEST_F(PoolTest, ItemsTheSceneTookAreNeverHandedOutAgain) {
    TokenStub& prefab = MakeTemplate();
    TokenStub& first = Tokens::GetFromPool(prefab);
    first.gameObject().SetParent(&GameObject::Create("Board"));
    world.LoadScene("Level2");
    world.Step(0.02);  // the old copies are freed here

    Tokens::ReleaseAll();  // nothing alive to release
    TokenStub& item = Tokens::GetFromPool(prefab);
    EXPECT_TRUE(item.IsAlive());
    EXPECT_EQ(item.serial, 11) << "a fresh copy stands in for the ones the scene took";
    EXPECT_TRUE(item.IsInUse());
    EXPECT_EQ(PoolOf(prefab).InactiveCount(), 0);

    Tokens::ReleaseAll();
    EXPECT_FALSE(item.IsInUse());
    EXPECT_EQ(PoolOf(prefab).InactiveCount(), 1);
}

TEST_F(PoolTest, AWaitingItemDestroyedByOthersIsSkipped) {
    TokenStub& prefab = MakeTemplate();
    Tokens::GetFromPool(prefab);  // 10; 9 is now on top
    for (TokenStub* copy : Copies())
        if (copy->serial == 9) GameObject::Destroy(copy->gameObject());
    world.Step(0.02);
    EXPECT_EQ(Tokens::GetFromPool(prefab).serial, 8);
}

TEST_F(PoolTest, GoneItemsDoNotCountTowardsAFullPool) {
    TokenStub& prefab = MakeTemplate();
    Tokens::GetFromPool(prefab);
    world.LoadScene("Level2");
    world.Step(0.02);

    LogCapture capture;
    for (int i = 0; i < Tokens::MaxSize; ++i) ASSERT_TRUE(Tokens::GetFromPool(prefab).IsAlive());
    EXPECT_TRUE(capture.Texts(LogLevel::Error).empty());
    EXPECT_EQ(PoolOf(prefab).AllCount(), 1000);
    Tokens::GetFromPool(prefab);
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{"Pool is full"});

    PoolOf(prefab).DisposeAll();
    EXPECT_EQ(world.RootCount(), 1001);  // destroyed now, freed at the end of the frame
    world.Step(0.02);
    EXPECT_EQ(world.RootCount(), 0);
}

TEST_F(PoolTest, AnInactiveTemplateMakesItemsThatWakeWhenFirstHandedOut) {
    TokenStub& prefab = MakeTemplate();
    prefab.gameObject().SetActive(false);
    TokenStub& item = Tokens::GetFromPool(prefab);
    EXPECT_TRUE(item.gameObject().ActiveSelf());
    EXPECT_TRUE(item.IsActiveAndEnabled());
    const std::vector<TokenStub*> copies = Copies();
    ASSERT_EQ(copies.size(), 10u);
    PoolOf(prefab).DisposeAll();
    // The waiting copies never woke, so the engine has nothing to tell them.
    for (TokenStub* copy : copies) {
        SCOPED_TRACE(copy->serial);
        const std::vector<std::string> expected =
            copy == &item ? std::vector<std::string>{"pool", "engine"} : std::vector<std::string>{"pool"};
        EXPECT_EQ(copy->destroyedBy, expected);
    }
}

// Reserving ahead (the board does it when a level is built) changes which items exist, not the
// order of play: the items that waited come out as before, and each reserved item comes out where
// Get would have made one, first made first.
TEST_F(PoolTest, ReservedItemsComeOutWhereGetWouldHaveMadeNewOnes) {
    TokenStub& plain = MakeTemplate("Plain");
    TokenStub& reserved = MakeTemplate("Reserved");
    // The same play on both: hand out twelve, return two, hand out four more.
    auto play = [](TokenStub& prefab) {
        std::vector<TokenStub*> out;
        for (int i = 0; i < 12; ++i) out.push_back(&Tokens::GetFromPool(prefab));
        Tokens::Release(*out[11]);
        Tokens::Release(*out[3]);
        for (int i = 0; i < 4; ++i) out.push_back(&Tokens::GetFromPool(prefab));
        return out;
    };
    const std::vector<TokenStub*> before = play(plain);
    const int madeBefore = madeCount;

    Tokens::Reserve(reserved, 14);
    EXPECT_EQ(madeCount - madeBefore, 14);
    EXPECT_EQ(PoolOf(reserved).InactiveCount(), 14);
    const std::vector<TokenStub*> after = play(reserved);
    EXPECT_EQ(madeCount - madeBefore, 14) << "play made nothing past the reserve";

    // Serials count from each pool's first item: the same positions hold the same items.
    auto order = [](const std::vector<TokenStub*>& items) {
        std::vector<int> serials;
        for (const TokenStub* item : items) serials.push_back(item->serial - items[9]->serial + 1);
        return serials;
    };
    EXPECT_EQ(order(before), order(after));
    for (const TokenStub* item : after) {
        EXPECT_EQ(item->inits, 1);
        EXPECT_TRUE(item->IsInUse());
    }
}

TEST_F(PoolTest, ReservingStopsAtMaxSizeWithoutComplaintAndNeverShrinks) {
    TokenStub& prefab = MakeTemplate();
    LogCapture capture;
    Tokens::GetFromPool(prefab);
    Tokens::Reserve(prefab, 5);
    EXPECT_EQ(PoolOf(prefab).AllCount(), 10) << "a pool already holding more makes nothing";
    EXPECT_EQ(PoolOf(prefab).InactiveCount(), 9);

    Tokens::Reserve(prefab, Tokens::MaxSize + 50);
    EXPECT_EQ(PoolOf(prefab).AllCount(), Tokens::MaxSize);
    EXPECT_EQ(PoolOf(prefab).InactiveCount(), Tokens::MaxSize - 1);
    EXPECT_TRUE(capture.Texts(LogLevel::Error).empty());
    for (const TokenStub* copy : Copies()) {
        if (copy->IsInUse()) continue;
        ASSERT_FALSE(copy->gameObject().ActiveSelf());
        ASSERT_EQ(copy->reuses, 0);
    }
}

// The pool itself, with handlers of the test's own: which handler runs when, and on what.
TEST(CustomPoolTest, RunsEachHandlerAtItsOwnStep) {
    World world;
    std::vector<std::string> journal;
    auto name = [](const TokenStub& t) { return std::to_string(t.serial); };
    int made = 0;
    CustomPool<TokenStub> pool(
        [&]() -> TokenStub& {
            auto& token = GameObject::Create("Token").AddComponent<TokenStub>();
            token.serial = ++made;
            journal.push_back("create " + name(token));
            return token;
        },
        [&](TokenStub& t) {
            t.SetInUse(true);
            journal.push_back("get " + name(t));
        },
        [&](TokenStub& t) {
            t.SetInUse(false);
            journal.push_back("clean " + name(t));
        },
        [&](TokenStub& t) { journal.push_back("destroy " + name(t)); }, 2, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"create 1", "create 2"}));
    EXPECT_EQ(pool.MaxSize(), 3);

    journal.clear();
    TokenStub& two = pool.Get();
    TokenStub& one = pool.Get();
    TokenStub& three = pool.Get();
    pool.Release(one);
    EXPECT_EQ(journal, (std::vector<std::string>{"get 2", "get 1", "create 3", "get 3", "clean 1"}));
    EXPECT_EQ(two.serial, 2);
    EXPECT_EQ(three.serial, 3);

    journal.clear();
    pool.ReleaseAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"clean 2", "clean 3"}));

    journal.clear();
    pool.Get();  // 3, from the top
    pool.DisposeAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"get 3", "destroy 1", "destroy 2", "destroy 3"}));
    EXPECT_EQ(pool.AllCount(), 0);
    EXPECT_EQ(pool.InactiveCount(), 0);
    EXPECT_EQ(world.RootCount(), 3) << "destroying is the handler's business";

    journal.clear();
    pool.Get();
    EXPECT_EQ(journal, (std::vector<std::string>{"create 4", "get 4"}));
}

}  // namespace
