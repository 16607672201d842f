// The hero replies and pushes from the peer, read against the hero tables: the pairs and power are
// the hero's own computed values. Star and class rises leave the last hero in the "after"
// snapshot, the class rise lists what each item gained, recruiting shows the hero only while the
// hero list is open, skill points report their price, and lists past their tables change nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "BackPackData.h"
#include "CharacterMessageProcesser.h"
#include "CommunicateController.h"
#include "CoolingData.h"
#include "GameHelper.h"
#include "HeroFixture.h"

using namespace herotest;

namespace {

const uint64_t kFirst = 0x0000000100000001ull;
const uint64_t kSecond = 0x0000000100000002ull;

// The four trailing zero words bring the record to 48 bytes: 8 + 4 + 8 for id, config and owner,
// 12 for star, class and level, 16 of zeros. The owner 77 is the id the fixture gives its actor.
// OwnRecord copies these bytes straight into a HeroRecord, so the order here has to follow that
// struct as well as the message.
std::vector<uint8_t> HeroRec(uint64_t id, uint32_t cfg, uint32_t star, uint32_t heroClass, uint32_t level)
{
    return Body().U64(id).U32(cfg).U64(77).U32(star).U32(heroClass).U32(level).U32(0).U32(0).U32(0).U32(0).bytes;
}

// One 40-byte equip record: three 8-byte ids (its own, the owner 77, the hero), then position,
// goods, star and a zero word.
std::vector<uint8_t> Equip(uint64_t id, uint64_t heroId, uint32_t position, uint32_t goods, uint32_t star)
{
    return Body().U64(id).U64(77).U64(heroId).U32(position).U32(goods).U32(star).U32(0).bytes;
}

// One 32-byte skill record. The level comes last, and the hero id decides under which hero the
// tests look the skill up.
std::vector<uint8_t> Skill(uint64_t id, uint64_t heroId, uint32_t skillId, uint32_t level)
{
    return Body().U64(id).U64(77).U64(heroId).U32(skillId).U32(level).bytes;
}

struct HeroReplies : HeroFixture
{
    void SetUp() override
    {
        // An override replaces the base SetUp, so it has to be called by hand, before the lines
        // that build on it.
        HeroFixture::SetUp();
        PutTexts({ { 20100284, "SkillPoints" }, { 20000138, "Skill points +%u" } });
        PutHeroTables();
        // Gold starts at 1000 and silver at 100. The tests for refused replies compare against
        // these two figures, and the skill point price is worked out from the 1000.
        actor = MakeActor(77, 3, 1000, 100);
        Watch({ "on_character_property_changed", "on_hero_num_changed", "on_hero_star_changed",
                "on_hero_class_changed", "on_hero_wear_equip_success", "on_equip_enchant_success",
                "on_hero_skill_level_up", "on_money_changed", "on_objs_update" });
    }

    // Puts a hero in the store without playing a message. The bytes must be at least
    // sizeof(HeroRecord) long, because memcpy takes that many whatever the vector holds.
    void OwnRecord(const std::vector<uint8_t>& bytes)
    {
        HeroRecord record;
        std::memcpy(&record, bytes.data(), sizeof(record));
        Data<CharacterData>()->UpdateHero(record, 1, 1);
    }

    Hero* Find(uint64_t id) { return Data<CharacterData>()->GetHero(id); }

    // Builds the pairs the "after" snapshot is expected to hold, in the order 3, 4, then 8 for a
    // star rise or 5 for a class rise, then 6. The third place is filled only if the hero has
    // attribute 4, even when 8 or 5 is there by itself.
    std::vector<Hero::AttributePair> SnapshotPairs(const Hero& hero, bool star)
    {
        std::vector<Hero::AttributePair> pairs;
        for (const Hero::AttributePair* p :
             { hero.GetAttribute3(), hero.GetAttribute4(), hero.GetAttribute4() ? (star ? hero.GetAttribute8() : hero.GetAttribute5()) : nullptr,
               hero.GetAttribute6() }) {
            // A missing attribute is left out rather than stored as a zero pair, so the length of
            // the result depends on the hero and is part of the comparison.
            if (p) {
                pairs.push_back(*p);
            }
        }
        return pairs;
    }

