// The texts that float over the fighters: the placement rule that keeps them apart (a table of
// boxes), a quick run of hits on one fighter read as a column with its plates under it, at most six
// at once and all gone after their flight, two fighters' texts at one spot apart too, and skill
// names shown only while the layer's show-skill-name switch is on, one a fighter; the last wave's
// chests flying to the chest counter at the win.
#include <gtest/gtest.h>

#include <algorithm>

#include "BattleFixture.h"
#include "BWUIRichLabel.h"
#include "BloodEffect.h"
#include "FloatingTexts.h"
#include "SkillConfig.h"

using ember::EMBounds;
using fighttest::FightFixture;
using fighttest::HeroFields;

namespace {

bool Meet(const EMBounds& a, const EMBounds& b, float gap)
{
    const float w = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) - std::max(a.origin.x, b.origin.x);
    const float h = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) - std::max(a.origin.y, b.origin.y);
    return w > 0 && h > -gap + 0.001f;
}

TEST(FloatingTextsRule, EachTextRisesClearOfTheOnesBelowIt)
{
    struct Case
    {
        const char* what;
        std::vector<EMBounds> boxes;
        std::vector<float> lifts;
    };
    const float g = FloatingTexts::kGap;
    const Case cases[] = {
        { "one text stays", { { 0, 0, 40, 20 } }, { 0 } },
        { "one above the other with room", { { 0, 0, 40, 20 }, { 0, 30, 40, 20 } }, { 0, 0 } },
        { "side by side", { { 0, 0, 40, 20 }, { 40, 5, 40, 20 } }, { 0, 0 } },
        { "at one spot the newer stays, the older rises", { { 0, 0, 40, 20 }, { 0, 0, 40, 20 } }, { 20 + g, 0 } },
        { "a column of three", { { 0, 0, 40, 20 }, { 0, 10, 40, 20 }, { 5, 12, 40, 20 } },
          { 0, 10 + g, 2 * (20 + g) - 12 } },
        { "a name over a rising number", { { 0, 100, 60, 24 }, { 10, 90, 40, 17 } }, { 7 + g, 0 } },
        { "a lifted text lifts the one it then meets", { { 0, 0, 40, 20 }, { 0, 5, 40, 20 }, { 0, 45, 40, 10 } },
          { 0, 15 + g, 1 + g } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> lifts = FloatingTexts::Lifts(c.boxes);
        ASSERT_EQ(c.lifts.size(), lifts.size());
        for (size_t i = 0; i < lifts.size(); ++i) {
            EXPECT_FLOAT_EQ(c.lifts[i], lifts[i]) << i;
        }
        // Whatever the case, no two lifted boxes meet, and none goes down.
        for (size_t i = 0; i < lifts.size(); ++i) {
            EXPECT_GE(lifts[i], 0.0f);
            for (size_t j = i + 1; j < lifts.size(); ++j) {
                EMBounds a = c.boxes[i];
                EMBounds b = c.boxes[j];
                a.origin.y += lifts[i];
                b.origin.y += lifts[j];
                EXPECT_FALSE(Meet(a, b, g)) << i << " and " << j;
            }
        }
    }
}

class FloatingTextsTest : public FightFixture
{
protected:
    void SetUp() override
    {
        FightFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const char* name : { "hero_life_box.png", "hero_life_cell.png", "hero_life_1.png", "hero_life_2.png" }) {
            AddImage(name, 40, 40, 40, 40, 8);
        }
        // The three picture fonts: 13 cells of 24 x 34 from '-' (and 12 from '+').
        AddImage("fire_number.png", 250, 60, 40, 24 * 13, 34);
        AddImage("fire_number_green.png", 90, 240, 90, 24 * 15, 34);
        AddImage("battle_text_backing.png", 14, 10, 8, 16, 16);
        PutHeroRows({ HeroFields() });
        PutRotation();
    }

    static battletest::Fighter Strong(uint64_t id, uint32_t camp)
    {
        battletest::Fighter f = Make(id, camp);
        f.life = f.maxLife = 5000;
        f.maxMana = 1000;
        return f;
    }

    // The boxes of the fighter's live texts, oldest first.
    static std::vector<EMBounds> Boxes(uint64_t fighter)
    {
        std::vector<EMBounds> out;
        for (const FloatingTexts::Entry& e : Layer()->GetFloatingTexts().GetEntries()) {
            if (e.fighterId == fighter) {
                out.push_back(e.text->boundingBox());
            }
        }
        return out;
    }
};

