// The texts that float over the fighters: the placement rule that keeps them apart and off the other
// fighters' life bars (a table of boxes), a quick run of hits on one fighter read as a short stack
// with its plates under it, at most three at once and all gone after their flight, two fighters'
// texts at one spot apart too, hits on a column of wolves each by its wolf and off the others'
// bars, and skill names shown only while the layer's show-skill-name switch is on, one a fighter;
// the last wave's chests flying to the chest counter at the win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

TEST(FloatingTextsRule, EachTextRisesClearOfTheOnesBelowItAndTheOtherFightersBars)
{
    using Box = FloatingTexts::Box;
    struct Case
    {
        const char* what;
        std::vector<Box> texts;
        std::vector<Box> bars;
        std::vector<float> lifts;
    };
    const float g = FloatingTexts::kGap;
    const Case cases[] = {
        { "one text stays", { { 1, { 0, 0, 40, 20 } } }, {}, { 0 } },
        { "one above the other with room", { { 1, { 0, 0, 40, 20 } }, { 1, { 0, 30, 40, 20 } } }, {}, { 0, 0 } },
        { "side by side", { { 1, { 0, 0, 40, 20 } }, { 1, { 40, 5, 40, 20 } } }, {}, { 0, 0 } },
        { "at one spot the newer stays, the older rises", { { 1, { 0, 0, 40, 20 } }, { 1, { 0, 0, 40, 20 } } }, {},
          { 20 + g, 0 } },
        { "a column of three", { { 1, { 0, 0, 40, 20 } }, { 1, { 0, 10, 40, 20 } }, { 1, { 5, 12, 40, 20 } } }, {},
          { 0, 10 + g, 2 * (20 + g) - 12 } },
        { "a name over a rising number", { { 1, { 0, 100, 60, 24 } }, { 1, { 10, 90, 40, 17 } } }, {}, { 7 + g, 0 } },
        { "a lifted text lifts the one it then meets",
          { { 1, { 0, 0, 40, 20 } }, { 1, { 0, 5, 40, 20 } }, { 1, { 0, 45, 40, 10 } } }, {}, { 0, 15 + g, 1 + g } },
        { "two fighters' texts at one spot", { { 1, { 0, 0, 40, 20 } }, { 2, { 0, 0, 40, 20 } } }, {}, { 20 + g, 0 } },
        { "under another fighter's bar it rises above the bar", { { 1, { 0, 0, 40, 20 } } }, { { 2, { 10, 15, 80, 10 } } },
          { 25 + g } },
        { "its own fighter's bar it flies through", { { 1, { 0, 0, 40, 20 } } }, { { 1, { 10, 15, 80, 10 } } }, { 0 } },
        { "a bar beside the text", { { 1, { 0, 0, 40, 20 } } }, { { 2, { 40, 5, 80, 10 } } }, { 0 } },
        { "over the bars of a column of three, each 30 above the last",
          { { 1, { 0, 0, 40, 20 } } }, { { 2, { 0, 10, 80, 10 } }, { 3, { 0, 40, 80, 10 } }, { 4, { 0, 70, 80, 10 } } },
          { 80 + g } },
        { "a text and a bar with room between", { { 1, { 0, 0, 40, 20 } } }, { { 2, { 0, 20 + g, 80, 10 } } }, { 0 } },
        { "over a bar into a text already there, then over that",
          { { 1, { 0, 0, 40, 20 } }, { 1, { 0, 30, 40, 20 } } }, { { 2, { 0, 15, 80, 10 } } },
          { 25 + g, 25 + g + 20 + g - 30 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> lifts = FloatingTexts::Lifts(c.texts, c.bars);
        ASSERT_EQ(c.lifts.size(), lifts.size());
        for (size_t i = 0; i < lifts.size(); ++i) {
            EXPECT_FLOAT_EQ(c.lifts[i], lifts[i]) << i;
        }
        // Whatever the case, no two lifted texts meet, none meets another fighter's bar, and none goes down.
        for (size_t i = 0; i < lifts.size(); ++i) {
            EXPECT_GE(lifts[i], 0.0f);
            EMBounds a = c.texts[i].bounds;
            a.origin.y += lifts[i];
            for (size_t j = i + 1; j < lifts.size(); ++j) {
                EMBounds b = c.texts[j].bounds;
                b.origin.y += lifts[j];
                EXPECT_FALSE(Meet(a, b, g)) << i << " and " << j;
            }
            for (const Box& bar : c.bars) {
                EXPECT_TRUE(bar.fighterId == c.texts[i].fighterId || !Meet(a, bar.bounds, g)) << i;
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

    // A blow of the value on the fighter, its number shown where the battle shows it: rising from
    // the figure's chest to over its life box.
    static void Hit(BattleHero* hero, int32_t value)
    {
        hero->StorePendingDamage(1, 1, value);
        BattleHeroManager::GetInstance()->ShowNumber(hero, 0, 0, 1, 1);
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

TEST_F(FloatingTextsTest, AQuickRunOfHitsStandsApartOnPlatesAtMostThreeAndBelowTheTop)
{
    ASSERT_NE(nullptr, Begin({ Strong(1, 1), Strong(11, 2) }));
    BattleLayer* layer = Layer();
    // On the stage, so that the numbers fly.
    layer->onEnter();
    BattleHero* wolf = Hero(11);
    ASSERT_NE(nullptr, wolf);
    // Only the wolf's own bar is near: the hero stands far off.
    Hero(1)->GetView()->setPosition(ember::EMCoord(-2000, 0));
    const float top = layer->convertToNodeSpace(ember::EMCoord(0, 640 - BattleLayer::kHudTopRow)).y;
    struct Case
    {
        const char* what;
        float y;
        bool topped;
    };
    // Low on the screen the stack holds three; high up it meets the HUD's top row, where its oldest leave.
    const Case cases[] = { { "low", 120.0f, false }, { "high", top - 230.0f, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wolf->GetView()->setPositionY(c.y);
        for (int hit = 0; hit < 9; ++hit) {
            SCOPED_TRACE(hit);
            Hit(wolf, -(40 + hit));
            ember::EMNode* newest = layer->GetFloatingTexts().GetEntries().back().text;
            Frame(0.05f);
            const std::vector<EMBounds> boxes = Boxes(11);
            EXPECT_EQ(layer, newest->getParent()) << "the newest number shows";
            if (c.topped) {
                ASSERT_LE(boxes.size(), FloatingTexts::kMaxPerFighter);
                ASSERT_GE(boxes.size(), std::min<size_t>(hit + 1, 2u));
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
        // The next case starts from an empty stack.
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

TEST_F(FloatingTextsTest, HitsOnAColumnOfWolvesStayByEachWolfAndOffTheOthersBars)
{
    // Three wolves of one column, each 30 points above the one in front, and a hero in front of them:
    // the numbers of the wolves behind rise through the bars of those in front.
    ASSERT_NE(nullptr, Begin({ Strong(1, 1), Strong(11, 2), Strong(12, 2), Strong(13, 2) }));
    BattleLayer* layer = Layer();
    layer->onEnter();
    const uint64_t ids[] = { 1, 11, 12, 13 };
    const ember::EMCoord places[] = { { 420, 160 }, { 500, 250 }, { 500, 220 }, { 500, 190 } };
    for (size_t k = 0; k < 4; ++k) {
        ASSERT_NE(nullptr, Hero(ids[k]));
        Hero(ids[k])->GetView()->setPosition(places[k]);
        // Each is hit, so each shows its life box, as the tick shows those whose bars move.
        Hero(ids[k])->GetView()->getChildByTag(0)->setVisible(true);
    }
    // The shown life bars in the layer's space.
    auto bar = [&](uint64_t id) {
        CharacterView* view = Hero(id)->GetView();
        const EMBounds own = view->getChildByTag(0)->boundingBox();
        const ember::EMCoord a = layer->convertToNodeSpace(view->convertToWorldSpace(own.origin));
        const ember::EMCoord b = layer->convertToNodeSpace(
            view->convertToWorldSpace(ember::EMCoord(own.origin.x + own.size.width, own.origin.y + own.size.height)));
        return EMBounds(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    };
    for (int hit = 0; hit < 24; ++hit) {
        SCOPED_TRACE(hit);
        BattleHero* target = Hero(ids[hit % 4]);
        Hit(target, -(100 + hit));
        ember::EMNode* newest = layer->GetFloatingTexts().GetEntries().back().text;
        Frame(0.05f);
        EXPECT_EQ(layer, newest->getParent()) << "the newest number shows";
        const std::vector<FloatingTexts::Entry>& entries = layer->GetFloatingTexts().GetEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const EMBounds a = entries[i].text->boundingBox();
            // By its own fighter: no higher than its flight's end with a stack of three over it.
            const float flightEnd = Hero(entries[i].fighterId)->GetView()->getPositionY() + 175.0f;
            EXPECT_LE(a.origin.y, flightEnd + FloatingTexts::kMaxRise) << entries[i].fighterId;
            for (size_t j = i + 1; j < entries.size(); ++j) {
                EXPECT_FALSE(Meet(a, entries[j].text->boundingBox(), FloatingTexts::kGap - 0.5f)) << i << " and " << j;
            }
            for (uint64_t id : ids) {
                EXPECT_TRUE(id == entries[i].fighterId || !Meet(a, bar(id), FloatingTexts::kGap - 0.5f))
                    << "a number of " << entries[i].fighterId << " at (" << a.origin.x << ", " << a.origin.y << ", "
                    << a.size.width << ", " << a.size.height << ") over the bar of " << id << " at (" << bar(id).origin.x
                    << ", " << bar(id).origin.y << ", " << bar(id).size.width << ", " << bar(id).size.height << ")";
            }
        }
        for (uint64_t id : ids) {
            EXPECT_LE(Boxes(id).size(), FloatingTexts::kMaxPerFighter);
        }
    }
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
    // Each new name took the place of the last: one name and the two newest numbers, the oldest
    // having left for the third.
    EXPECT_EQ(nullptr, names[0]->getParent());
    EXPECT_EQ(nullptr, names[1]->getParent());
    EXPECT_EQ(layer, names[2]->getParent());
    for (ember::EMNode* name : names) {
        name->release();
    }
    const std::vector<EMBounds> boxes = Boxes(1);
    ASSERT_EQ(FloatingTexts::kMaxPerFighter, boxes.size());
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