    LeadingActor* actor = nullptr;
};

} // namespace

TEST_F(HeroReplies, StarRiseForTwoHeroesLeavesTheSecondInTheAfterSnapshot)
{
    OwnRecord(HeroRec(kFirst, 100101, 1, 1, 4));
    OwnRecord(HeroRec(kSecond, 100201, 1, 1, 2));
    // No request is sent here, so the test opens the window itself to give the reply something to
    // take down.
    ASSERT_TRUE(ShowCommunicateWindow(CharacterMessageProcesser::kStarUpWaitMode, 30.0f));
    Body b;
    // Code, the result 10000 that lets a reply be applied, then the new silver total. The 40 is
    // the balance itself and not an amount to subtract.
    b.U32(7014).U32(10000).U32(40);
    List(b, { Item(900, 601, 3) });
    List(b, { HeroRec(kFirst, 100101, 2, 1, 4), HeroRec(kSecond, 100201, 2, 1, 2) });
    Play(7001, b.bytes);

    // Waiting() may be null, so this holds both when no window is left and when the one left waits
    // for another mode.
    EXPECT_FALSE(Waiting() && Waiting()->IsWaiting(CharacterMessageProcesser::kStarUpWaitMode));
    EXPECT_EQ(actor->GetSilver(), 40u);
    ASSERT_NE(Data<BackPackData>()->GetItem(900), nullptr);
    Hero* first = Find(kFirst);
    Hero* second = Find(kSecond);
    ASSERT_TRUE(first && second);
    // Pair 3 of star 2: initial power + level x grow_pow.
    ASSERT_NE(first->GetAttribute3(), nullptr);
    // The first hero gives 10 + 4 x 2 = 18 and the second 5 + 2 x 3 = 11, so each is computed from
    // its own table row and level.
    EXPECT_FLOAT_EQ(first->GetAttribute3()->first, 10 + 4 * 2.0f);
    EXPECT_FLOAT_EQ(second->GetAttribute3()->first, 5 + 2 * 3.0f);
    // Worked out at level 2: 5 x 2 + 100 = 110.
    EXPECT_EQ(second->GetPower(), 5u * 2 + 100u);
    CharacterData* character = Data<CharacterData>();
    // Both heroes rose, but there is one snapshot, and it matches the hero that came last in the
    // list.
    EXPECT_EQ(character->GetUpgradeNewAttrs(), SnapshotPairs(*second, true));
    const std::vector<uint8_t> record = HeroRec(kSecond, 100201, 2, 1, 2);
    // Forty of the 48 bytes are compared: everything up to the level takes 32, and the first two
    // zero words make up the rest.
    EXPECT_EQ(std::vector<uint8_t>(character->GetUpgradeNewStats(), character->GetUpgradeNewStats() + 40),
              std::vector<uint8_t>(record.begin(), record.begin() + 40));
    // One event for the whole reply, not one per hero.
    EXPECT_EQ(Posted("on_hero_star_changed"), 1);
}

