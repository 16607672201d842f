// The battle's numbers and what they carry: the mana a hit brings, the kill's mana, life clamped
// at both ends, the trailing bar, the bars' direction by camp, zero maxima, the mana number's
// report, the expedition's ratios, the drops' rows and the heal that goes to the weakest, and the
// shipped silver particle over a fallen enemy.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "BloodEffect.h"
#include "EMParticleSystem.h"
#include "EMProgressTimer.h"
#include "TouchSprite.h"

using fighttest::FightFixture;
using fighttest::HeroFields;

namespace {

class NumbersTest : public FightFixture
{
protected:
    void SetUp() override
    {
        FightFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        AddImage("hero_life_box.png", 0, 0, 50, 40, 8);
        AddImage("hero_life_cell.png", 0, 200, 0, 40, 8);
        AddImage("hero_life_1.png", 200, 0, 0, 40, 8);
        AddImage("hero_life_2.png", 200, 0, 0, 40, 8);
        HeroFields fields;
        fields.blowMana = 100000;
        PutHeroRows({ fields });
        PutRotation();
    }

    static battletest::Fighter Strong(uint64_t id, uint32_t camp)
    {
        battletest::Fighter f = Make(id, camp);
        f.life = f.maxLife = 1000;
        f.maxMana = 100;
        return f;
    }

    // A hit or heal of change on the fighter, from attacker.
    static void Change(BattleHero* hero, int32_t change, uint64_t attacker = 0)
    {
        Layer()->ShowHpNumber(hero, BloodEffect::create(), hero->GetView()->getPosition(), change, attacker);
    }

