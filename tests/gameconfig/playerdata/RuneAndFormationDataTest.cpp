// Runes: records stored by hero and position, recomputing the heroes only for a known pair, and
// the extra skill levels by rune class; formations: replaced per type, pruned of unowned heroes,
// counted by their stored type word.
#include "CharacterData.h"
#include "FormationInfoData.h"
#include "PlayerDataFixture.h"
#include "RuneConfig.h"
#include "RuneData.h"

namespace {

RuneRecord Rune(uint64_t hero, unsigned int position, unsigned int runeId, unsigned int extraId)
{
    RuneRecord record;
    record.heroId = hero;
    record.position = position;
    record.runeId = runeId;
    record.extraId = extraId;
    return record;
}

// A hero record with just the ids that UpdateHero insists on being non-zero; everything else keeps
// its default.
HeroRecord Owned(uint64_t dbId)
{
    HeroRecord record;
    record.dbId = dbId;
    record.secondId = 1;
    record.cfgId = 101;
    return record;
}

// Gives the rune tests one owned hero, 7, whose power run counter shows whether a rune update
// recomputed the heroes.
class Runes : public datatest::PlayerDataFixture
{
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        // Runes 1 (class 2) and 9 (class 9); extra 50 lists skill 300 twice and 301 once.
        Feed<RuneConfig>("rune_property.xml", "<root><r id=\"1\" class=\"2\"/><r id=\"9\" class=\"9\"/></root>");
        Feed<RuneConfig>("rune_extra.xml",
                         "<root><e id=\"50\" skill_cfg_id_1=\"300\" skill_cfg_id_2=\"301\" skill_cfg_id_3=\"300\""
                         " class_to_lv_2=\"3\" class_to_lv_8=\"4\"/></root>");
        runes = Data<RuneData>();
        characters = Data<CharacterData>();
        // Even with both flags 0 this runs the power computation once, so PowerRuns starts at 1 in
        // every test.
        characters->UpdateHero(Owned(7), 0, 0);
    }
    int PowerRuns() { return characters->GetHero(7)->GetPowerRuns(); }
    RuneData* runes = nullptr;
    CharacterData* characters = nullptr;
};

} // namespace

TEST_F(Runes, NewPairStoredKnownPairRecomputes)
{
    RuneRecord record = Rune(7, 1, 1, 50);
    runes->UpdateRuneRecord(&record);
    EXPECT_EQ(1, PowerRuns()) << "a new pair does not recompute the heroes";
    // The same hero and position with another rune replaces the stored record, and this time the
    // heroes are recomputed.
    record.runeId = 9;
    runes->UpdateRuneRecord(&record);
    EXPECT_EQ(2, PowerRuns());
    EXPECT_EQ(9u, runes->FindRune(7, 1)->runeId);
    // A null record is ignored.
    runes->UpdateRuneRecord(nullptr);
    EXPECT_EQ(nullptr, runes->FindRune(7, 2));

    RuneData::PositionMap out;
    // A leftover entry shows that GetHeroRunes empties the map it is given, even for a hero
    // without runes, instead of adding to it.
    out[4] = record;
    runes->GetHeroRunes(8, out);
    EXPECT_TRUE(out.empty());
    runes->GetHeroRunes(7, out);
    EXPECT_EQ(1u, out.size());
}

TEST_F(Runes, SkillBonusByRuneClass)
{
    struct Case {
        const char* name;
        std::vector<RuneRecord> records;
        uint64_t hero;
        unsigned int skill, bonus;
    };
    // The bonus is the level for the rune's class times the number of times the skill is listed,
    // summed over the slots. Rune 1 has class 2, worth 3 levels: skill 300 is listed twice for 6,
    // and two such slots give 12.
    const Case cases[] = {
        {"a skill listed twice counts twice", {Rune(7, 1, 1, 50)}, 7, 300, 6},
        {"listed once", {Rune(7, 1, 1, 50)}, 7, 301, 3},
        {"two slots add up", {Rune(7, 1, 1, 50), Rune(7, 2, 1, 50)}, 7, 300, 12},
        {"rune class 9 adds nothing", {Rune(7, 1, 9, 50)}, 7, 300, 0},
        {"missing extra row", {Rune(7, 1, 1, 51)}, 7, 300, 0},
        {"zero skill", {Rune(7, 1, 1, 50)}, 7, 0, 0},
        {"zero hero", {Rune(7, 1, 1, 50)}, 0, 300, 0},
        {"hero without runes", {Rune(7, 1, 1, 50)}, 8, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so runes from the case before would add to this one's bonus.
        runes->_Clear();
        for (const RuneRecord& record : c.records) {
            runes->UpdateRune(record);
        }
        EXPECT_EQ(c.bonus, runes->ComputeHeroRuneBonus(c.hero, c.skill));
    }
}

TEST_F(Runes, FormationsReplacePruneAndCount)
{
    FormationInfoData* formations = Data<FormationInfoData>();
    auto place = [](uint64_t hero) {
        FormationSlot slot;
        slot.heroId = hero;
        return slot;
    };
    characters->UpdateHero(Owned(8), 0, 0); // B
    FormationInfo info;
    info.type = 3;
    info.slots = {place(7), place(8), place(7), place(0)};
    formations->SetFormation(3, info);
    // The second call under type 3 replaces the first, so there is one formation with the places
    // 7, 8, 7, 0, 8. The count of 5 includes the empty place.
    info.slots.push_back(place(8));
    formations->SetFormation(3, info);
    ASSERT_EQ(1u, formations->GetFormations().size());
    EXPECT_EQ(5u, formations->GetFormationPlaceCount(3));
    // Stored under type 4 with the type word 1: the count follows the word.
    info.type = 1;
    info.slots = {place(9)};
    formations->SetFormation(4, info);
    EXPECT_EQ(1u, formations->GetFormationPlaceCount(1));
    EXPECT_EQ(0u, formations->GetFormationPlaceCount(4));
    EXPECT_EQ(0u, formations->GetFormationPlaceCount(200));

    // A, B, A with A no longer owned prunes to B, B; the empty place goes too.
    characters->_Clear();
    characters->UpdateHero(Owned(8), 0, 0);
    // Despite its name this prunes: places whose hero is not in the store are taken out, and the
    // formations themselves remain. Hero 7 went with the clear above, so only the two places of
    // hero 8 are left.
    formations->ClearAll();
    std::vector<uint64_t> left;
    for (const FormationSlot& slot : formations->GetFormations()[3].slots) {
        left.push_back(slot.heroId);
    }
    EXPECT_EQ((std::vector<uint64_t>{8, 8}), left);
    // Hero 9 was never owned, so this formation loses its only place yet stays in the map.
    EXPECT_TRUE(formations->GetFormations()[4].slots.empty());
    EXPECT_EQ(2u, formations->GetFormations().size()) << "pruning keeps the formations";
    // Unlike ClearAll, this drops the formations as well.
    formations->_Clear();
    EXPECT_TRUE(formations->GetFormations().empty());
}