// A reply with an overlong list is dropped whole. The silver and the well-formed lists ahead of or
// behind the long one must not be applied either, while the waiting window still has to go.
TEST_F(HeroReplies, StarAndClassRepliesPastTheirTablesApplyNothing)
{
    OwnRecord(HeroRec(kFirst, 100101, 1, 1, 4));
    struct Case
    {
        const char* what;
        int mode;
        Body body;
    };
    Body starItems;
    // The count of 101 is written by hand and followed by that many records, so the body is
    // consistent and only its length is out of range.
    starItems.U32(7014).U32(10000).U32(40).U32(101);
    for (int i = 0; i < 101; ++i) {
        starItems.Raw(Item(1000 + i, 601, 1));
    }
    // A valid hero at star 2 follows the items. If the reply were applied in part, the star check
    // below would see 2 instead of 1.
    starItems.U32(1).Raw(HeroRec(kFirst, 100101, 2, 1, 4));
    Body starHeroes;
    // The item list is empty here, which leaves the hero list as the one thing out of range. Its
    // records all raise the same hero, so applying even one would show.
    starHeroes.U32(7014).U32(10000).U32(40).U32(0).U32(101);
    for (int i = 0; i < 101; ++i) {
        starHeroes.Raw(HeroRec(kFirst, 100101, 2, 1, 4));
    }
    Body classSkills;
    // The hero record ahead of the skills carries class 2, so a handler that applied lists as it
    // read them would fail the class check.
    classSkills.U32(7016).U32(10000).U32(0).U32(1).Raw(HeroRec(kFirst, 100101, 1, 2, 4)).U32(201);
    for (int i = 0; i < 201; ++i) {
        classSkills.Raw(Skill(5000 + i, kFirst, 31, 1));
    }
    classSkills.U32(0);
    const Case cases[] = {
        { "101 items in 7014", CharacterMessageProcesser::kStarUpWaitMode, starItems },
        { "101 heroes in 7014", CharacterMessageProcesser::kStarUpWaitMode, starHeroes },
        { "201 skills in 7016", CharacterMessageProcesser::kClassUpWaitMode, classSkills },
    };
    for (const Case& c : cases) {
        // The window is opened again for each case, since the reply before it took it down.
        ASSERT_TRUE(ShowCommunicateWindow(c.mode, 30.0f));
        Play(7001, c.body.bytes);
        EXPECT_FALSE(Waiting() && Waiting()->IsWaiting(c.mode)) << c.what;
        EXPECT_EQ(actor->GetSilver(), 100u) << c.what;
        EXPECT_EQ(Find(kFirst)->GetStar(), 1u) << c.what;
        EXPECT_EQ(Find(kFirst)->GetClass(), 1u) << c.what;
        EXPECT_TRUE(Data<BackPackData>()->GetItems().empty()) << c.what;
        EXPECT_EQ(Data<CharacterData>()->GetHeroSkills(kFirst), nullptr) << c.what;
    }
    // Covers all three replies, as the notes are not cleared between them.
    EXPECT_TRUE(notes.posted.empty());
}