    static ember::EMProgressTimer* Bar(BattleHero* hero, int tag)
    {
        ember::EMNode* box = hero->GetView()->getChildByTag(0);
        return box ? dynamic_cast<ember::EMProgressTimer*>(box->getChildByTag(tag)) : nullptr;
    }
};

TEST_F(NumbersTest, AHitBringsManaByItsShareOfLifeAtLeastOneAndAKillThreeHundredCapped)
{
    ASSERT_NE(nullptr, Begin({ Strong(1, 1), Strong(11, 2) }));
    BattleHero* own = Hero(1);
    BattleHero* enemy = Hero(11);
    struct Case
    {
        int32_t change;
        uint32_t mana;
        uint32_t life;
    };
    // 250 of 1000 with blow_mana 100000: 2.5, so 2; 50: 0.5, so 1; 0 still 1; a heal brings none
    // and stops at the maximum.
    const Case cases[] = { { -250, 2, 750 }, { -50, 3, 700 }, { 0, 4, 700 }, { 5000, 4, 1000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Change(enemy, c.change, 1);
        EXPECT_EQ(c.mana, enemy->GetMana());
        EXPECT_EQ(c.life, enemy->GetLife());
    }
    // The report received the life change (7) and the new mana (8).
    const std::vector<HeroReportEvent>& events = enemy->GetReportEvents();
    // The 0 hit's new mana (8) and change (7), then the heal's change alone.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(8, events[events.size() - 3].state);
    EXPECT_EQ(4, events[events.size() - 3].num);
    EXPECT_EQ(7, events[events.size() - 2].state);
    EXPECT_EQ(7, events.back().state);
    EXPECT_EQ(5000, events.back().num);
    // The killing blow: life 0, never below; the killer gains 300, capped at its 100.
    own->SetMana(40);
    Change(enemy, -99999, 1);
    EXPECT_EQ(0u, enemy->GetLife());
    EXPECT_EQ(100u, own->GetMana());
    EXPECT_EQ(8, own->GetReportEvents().back().state);
    EXPECT_EQ(100, own->GetReportEvents().back().num);
    // The life bar fell with it.
    ASSERT_NE(nullptr, Bar(enemy, 2));
    EXPECT_FLOAT_EQ(0.0f, Bar(enemy, 2)->getPercentage());
}

TEST_F(NumbersTest, ZeroMaximaGiveEmptyBarsAndRatiosAndAHitStillGainsOne)
{
    battletest::Fighter empty = Make(1, 1);
    empty.life = empty.maxLife = 0;
    empty.mana = empty.maxMana = 0;
    BattleHeroManager::GetInstance()->SetBattleType(3);
    ASSERT_NE(nullptr, Begin({ empty, Strong(2, 1), Strong(11, 2) }));
    ASSERT_NE(nullptr, Hero(1));
    ASSERT_NE(nullptr, Bar(Hero(1), 2));
    EXPECT_FLOAT_EQ(0.0f, Bar(Hero(1), 2)->getPercentage());
    EXPECT_FLOAT_EQ(0.0f, Bar(Hero(1), 1)->getPercentage());
    // The expedition's states: maximum mana 0 is ordinary, its ratio 0.
    Hero(2)->SetLife(500);
    Ticks(1);
    const std::vector<BattleLayer::ExpeditionState>& states = Layer()->GetOwnStates();
    ASSERT_EQ(2u, states.size());
    EXPECT_EQ(0u, states[0].lifeRatio);
    EXPECT_EQ(0u, states[0].manaRatio);
    EXPECT_EQ(5000u, states[1].lifeRatio);
    // A fighter of maximum life 0 (but with a row) gains the least from a hit.
    BattleHero* hero = Hero(2);
    BattleHeroInfo info = hero->GetInfo();
    info.SetWord(28, 0);
    const_cast<BattleHeroInfo&>(hero->GetInfo()) = info;
    hero->SetMana(10);
    Change(hero, -30);
    EXPECT_EQ(11u, hero->GetMana());
}

TEST_F(NumbersTest, TheManaNumberRecordsTheNewManaAndTheTrailingBarFollowsThenRests)
{
    ASSERT_NE(nullptr, Begin({ Strong(1, 1), Strong(11, 2) }));
    BattleHero* hero = Hero(1);
    hero->SetMana(90);
    Layer()->ShowMpNumber(hero, BloodEffect::create(), hero->GetView()->getPosition(), 25, 0);
    EXPECT_EQ(100u, hero->GetMana());
    EXPECT_EQ(8, hero->GetReportEvents().back().state);
    EXPECT_EQ(100, hero->GetReportEvents().back().num) << "the new mana, as the replay reads it";
    Layer()->ShowMpNumber(hero, BloodEffect::create(), hero->GetView()->getPosition(), -30, 0);
    EXPECT_EQ(70, hero->GetReportEvents().back().num);
    // 10 % off: the trailing bar drops 0.9 a frame, then rests 1.5 s at the life bar.
    Change(hero, -100);
    ASSERT_TRUE(Layer()->IsBarUpdaterRunning());
    EXPECT_TRUE(Hero(1)->IsTrailingBar());
    ember::EMProgressTimer* trailing = Bar(hero, 1);
    ASSERT_NE(nullptr, trailing);
    EXPECT_NEAR(99.1f, trailing->getPercentage(), 0.001f) << "one step at once";
    for (int i = 0; i < 11; ++i) {
        Layer()->UpdateLifeBars(0.1f);
    }
    EXPECT_FLOAT_EQ(90.0f, trailing->getPercentage());
    for (int i = 0; i < 13; ++i) {
        Layer()->UpdateLifeBars(0.1f);
    }
    EXPECT_TRUE(hero->IsTrailingBar()) << "still resting";
    Layer()->UpdateLifeBars(0.2f);
    EXPECT_FALSE(hero->IsTrailingBar());
    Layer()->UpdateLifeBars(0.1f);
    EXPECT_FALSE(Layer()->IsBarUpdaterRunning());
}

TEST_F(NumbersTest, CampOnesBarEmptiesLeftwardsAndCampTwosRightwards)
{
    struct Case
    {
        uint32_t camp;
        bool leftLit;
    };
    for (const Case& c : { Case{ 1, true }, Case{ 2, false } }) {
        SCOPED_TRACE(c.camp);
        ember::EMSprite* box = Layer()->CreateLifeBox(c.camp, 50, 100);
        ASSERT_NE(nullptr, box);
        box->setPosition(ember::EMCoord(200, 200));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        box->visit();
        glFinish();
        // Both bars at half: the life bar (red) over one half, the box (dark blue) on the other.
        const auto left = Pixel(190, 200);
        const auto right = Pixel(210, 200);
        EXPECT_EQ(c.leftLit ? 200 : 0, left[0]);
        EXPECT_EQ(c.leftLit ? 0 : 50, left[2]);
        EXPECT_EQ(c.leftLit ? 0 : 200, right[0]);
        EXPECT_EQ(c.leftLit ? 50 : 0, right[2]);
    }
}

TEST_F(NumbersTest, FiveDropsWrapDownwardsAndAHealDropGoesToTheWeakestTheLaterOnATie)
{
    Put("obj.xml", "<r><o obj_id=\"600\" type=\"6\" hero_exp=\"40\" tex=\"drop_heal.png\"/>"
                   "<o obj_id=\"601\" type=\"1\" tex=\"drop_box.png\"/></r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<GoodsConfig>()->LoadSync());
    PutFighters({ Strong(1, 1), Strong(2, 1), Strong(3, 1), Strong(11, 2), Strong(12, 2) });
    BattleInfoData* data = DynamicData::GetInstance()->GetData<BattleInfoData>();
    data->ClearDrops();
    data->SetEnemyDrops(11, { { 600, 1 }, { 601, 3 }, { 999, 2 }, { 600, 1 } });
    ASSERT_NE(nullptr, OpenBattle());
    Post("on_enter_map");
    Frame(0);
    Hold();
    BattleLayer* layer = Layer();
    // On the stage, so that the drops' actions run.
    layer->onEnter();
    const float right = layer->GetRightEdge();
    const ember::EMCoord start(right - 250.0f, 100.0f);
    Hero(11)->GetView()->setPosition(start);
    Hero(11)->SetLife(0);
    Ticks(1);
    ASSERT_EQ(3u, layer->GetAwardChests().size());
    ASSERT_EQ(2u, layer->GetHealDrops().size());
    EXPECT_EQ(40, layer->GetHealDrops()[0]->getTag());
    // The jumps end 60 apart in a row; past the right edge a drop starts the next row 50 down.
    for (int i = 0; i < 10; ++i) {
        Frame(0.1f);
    }
    std::vector<ember::EMCoord> ends = { layer->GetHealDrops()[0]->getPosition() };
    for (ember::EMNode* chest : layer->GetAwardChests()) {
        ends.push_back(chest->getPosition());
    }
    ends.push_back(layer->GetHealDrops()[1]->getPosition());
    // x + 100 + 60 (j + 1) beyond the edge wraps: with the enemy 250 in, two fit in a row.
    const float dxs[] = { 160, 220, 100, 160, 220 };
    const float dys[] = { -25, -25, -75, -75, -75 };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(start.x + dxs[i], ends[i].x, 0.01f);
        EXPECT_NEAR(start.y + dys[i], ends[i].y, 0.01f);
    }
    // The weakest own fighter takes the heal; of two equally weak, the later.
    Hero(1)->SetLife(500);
    Hero(2)->SetLife(300);
    Hero(3)->SetLife(300);
    EXPECT_EQ(Hero(3), layer->ChooseHealTarget());
    CTargetedTouchSprite* drop = static_cast<CTargetedTouchSprite*>(layer->GetHealDrops()[0]);
    layer->GetDropSelector()->OnCollectDrop(drop);
    EXPECT_EQ(340u, Hero(3)->GetLife());
    EXPECT_EQ(300u, Hero(2)->GetLife());
    EXPECT_EQ(1u, layer->GetHealDrops().size());
    // A chest opens: its icon rises and the counter takes it.
    ember::EMNode* container = layer->GetAwardChests()[0];
    CTargetedTouchSprite* chest = nullptr;
    for (unsigned i = 0; i < container->getChildrenCount(); ++i) {
        if (auto* c = dynamic_cast<CTargetedTouchSprite*>(container->getChildren()->objectAtIndex(i))) {
            chest = c;
        }
    }
    ASSERT_NE(nullptr, chest);
    layer->GetDropSelector()->OnOpenDrop(chest);
    EXPECT_FALSE(chest->IsTouchEnabled());
    for (int i = 0; i < 12; ++i) {
        Frame(0.1f);
    }
    EXPECT_EQ(2u, layer->GetAwardChests().size());
    layer->onExit();
}

TEST_F(NumbersTest, TheShippedSilverParticleRisesOverAFallenEnemyWithItsFlake)
{
    Put("battle_silver_particle.plist", commontest::ReadResource("particle/battle_silver_particle.plist"));
    AddImage("battle_silver_flake.png", 200, 206, 214, 16, 16);
    ASSERT_NE(nullptr, Begin({ Strong(1, 1), Strong(11, 2) }));
    BattleLayer* layer = Layer();
    const ember::EMCoord at(500, 300);
    layer->SpawnSilverParticle(at);
    ember::EMParticleSystem* silver = nullptr;
    ember::EMArray* children = layer->getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        if (auto* p = dynamic_cast<ember::EMParticleSystem*>(children->objectAtIndex(i))) {
            silver = p;
        }
    }
    ASSERT_NE(nullptr, silver) << "the file is shipped and reads";
    EXPECT_NE(nullptr, silver->getTexture());
    EXPECT_EQ(9999, silver->getZOrder());
    EXPECT_FLOAT_EQ(380.0f, silver->getPositionY());
    EXPECT_FALSE(silver->isBlendAdditive());
}

} // namespace