TEST_F(FloatingTextsTest, AQuickRunOfHitsStandsApartOnPlatesAtMostSixAndBelowTheTop)
{
    ASSERT_NE(nullptr, Begin({ Strong(1, 1), Strong(11, 2) }));
    BattleLayer* layer = Layer();
    // On the stage, so that the numbers fly.
    layer->onEnter();
    BattleHero* wolf = Hero(11);
    ASSERT_NE(nullptr, wolf);
    const float top = layer->convertToNodeSpace(ember::EMCoord(0, 640 - BattleLayer::kHudTopRow)).y;
    struct Case
    {
        const char* what;
        float y;
        bool topped;
    };
    // Low on the screen the column holds six; high up it meets the HUD's top row, where its oldest leave.
    const Case cases[] = { { "low", 120.0f, false }, { "high", top - 260.0f, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wolf->GetView()->setPositionY(c.y);
        for (int hit = 0; hit < 9; ++hit) {
            SCOPED_TRACE(hit);
            layer->ShowHpNumber(wolf, BloodEffect::create(), wolf->GetView()->getPosition(), -(40 + hit), 1);
            Frame(0.05f);
            const std::vector<EMBounds> boxes = Boxes(11);
            if (c.topped) {
                ASSERT_LE(boxes.size(), FloatingTexts::kMaxPerFighter);
                ASSERT_GE(boxes.size(), std::min<size_t>(hit + 1, 3u));
            } else {
                ASSERT_EQ(std::min<size_t>(hit + 1, FloatingTexts::kMaxPerFighter), boxes.size());
            }
            for (size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_LE(boxes[i].origin.y + boxes[i].size.height, top + 0.5f) << "none under the HUD's top row";
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    EXPECT_FALSE(Meet(boxes[i], boxes[j], FloatingTexts::kGap - 0.5f)) << i << " and " << j;
                }
            }
        }
        // The next case starts from an empty column.
        for (int i = 0; i < 30 && !Boxes(11).empty(); ++i) {
            Frame(0.05f);
        }
        ASSERT_TRUE(Boxes(11).empty());
        layer->ShowHpNumber(wolf, BloodEffect::create(), wolf->GetView()->getPosition(), -1, 1);
    }
    // Each number stands on its plate, which fades with it.
    for (const FloatingTexts::Entry& e : layer->GetFloatingTexts().GetEntries()) {
        ASSERT_EQ(1, e.text->getChildrenCount());
        auto* number = dynamic_cast<BloodEffect*>(e.text);
        ASSERT_NE(nullptr, number);
        EXPECT_TRUE(number->isCascadeOpacityEnabled());
        const EMBounds plate = static_cast<ember::EMNode*>(e.text->getChildren()->objectAtIndex(0))->boundingBox();
        EXPECT_LT(plate.origin.x, 0.0f);
        EXPECT_GT(plate.size.width, e.text->getContentSize().width);
    }
    // A heal on another fighter standing at the same spot rises clear of the wolf's numbers.
    Hero(1)->GetView()->setPosition(wolf->GetView()->getPosition());
    layer->ShowHpNumber(Hero(1), BloodEffect::create(), Hero(1)->GetView()->getPosition(), 30, 0);
    Frame(0.05f);
    ASSERT_EQ(1u, Boxes(1).size());
    for (const EMBounds& box : Boxes(11)) {
        EXPECT_FALSE(Meet(Boxes(1)[0], box, FloatingTexts::kGap - 0.5f));
    }
    // A second and a half later every flight has ended and the arranging step has gone.
    for (int i = 0; i < 30; ++i) {
        Frame(0.05f);
    }
    EXPECT_TRUE(layer->GetFloatingTexts().GetEntries().empty());
    EXPECT_FALSE(Scheduled(schedule_selector(BattleLayer::ArrangeFloatingTexts)));
}