TEST_F(HeroReplies, ClassRiseListsWhatEachItemGainedAndReplacesTheSkills)
{
    OwnRecord(HeroRec(kFirst, 100101, 1, 1, 4));
    BackPackData* backpack = Data<BackPackData>();
    BackPackItem held;
    held.itemId = 1;
    held.goodsId = 601;
    held.count = 2;
    backpack->UpdateItem(held);
    held.itemId = 2;
    held.goodsId = 602;
    held.count = 5;
    backpack->UpdateItem(held);
    held.itemId = 3;
    held.goodsId = 603;
    held.count = 9;
    backpack->UpdateItem(held);
    // The lambda is called on the spot to build the old skill inline. It needs no capture, because
    // kFirst is a constant at namespace scope. Skill 30 is here to be gone after the reply.
    Data<CharacterData>()->UpdateHeroSkill(
        [] { HeroSkillEntry e; e.skillDbId = 70; e.secondId = 77; e.heroId = kFirst; e.skillId = 30; e.level = 1; return e; }());

    Body b;
    // The count 2 is backed by 80 zero bytes, two entries of 40. If the two disagreed, the hero,
    // skill and item lists behind them would be read from the wrong offset.
    b.U32(7016).U32(10000).U32(2).Zeros(80);
    List(b, { HeroRec(kFirst, 100101, 1, 2, 4) });
    List(b, { Skill(71, kFirst, 31, 2) });
    // Held 2 and now 6; held 5 and now 5; new with 4; and one that fell from 9 to 1.
    List(b, { Item(1, 601, 6), Item(2, 602, 5), Item(4, 608, 4), Item(3, 603, 1) });
    Play(7001, b.bytes);

    // Only what rose is a bonus row: the unchanged and the spent records are no "x0" rows.
    const BackPackData::ItemList& bonus = backpack->GetBonusItems();
    // The rows follow the order of the reply: goods 601 with 6 - 2 = 4, then goods 608, not held
    // before, with 4 - 0 = 4. The size is asserted first because the lines below index the list.
    ASSERT_EQ(bonus.size(), 2u);
    EXPECT_EQ(bonus[0].goodsId, 601u);
    EXPECT_EQ(bonus[0].count, 4u);
    EXPECT_EQ(bonus[1].count, 4u);
    EXPECT_EQ(bonus[1].goodsId, 608u);
    EXPECT_EQ(backpack->GetBonusKind(), 1);
    EXPECT_EQ(backpack->GetItem(2)->count, 5u);
    EXPECT_EQ(backpack->GetItem(1)->count, 6u);
    EXPECT_EQ(backpack->GetItem(3)->count, 1u);
    Hero* hero = Find(kFirst);
    EXPECT_EQ(hero->GetClass(), 2u);
    // The reply listed skill 31 only, so the hero's skills are replaced by the list and not merged
    // with it.
    EXPECT_EQ(Data<CharacterData>()->GetHeroSkill(kFirst, 30), nullptr);
    ASSERT_NE(Data<CharacterData>()->GetHeroSkill(kFirst, 31), nullptr);
    // A class rise takes attribute 5 where a star rise takes 8, hence the false.
    EXPECT_EQ(Data<CharacterData>()->GetUpgradeNewAttrs(), SnapshotPairs(*hero, false));
    EXPECT_EQ(Posted("on_hero_class_changed"), 1);

    // Items that only fell: nothing gained, so no bonus kind and no award list to open.
    Body spent;
    // Item 1 falls from 6 to 3. The two bonus rows of the reply before must not survive this one.
    spent.U32(7016).U32(10000).U32(0);
    List(spent, { HeroRec(kFirst, 100101, 1, 2, 4) });
    List(spent, {});
    List(spent, { Item(1, 601, 3) });
    Play(7001, spent.bytes);
    EXPECT_TRUE(backpack->GetBonusItems().empty());
    EXPECT_EQ(backpack->GetBonusKind(), 0);
    EXPECT_EQ(backpack->GetItem(1)->count, 3u);

    // No items: the bonus list is emptied and its kind is 0.
    Body none;
    // Four zero counts, one for each list of the class reply.
    none.U32(7016).U32(10000).U32(0).U32(0).U32(0).U32(0);
    Play(7001, none.bytes);
    EXPECT_TRUE(backpack->GetBonusItems().empty());
    EXPECT_EQ(backpack->GetBonusKind(), 0);
}

TEST_F(HeroReplies, RecruitShowsTheHeroOnlyWhileTheListIsOpenAndCountsItOnlyWithSkills)
{
    Body noSkills;
    // The reply carries silver, then items, heroes, skills and runes. The skills and runes are
    // empty here, which is what keeps the hero from being counted.
    noSkills.U32(7012).U32(10000).U32(60);
    List(noSkills, { Item(7, 601, 1) });
    List(noSkills, { HeroRec(kFirst, 100101, 1, 1, 1) });
    List(noSkills, {});
    List(noSkills, {});
    Play(7001, noSkills.bytes);
    EXPECT_EQ(actor->GetSilver(), 60u);
    EXPECT_NE(Find(kFirst), nullptr);
    EXPECT_EQ(Posted("on_character_property_changed"), 1);
    EXPECT_EQ(Posted("on_hero_num_changed"), 0);
    EXPECT_FALSE(Made("ShowHeroWnd"));
    // The hero is in the store, as Find shows, yet none of the three type counts includes it.
    EXPECT_EQ(Data<CharacterData>()->GetHeroCountOfType(1) + Data<CharacterData>()->GetHeroCountOfType(2) +
                  Data<CharacterData>()->GetHeroCountOfType(3),
              0u);

    Body withSkills;
    withSkills.U32(7012).U32(10000).U32(50);
    List(withSkills, {});
    List(withSkills, { HeroRec(kSecond, 100201, 1, 1, 1) });
    List(withSkills, { Skill(80, kSecond, 41, 1) });
    List(withSkills, { Rune(90, 0, kSecond, 11) });
    Play(7001, withSkills.bytes);
    // The reveal opens only over an open hero list (the hero screens' suite opens it there).
    EXPECT_FALSE(Made("ShowHeroWnd"));
    ASSERT_NE(Data<RuneData>()->FindRune(kSecond, 0), nullptr);
    ASSERT_NE(Data<CharacterData>()->GetHeroSkill(kSecond, 41), nullptr);
    // The total over both replies: 0 after the one without skills, 1 after this one.
    EXPECT_EQ(Posted("on_hero_num_changed"), 1);
}

