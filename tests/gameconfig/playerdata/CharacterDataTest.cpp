// The hero store: records kept whole, zero ids dropped, replace or append with the sort and the
// recomputations asked for, the derived lists from the hero tables and the backpack's stones,
// the lookups' bounds, the loading tip, the pending windows and what a clear keeps.
#include <cstring>
#include <random>

#include "BWBundle.h"
#include "BackPackData.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "EMClock.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "PlayerDataFixture.h"

namespace {

// Seconds that FakeClock hands to the engine clock. The fixture does not reset it, so a test that
// installs FakeClock sets this value first.
long g_now = 0;
void FakeClock(ember::emTimeval* tp)
{
    tp->tv_sec = g_now;
    tp->tv_usec = 0;
}

// Builds a record that UpdateHero accepts. The second id is derived as dbId + 1000, so Record(1,
// ...) carries 1001; a zero there would make the store drop the record.
HeroRecord Record(uint64_t dbId, unsigned int cfgId, unsigned int combat, unsigned int star = 1)
{
    HeroRecord record;
    record.dbId = dbId;
    record.cfgId = cfgId;
    record.secondId = dbId + 1000;
    record.star = star;
    record.heroClass = 1;
    record.level = 1;
    record.combat = combat;
    return record;
}

// Puts a fresh hero store on top of six heroes and their star rows. The stand value picks the type
// list a hero belongs to, and heroes 103 and 104 are the two that must stay out of the derived
// lists.
class Characters : public datatest::PlayerDataFixture
{
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        Feed<HeroConfig>("hero.xml",
                         "<root><h hero_id=\"101\" stand=\"1\" allow_recruit=\"1\"/>"
                         "<h hero_id=\"102\" stand=\"2\" allow_recruit=\"2\"/>"
                         "<h hero_id=\"103\" stand=\"0\" allow_recruit=\"1\"/>"
                         "<h hero_id=\"104\" stand=\"3\" allow_recruit=\"0\"/>"
                         "<h hero_id=\"105\" stand=\"1\" allow_recruit=\"1\"/>"
                         "<h hero_id=\"106\" stand=\"3\" allow_recruit=\"1\"/></root>");
        // Hero 102 is recruited at star 2 for 5 stones; its star-1 row must not add its 100.
        Feed<HeroConfig>("hero_star.xml",
                         "<root><s hero_id=\"101\" star=\"1\" next_star_req_item_id=\"5001\" next_star_req_item_amount=\"10\"/>"
                         "<s hero_id=\"102\" star=\"1\" next_star_req_item_id=\"5002\" next_star_req_item_amount=\"100\"/>"
                         "<s hero_id=\"102\" star=\"2\" next_star_req_item_id=\"5002\" next_star_req_item_amount=\"5\"/>"
                         "<s hero_id=\"103\" star=\"1\" next_star_req_item_id=\"5003\"/>"
                         "<s hero_id=\"104\" star=\"1\" next_star_req_item_id=\"5004\"/>"
                         "<s hero_id=\"105\" star=\"1\" next_star_req_item_id=\"5005\" next_star_req_item_amount=\"3\"/>"
                         "<s hero_id=\"106\" star=\"1\" next_star_req_item_id=\"5006\" next_star_req_item_amount=\"9\"/>"
                         "</root>");
        Feed<GoodsConfig>("obj.xml", "<root><o obj_id=\"5001\" type=\"4\"/><o obj_id=\"5002\" type=\"4\"/>"
                                     "<o obj_id=\"5005\" type=\"4\"/><o obj_id=\"5006\" type=\"4\"/></root>");
        data = Data<CharacterData>();
        ASSERT_NE(nullptr, data);
    }
    void TearDown() override
    {
        // The time source and the character manager are global to the process, so a fake clock or
        // a leading actor left behind here would reach the next test.
        ember::EMClock::setTimeSource(nullptr);
        CharacterManager::DestroyInstance();
        PlayerDataFixture::TearDown();
    }
    // Puts one stack into the backpack; itemId names the stack and goods names the kind of stone.
    // The hero lists are not touched, so a test follows this with RefreshHeroLists or SortHeroes.
    void Stones(uint64_t itemId, unsigned int goods, unsigned int count)
    {
        BackPackItem item;
        item.itemId = itemId;
        item.goodsId = goods;
        item.count = count;
        Data<BackPackData>()->UpdateItem(item);
    }
    // Reads the database ids in the store's present order, which is how the tests see whether a
    // sort took place.
    std::vector<uint64_t> HeroIds()
    {
        std::vector<uint64_t> ids;
        for (const Hero& hero : data->GetHeroes()) {
            ids.push_back(hero.GetDbId());
        }
        return ids;
    }
    CharacterData* data = nullptr;
};

} // namespace

