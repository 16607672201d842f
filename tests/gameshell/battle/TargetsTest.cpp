// Whom a skill affects: by target type among the wave's fighters, on x only, reach included; the
// lowest life ratio and the nearest (against whole distances) keep the later of equals; a random
// pick reseeded by the second or not; a candidate without a view empties the choice.
#include <gtest/gtest.h>

#include "BattleFixture.h"

using fighttest::FightFixture;

namespace {

struct Viewless : BattleHero
{
    explicit Viewless(const BattleHeroInfo& info) : BattleHero(info) { SetView(nullptr); }
};

class TargetsTest : public FightFixture
{
protected:
    void SetUp() override
    {
        FightFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutHeroRows({ fighttest::HeroFields() });
        PutRotation();
        // Actor 1 at x 100; allies 2 (90 %) and 3 (dead); enemies 4 at 10.9, 5 at 10.4, 6 at 150,
        // 7 at 160 (beyond the reach of 150), 8 at exactly 10.0 beyond y 500.
        ASSERT_NE(nullptr, Begin({ Make(1, 1), Make(2, 1), Make(3, 1), Make(4, 2), Make(5, 2), Make(6, 2), Make(7, 2),
                                   Make(8, 2) }));
        const float xs[] = { 100, 130, 100, 110.9f, 89.6f, 250, 260, 110 };
        for (uint64_t id = 1; id <= 8; ++id) {
            Hero(id)->GetView()->setPosition(ember::EMCoord(xs[id - 1], id == 8 ? 500.0f : 300.0f));
        }
        Hero(2)->SetLife(90);
        Hero(3)->SetLife(0);
        Hero(4)->SetLife(50);
        Hero(5)->SetLife(50);
        Hero(6)->SetLife(80);
        Hero(8)->SetLife(60);
    }

    std::vector<uint64_t> Ids(int type, uint32_t reach, const std::vector<BattleHero*>& among)
    {
        std::vector<uint64_t> ids;
        for (BattleHero* h : BattleHeroManager::GetInstance()->SelectTargets(Hero(1), among, 3, type, reach)) {
            ids.push_back(h->GetDbId());
        }
        return ids;
    }
};

TEST_F(TargetsTest, EveryTargetTypeAsATable)
{
    const std::vector<BattleHero*>& all = Layer()->GetHeroes();
    const std::vector<BattleHero*> firstTwoEnemies = { Hero(4), Hero(5) };
    const std::vector<BattleHero*> withExact = { Hero(4), Hero(5), Hero(8) };
    struct Case
    {
        const char* name;
        int type;
        uint32_t reach;
        std::vector<BattleHero*> among;
        std::vector<uint64_t> ids;
    };
    const Case cases[] = {
        { "lowest ratio, the later of equals", 101, 150, all, { 5 } },
        { "the enemy at the reach qualifies", 104, 150, all, { 4, 5, 6, 8 } },
        { "10.9 then 10.4 keeps the first", 102, 150, firstTwoEnemies, { 4 } },
        { "a later 10.0 replaces it, y never counts", 102, 150, withExact, { 8 } },
        { "allies alive, the actor included", 204, 150, all, { 1, 2 } },
        { "the lowest ally", 201, 150, all, { 2 } },
        { "the nearest ally is the actor", 202, 150, all, { 1 } },
        { "self", 205, 0, all, { 1 } },
        { "self among none", 205, 0, {}, { 1 } },
        { "nobody among none", 104, 150, {}, {} },
        { "an unknown type", 301, 150, all, {} },
        { "reach 0 keeps only the actor", 204, 0, all, { 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ids, Ids(c.type, c.reach, c.among));
    }
    // One candidate without a view empties every type's choice.
    Viewless* blind = new Viewless(battletest::Record(Make(20, 2)));
    std::vector<BattleHero*> withBlind = all;
    withBlind.push_back(blind);
    for (int type : { 101, 102, 103, 104, 201, 205 }) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(Ids(type, 150, withBlind).empty());
    }
    blind->release();
}

TEST_F(TargetsTest, TheRandomPickReseedsByTheSecondForEnemiesOnly)
{
    const std::vector<BattleHero*>& all = Layer()->GetHeroes();
    const std::vector<uint64_t> first = Ids(103, 150, all);
    ASSERT_EQ(1u, first.size());
    for (int i = 0; i < 5; ++i) {
        GameRandom::Next();
        EXPECT_EQ(first, Ids(103, 150, all)) << "the same second, the same pick";
    }
    // 203 draws on without a reseed: from a known seed it takes the generator's next number.
    GameRandom::Seed(99);
    const uint32_t next = GameRandom::Next();
    GameRandom::Seed(99);
    const std::vector<uint64_t> ally = Ids(203, 150, all);
    ASSERT_EQ(1u, ally.size());
    EXPECT_EQ((std::vector<uint64_t>{ next % 2 == 0 ? 1u : 2u }), ally);
    // A dead actor still chooses, but not itself.
    Hero(1)->SetLife(0);
    EXPECT_TRUE(Ids(205, 0, all).empty());
    EXPECT_EQ((std::vector<uint64_t>{ 2 }), Ids(204, 150, all));
}

} // namespace