TEST_F(HeroReplies, SkillPointsReportTheGoldPaidAndToastOnlyARise)
{
    actor->SetSkillPoint(10);
    ASSERT_TRUE(ShowCommunicateWindow(CharacterMessageProcesser::kBuySkillPointsWaitMode, 30.0f));
    // Gold 700 and skill points 25 are new totals. The price is 1000 - 700 = 300 and the toast
    // shows 25 - 10 = 15.
    Play(7001, Body().U32(7024).U32(10000).U32(700).U32(25).bytes);
    EXPECT_FALSE(Waiting() && Waiting()->IsWaiting(CharacterMessageProcesser::kBuySkillPointsWaitMode));
    EXPECT_EQ(actor->GetGold(), 700u);
    EXPECT_EQ(actor->GetSkillPoint(), 25u);
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "Skill points +15");

    const size_t toasts = ShownToasts().size();
    // Gold goes up from 700 to 900 and points go down from 25 to 5, so there is neither a price to
    // report nor a gain to show. The new totals are still stored.
    Play(7001, Body().U32(7024).U32(10000).U32(900).U32(5).bytes);
    EXPECT_EQ(ShownToasts().size(), toasts);
    EXPECT_EQ(actor->GetSkillPoint(), 5u);
    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u) << "a rise in gold reports nothing";
    EXPECT_EQ(lines[0], R"({"event":"buy","item":"SkillPoints","amount":1,"price":300.0})");
}

TEST_F(HeroReplies, EnchantSetsSilverFirstAndNeedsBothStores)
{
    OwnRecord(HeroRec(kFirst, 100101, 1, 1, 4));
    Body b;
    // Silver, then equips, heroes and items.
    b.U32(7006).U32(10000).U32(33);
    List(b, { Equip(500, kFirst, 2, 601, 3) });
    List(b, { HeroRec(kFirst, 100101, 1, 1, 5) });
    List(b, { Item(8, 602, 2) });
    Play(7001, b.bytes);
    EXPECT_EQ(actor->GetSilver(), 33u);
    ASSERT_NE(Data<CharacterData>()->GetHeroEquip(kFirst, 2), nullptr);
    EXPECT_EQ(Data<CharacterData>()->GetHeroEquip(kFirst, 2)->enchantStar, 3u);
    EXPECT_EQ(Find(kFirst)->GetLevel(), 5u);
    // At star 1 the pair grows by 1.5 a level, so level 5 gives 10 + 7.5 = 17.5.
    EXPECT_FLOAT_EQ(Find(kFirst)->GetAttribute3()->first, 10 + 5 * 1.5f);
    EXPECT_NE(Data<BackPackData>()->GetItem(8), nullptr);
    EXPECT_EQ(Posted("on_money_changed"), 1);
    EXPECT_EQ(Posted("on_equip_enchant_success"), 1);

    // Clears the counts of the first reply, so the events below belong to the second one alone.
    notes.Clear();
    // With the backpack data refused, the reply gets as far as the silver and its event. The equip
    // keeps star 3 although the reply says 4, and no success is posted.
    DynamicData::GetInstance()->SetRefused<BackPackData>(true);
    Body again;
    again.U32(7006).U32(10000).U32(20);
    List(again, { Equip(500, kFirst, 2, 601, 4) });
    List(again, {});
    List(again, {});
    Play(7001, again.bytes);
    DynamicData::GetInstance()->SetRefused<BackPackData>(false);
    EXPECT_EQ(actor->GetSilver(), 20u);
    EXPECT_EQ(Data<CharacterData>()->GetHeroEquip(kFirst, 2)->enchantStar, 3u);
    EXPECT_EQ(Posted("on_money_changed"), 1);
    EXPECT_EQ(Posted("on_equip_enchant_success"), 0);
}