TEST_F(Characters, ZeroIdsLeaveTheStoreUnchanged)
{
    struct Case {
        const char* name;
        void (*spoil)(HeroRecord&);
    };
    const Case cases[] = {
        {"database id", [](HeroRecord& r) { r.dbId = 0; }},
        {"second id", [](HeroRecord& r) { r.secondId = 0; }},
        {"configuration id", [](HeroRecord& r) { r.cfgId = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroRecord record = Record(1, 101, 10);
        // Each case starts from a record that would be accepted and zeroes a single id, so a
        // failure points at the one check that let it through.
        c.spoil(record);
        data->UpdateHero(record, 1, 1);
        EXPECT_EQ(0u, data->GetHeroCount());
    }
    EXPECT_EQ(nullptr, data->GetHero(0));
}

TEST_F(Characters, ReplaceOrAppendThenSortAndRecompute)
{
    data->UpdateHero(Record(1, 101, 10), 1, 1);
    HeroRecord second = Record(1, 101, 30, 2);
    // Sets a field that Record leaves alone, so the byte compare below also covers data the store
    // has no need to read here.
    second.gauge2 = 77;
    data->UpdateHero(second, 1, 0);
    ASSERT_EQ(1u, data->GetHeroCount());
    const Hero* hero = data->GetHero(1);
    // Comparing bytes covers every field without naming them, which relies on the record being
    // plain data.
    EXPECT_EQ(0, std::memcmp(&second, &hero->GetHeroRecord(), sizeof(HeroRecord))) << "the record is kept whole";
    // The first update ran both recomputations and the second only the power one, giving 1 and 2.
    // That the counts add up shows a replacement keeps the Hero object and swaps the record inside
    // it.
    EXPECT_EQ(1, hero->GetAttributeRuns()) << "attributes flag 0: power only";
    EXPECT_EQ(2, hero->GetPowerRuns());

    // Sort flag 0 leaves a new hero last even when its combat value is higher.
    data->UpdateHero(Record(2, 102, 50), 0, 0);
    EXPECT_EQ((std::vector<uint64_t>{1, 2}), HeroIds());
    // The recomputation finds the stored hero again after the sort.
    data->UpdateHero(Record(3, 105, 40), 1, 1);
    // The combat values are now 50 for hero 2, 40 for hero 3 and 30 for hero 1, so the sort moves
    // the new hero from the end to the middle.
    EXPECT_EQ((std::vector<uint64_t>{2, 3, 1}), HeroIds());
    // An index remembered from before the sort would now name hero 1. Hero 3 has one run of each
    // kind, and hero 2 still has just the power run from its own update.
    EXPECT_EQ(1, data->GetHero(3)->GetAttributeRuns());
    EXPECT_EQ(1, data->GetHero(3)->GetPowerRuns());
    EXPECT_EQ(1, data->GetHero(2)->GetPowerRuns());
    // Ownership is asked by configuration id, not database id: 105 is the configuration of hero 3.
    EXPECT_TRUE(data->OwnsHero(105));
    EXPECT_FALSE(data->OwnsHero(104));

    data->RecalculateHeroes();
    EXPECT_EQ(2, data->GetHero(3)->GetAttributeRuns());
    // The results are positions in the sorted store, not ids. In the order 2, 3, 1 the first two
    // heroes have star 1, while hero 1 at position 2 has star 2. Asking (2, 1) finds nothing
    // although hero 1 has star 2 and class 1, so the star is the second argument.
    EXPECT_EQ((std::vector<int>{0, 1}), data->GetHeroIndexesByStar(1, 1));
    EXPECT_TRUE(data->GetHeroIndexesByStar(2, 1).empty());
}

TEST_F(Characters, DerivedListsFromStandRecruitAndTheOneStarRow)
{
    data->UpdateHero(Record(1, 101, 10), 1, 1);
    data->UpdateHero(Record(2, 103, 20), 1, 1); // stand 0: owned, yet in no list
    // Five stones meet hero 102's need exactly, so the comparison must include equality; one stone
    // for hero 105 falls short of its 3.
    Stones(1, 5002, 5);
    Stones(2, 5005, 1);
    data->RefreshHeroLists();
    // Lists of owned heroes hold database ids, while the recruitable and locked lists below hold
    // configuration ids.
    EXPECT_EQ((CharacterData::HeroIdList{1}), *data->GetHeroesOfType(1));
    EXPECT_EQ(0u, data->GetHeroCountOfType(2));
    // Types run from 1 to 3. Outside that range the lookup gives null, whereas a valid type
    // without heroes, such as 2, counts as zero.
    EXPECT_EQ(nullptr, data->GetHeroesOfType(0));
    EXPECT_EQ(nullptr, data->GetHeroesOfType(4));
    // 102: 5 stones reach its star-2 row's 5 (the sum over its rows would ask 105).
    EXPECT_EQ((CharacterData::ConfigIdList{102}), data->GetRecruitableHeroes());
    EXPECT_EQ(1u, data->GetRecruitableHeroCountOfType(2));
    // 104 (allow_recruit 0) and 103 (stand 0) are in no list; 105 and 106 lack stones.
    EXPECT_EQ((CharacterData::ConfigIdList{105, 106}), data->GetLockedHeroes());
    EXPECT_EQ((CharacterData::ConfigIdList{105}), *data->GetLockedHeroesOfType(1));
    EXPECT_EQ(1u, data->GetLockedHeroCountOfType(3));
    EXPECT_EQ(0u, data->GetLockedHeroCountOfType(2));

    // The stone order: stones that reach first, more first; then the rest. 106 reaches its 9.
    Stones(3, 5006, 20);
    data->SortHeroes();
    // Hero 106 now holds 20 stones against its 9 and moves ahead of hero 105 with 1 of 3. It still
    // stands in the locked list, because SortHeroes reorders the lists and does not sort heroes
    // anew into recruitable and locked.
    EXPECT_EQ((CharacterData::ConfigIdList{106, 105}), data->GetLockedHeroes());
}

TEST_F(Characters, SortsOfRowsWithMissingHeroesStayInBounds)
{
    // A fixed seed gives the same sequence on every run. Only seven combat values for 40 heroes
    // means many ties, which a comparison that is not a strict ordering would handle badly.
    std::mt19937 random(35);
    for (uint64_t id = 1; id <= 40; ++id) {
        data->UpdateHero(Record(id, 101, random() % 7), 0, 0);
    }
    data->RefreshHeroLists();
    ASSERT_EQ(40u, data->GetHeroCountOfType(1));
    // Heroes gone since the last refresh leave ids that name nobody: they sort last.
    CharacterData::HeroList& heroes = data->GetHeroes();
    // Removes the 20 heroes at positions 5 to 24 straight from the store, behind the back of the
    // derived lists, so the type row keeps 40 ids of which 20 still resolve.
    heroes.erase(heroes.begin() + 5, heroes.begin() + 25);
    data->SortHeroes();
    const CharacterData::HeroIdList& row = *data->GetHeroesOfType(1);
    ASSERT_EQ(40u, row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(i >= 20, data->GetHero(row[i]) == nullptr) << i;
        // Both neighbours must be living heroes for the comparison, hence the limit at 20, where
        // the ids without a hero begin.
        if (i > 0 && i < 20) {
            EXPECT_GE(data->GetHero(row[i - 1])->GetOrderValue(), data->GetHero(row[i])->GetOrderValue());
        }
    }
}

TEST_F(Characters, EquipmentAndSkillLookups)
{
    HeroEquipEntry equip;
    equip.equipId = 9;
    equip.secondId = 9;
    equip.heroId = 1;
    equip.goodsId = 5001;
    // Positions 0 and 5 are the two ends of the range the lookup accepts and 6 is the first beyond
    // it. All three entries share equip id 9, so the count of 3 below also shows that entries are
    // kept by position.
    for (unsigned int position : {0u, 5u, 6u}) {
        equip.position = position;
        data->UpdateHeroEquip(equip);
    }
    EXPECT_NE(nullptr, data->GetHeroEquip(1, 0));
    EXPECT_NE(nullptr, data->GetHeroEquip(1, 5));
    EXPECT_EQ(nullptr, data->GetHeroEquip(1, 6)) << "position 6 is stored, never looked up";
    EXPECT_EQ(3u, data->GetHeroEquips(1)->size());
    // An entry with goods id 0 stands for nothing worn: looking up its position gives null.
    equip.goodsId = 0;
    equip.position = 1;
    data->UpdateHeroEquip(equip);
    EXPECT_EQ(nullptr, data->GetHeroEquip(1, 1));

    HeroSkillEntry skill;
    skill.skillDbId = 4;
    skill.secondId = 4;
    skill.heroId = 1;
    skill.skillId = 300;
    skill.level = 2;
    data->UpdateHeroSkill(skill);
    EXPECT_EQ(2u, data->GetHeroSkill(1, 300)->level);
    data->ClearHeroSkills(1);
    EXPECT_EQ(nullptr, data->GetHeroSkill(1, 300));
    // Hero 2 has had no skills so far; after the clear the lookup must still give an empty list,
    // not null.
    data->ClearHeroSkills(2);
    ASSERT_NE(nullptr, data->GetHeroSkills(2));
    EXPECT_TRUE(data->GetHeroSkills(2)->empty());
}

TEST_F(Characters, LoadingTipNeverRepeatsNorStartsAtZero)
{
    for (long start : {0L, 1L, 1800000000L}) {
        g_now = start;
        ember::EMClock::setTimeSource(FakeClock);
        // Built directly instead of through the registry, so every start time gets an object that
        // has handed out no tip yet.
        CharacterData fresh;
        int last = fresh.NextLoadingTipIndex();
        // Only the first index has to differ from 0; the later ones may be 0 and go up to 43.
        EXPECT_NE(0, last);
        // The clock stands still through the loop, so neighbouring indexes must differ without any
        // time passing.
        for (int i = 0; i < 300; ++i) {
            int next = fresh.NextLoadingTipIndex();
            EXPECT_NE(last, next);
            EXPECT_TRUE(next >= 0 && next < 44);
            last = next;
        }
    }
}

TEST_F(Characters, PendingWindowsAndWhatAClearKeeps)
{
    data->SetCopyReplayPending(true);
    data->SetCopyReplayType(3);
    EXPECT_FALSE(data->OpenPendingCopyReplay(1));
    EXPECT_TRUE(data->IsCopyReplayPending()) << "skip flag 1 keeps the replay pending";
    EXPECT_TRUE(data->OpenPendingCopyReplay(0));
    EXPECT_FALSE(data->IsCopyReplayPending());

    data->SetClassUpPending(true);
    EXPECT_FALSE(data->ShowPendingClassUp()) << "no level-up window";
    EXPECT_TRUE(data->IsClassUpPending());

    LeadingActor* actor = CharacterManager::GetInstance()->CreateLeadingActor();
    actor->SetLevel(7);
    actor->SetStrength(30);
    actor->SetGender(2);
    data->SavePlayerLevelBefore();
    // The saved slots are gender, level and strength, in that order.
    EXPECT_EQ(2u, data->GetPlayerLevelBefore()[0]);
    EXPECT_EQ(7u, data->GetPlayerLevelBefore()[1]);
    EXPECT_EQ(30u, data->GetPlayerLevelBefore()[2]);
    // Resource 101 writes the actor's gold, and a kind the store does not handle, such as 103, is
    // reported with false.
    EXPECT_TRUE(data->SetPlayerResource(101, 55));
    EXPECT_EQ(55u, actor->GetGold());
    EXPECT_FALSE(data->SetPlayerResource(103, 1));

    ember::brightwork::BWBundle* talk = ember::brightwork::BWBundle::Create();
    data->SetPendingNpcTalk(talk);
    data->SetNpcTalkPending(true);
    // Set again because opening the replay above used up the flag; the type 3 from the start of
    // the test is left as it was.
    data->SetCopyReplayPending(true);
    data->SetSkillPointPrice(12);
    data->SetSkillPointAmount(4);
    g_now = 5;
    ember::EMClock::setTimeSource(FakeClock);
    // Taken before the clear and with the clock held at 5, so a clear that restarted the sequence
    // could hand out the same index again.
    int tip = data->NextLoadingTipIndex();
    data->UpdateHero(Record(1, 101, 10), 1, 1);
    data->GetUpgradeOldStats()[0] = 9;
    data->_Clear();
    EXPECT_EQ(0u, data->GetHeroCount());
    EXPECT_EQ(0, data->GetUpgradeOldStats()[0]);
    EXPECT_EQ(0u, data->GetPlayerLevelBefore()[1]);
    // The flag was still set from the failed attempt above, so it is the clear that drops it.
    EXPECT_FALSE(data->IsClassUpPending());
    EXPECT_TRUE(data->IsNpcTalkPending());
    EXPECT_EQ(talk, data->GetPendingNpcTalk());
    EXPECT_TRUE(data->IsCopyReplayPending());
    EXPECT_EQ(3u, data->GetCopyReplayType());
    EXPECT_EQ(12u, data->GetSkillPointPrice());
    EXPECT_EQ(4u, data->GetSkillPointAmount());
    EXPECT_NE(tip, data->NextLoadingTipIndex()) << "the tip index survives the clear";
    EXPECT_EQ(0u, data->GetCurrentMapId());
}