TEST_F(FloatingTextsTest, ASkillNameShowsOnlyWhileTheSwitchIsOnOneAFighter)
{
    ASSERT_NE(nullptr, Begin({ Strong(1, 1), Strong(11, 2) }));
    BattleLayer* layer = Layer();
    layer->onEnter();
    BattleHero* hero = Hero(1);
    const SkillRow* skill = GameConfig::GetInstance()->GetConfig<SkillConfig>()->GetSkill(11);
    ASSERT_NE(nullptr, skill);
    hero->SetCurrentSkill(skill);
    layer->SetShowSkillName(false);
    layer->ShowSkillName(hero);
    EXPECT_TRUE(Boxes(1).empty());
    layer->SetShowSkillName(true);
    std::vector<ember::EMNode*> names;
    for (int cast = 0; cast < 3; ++cast) {
        layer->ShowSkillName(hero);
        names.push_back(layer->GetFloatingTexts().GetEntries().back().text);
        names.back()->retain();
        layer->ShowHpNumber(hero, BloodEffect::create(), hero->GetView()->getPosition(), -5, 11);
        Frame(0.1f);
    }
    // Each new name took the place of the last: one name and the three numbers.
    EXPECT_EQ(nullptr, names[0]->getParent());
    EXPECT_EQ(nullptr, names[1]->getParent());
    EXPECT_EQ(layer, names[2]->getParent());
    for (ember::EMNode* name : names) {
        name->release();
    }
    const std::vector<EMBounds> boxes = Boxes(1);
    ASSERT_EQ(4u, boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_FALSE(Meet(boxes[i], boxes[j], FloatingTexts::kGap - 0.5f)) << i << " and " << j;
        }
    }
}

TEST_F(FloatingTextsTest, TheLastWavesChestsFlyToTheChestCounterAtTheWin)
{
    Put("obj.xml", "<r><o obj_id=\"601\" type=\"1\" tex=\"drop_box.png\"/></r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<GoodsConfig>()->LoadSync());
    for (const char* name : { "battle_award_close.png", "battle_award_light.png", "drop_box.png" }) {
        AddImage(name, 200, 150, 40, 16, 16);
    }
    PutFighters({ Strong(1, 1), Strong(11, 2) });
    BattleInfoData* data = DynamicData::GetInstance()->GetData<BattleInfoData>();
    data->ClearDrops();
    data->SetEnemyDrops(11, { { 601, 3 } });
    BattleController* screen = OpenBattle();
    ASSERT_NE(nullptr, screen);
    Post("on_enter_map");
    Frame(0);
    Hold();
    BattleLayer* layer = Layer();
    layer->onEnter();
    auto* award = B<ember::brightwork::BWUIRichLabel>("BattleInfoWnd/AwardInfo/Award");
    ASSERT_NE(nullptr, award);
    EXPECT_EQ("0", award->GetText());
    // The last enemy falls: the tick that finds its camp beaten wins, and its chests still drop.
    Hero(11)->SetLife(0);
    Ticks(1);
    ASSERT_EQ(2u, layer->GetPendingResult());
    ASSERT_EQ(3u, layer->GetAwardChests().size());
    // They land, then fly to the counter one by one before the result is sent.
    for (int i = 0; i < 15; ++i) {
        Frame(0.1f);
    }
    EXPECT_TRUE(layer->GetAwardChests().empty());
    EXPECT_EQ("3", award->GetText());
    EXPECT_EQ(2u, layer->GetPendingResult()) << "still within the two seconds";
}

} // namespace