TEST_F(HeroReplies, WearingSkillRiseAndTheListPushes)
{
    OwnRecord(HeroRec(kFirst, 100101, 1, 1, 4));
    // The pushes 7008 and 7010 carry no result word: the list follows the code directly.
    Play(7001, List(Body().U32(7008), { Equip(501, kFirst, 1, 601, 0) }).bytes);
    ASSERT_NE(Data<CharacterData>()->GetHeroEquip(kFirst, 1), nullptr);
    Play(7001, List(Body().U32(7010), { Skill(81, kFirst, 51, 3) }).bytes);
    ASSERT_NE(Data<CharacterData>()->GetHeroSkill(kFirst, 51), nullptr);

    Body wear;
    // Wearing costs nothing here: the item list comes right after the result, with no silver word
    // between.
    wear.U32(7018).U32(10000);
    List(wear, { Item(9, 603, 1) });
    List(wear, { Equip(502, kFirst, 3, 602, 0) });
    List(wear, { HeroRec(kFirst, 100101, 1, 1, 6) });
    Play(7001, wear.bytes);
    EXPECT_NE(Data<BackPackData>()->GetItem(9), nullptr);
    EXPECT_NE(Data<CharacterData>()->GetHeroEquip(kFirst, 3), nullptr);
    EXPECT_EQ(Find(kFirst)->GetLevel(), 6u);
    EXPECT_EQ(Posted("on_objs_update"), 1);
    EXPECT_EQ(Posted("on_hero_wear_equip_success"), 1);

    ASSERT_TRUE(ShowCommunicateWindow(CharacterMessageProcesser::kSkillUpWaitMode, 30.0f));
    Body skill;
    // The raised skill is a single record with no count in front. It follows the silver 70 and the
    // skill points 4, and the hero and cooling lists come after it.
    skill.U32(7020).U32(10000).U32(70).U32(4).Raw(Skill(81, kFirst, 51, 4));
    List(skill, { HeroRec(kFirst, 100101, 1, 1, 6) });
    List(skill, { Cooling(3, 90) });
    Play(7001, skill.bytes);
    EXPECT_FALSE(Waiting() && Waiting()->IsWaiting(CharacterMessageProcesser::kSkillUpWaitMode));
    EXPECT_EQ(actor->GetSilver(), 70u);
    EXPECT_EQ(actor->GetSkillPoint(), 4u);
    // The same skill was stored at level 3 by the push above, so the reply updates it in place.
    EXPECT_EQ(Data<CharacterData>()->GetHeroSkill(kFirst, 51)->level, 4u);
    EXPECT_NE(Data<CoolingData>()->GetCooling(3, 0), nullptr);
    EXPECT_EQ(Posted("on_hero_skill_level_up"), 1);
}

TEST_F(HeroReplies, AFailedReplyShowsItsErrorAndChangesNothing)
{
    OwnRecord(HeroRec(kFirst, 100101, 1, 1, 4));
    const uint32_t codes[] = { 7006, 7012, 7014, 7016, 7018, 7020, 7024 };
    for (uint32_t code : codes) {
        const size_t toasts = ShownToasts().size();
        Body b;
        // One body serves all seven codes. Its result is 21, and behind it stand small figures, a
        // hero with higher star, class and level, and zero padding, so a handler that ran
        // regardless would have values to apply.
        b.U32(code).U32(21).U32(1).U32(1).Raw(HeroRec(kFirst, 100101, 2, 2, 9)).Zeros(64);
        Play(7001, b.bytes);
        // Exactly one toast for each code; the count is taken anew in each round because toasts
        // add up.
        EXPECT_EQ(ShownToasts().size(), toasts + 1) << code;
        EXPECT_EQ(actor->GetSilver(), 100u) << code;
        EXPECT_EQ(actor->GetGold(), 1000u) << code;
        EXPECT_EQ(Find(kFirst)->GetLevel(), 4u) << code;
    }
    EXPECT_TRUE(notes.posted.empty());
    EXPECT_TRUE(AnalyticsLines().empty());
}
