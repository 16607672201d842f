// Skills, effects, fight orders and skill levels: defaults, which of repeated keys stays, the
// zero-key and empty-file refusals that empty all four files, the fight-order and effect lookups,
// and the attribute bonus of passive skills.
#include <gtest/gtest.h>

#include "SkillConfig.h"
#include "TableParse.h"

namespace {

using SkillTable = cfgtest::TableParse<SkillConfig>;

// One row of each file, all reachable by their keys.
void LoadOneOfEach(SkillTable& t)
{
    // The keys here must match those in the two checks below. Skill 100 points to effect 10, and
    // damage type 5 is what lets the effect count as a passive bonus. The function returns void
    // because ASSERT_TRUE needs that.
    ASSERT_TRUE(t.Parse("skill.xml", "<r><s skill_id=\"100\" effect_1=\"10\" damage_type=\"5\"/></r>"));
    ASSERT_TRUE(t.Parse("skill_effect.xml", "<r><e skill_effect_id=\"10\" base_data=\"5\" data_type=\"1\" "
                                            "property_type=\"4\"/></r>"));
    ASSERT_TRUE(t.Parse("hero_fight_order.xml", "<r><o hero_id=\"1\" hero_skill_nums=\"2\" skill_1=\"100\"/></r>"));
    ASSERT_TRUE(t.Parse("skill_lv.xml", "<r><l skill_id=\"100\" sub_lv=\"3\"/></r>"));
}

// The last condition needs the skill and its effect together: base 5 of data type 1 at level 1
// gives exactly 5, which a float holds without rounding, so == is enough.
bool HoldsOneOfEach(const SkillConfig* t)
{
    return t->GetSkill(100) && t->GetSkillEffect(10) && t->GetHeroFightOrder(1, 2) && t->GetSkillLevels(100) &&
           t->GetPassiveAttributeValue(100, 1, 4) == 5.0f;
}

// This is not the opposite of HoldsOneOfEach: every lookup has to fail here, so a table emptied
// only in part satisfies neither function.
bool HoldsNothing(const SkillConfig* t)
{
    return !t->GetSkill(100) && !t->GetSkillEffect(10) && !t->GetHeroFightOrder(1, 2) && !t->GetSkillLevels(100) &&
           t->GetPassiveAttributeValue(100, 1, 4) == 0.0f;
}

} // namespace

TEST_F(SkillTable, RowsReadEveryAttributeWithTheirDefaults)
{
    // Skill 7 leaves out both sizes and skill 8 gives one as empty text, so a default of 100 is
    // seen for a missing and for an empty attribute, and 40 for a given one. The target is
    // negative to show that its sign survives.
    ASSERT_TRUE(Parse("skill.xml",
                      "<r><s skill_id=\"7\" view=\"300\" cooling=\"4\" damage=\"20\" shake=\"1\" effect_4=\"44\" "
                      "interrupt=\"2\" animation_type=\"3\" target=\"-101\" damage_type=\"5\" track_time=\"0.5\" "
                      "name=\"Slash\" hit_audio=\"hit.ogg\" effect_mask=\"mask.png\"/>"
                      "<s skill_id=\"8\" track_size=\"\" hit_size=\"40\"/></r>"));
    const SkillRow* s = table->GetSkill(7);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(300u, s->view);
    EXPECT_EQ(4u, s->cooling);
    EXPECT_EQ(20u, s->damage);
    EXPECT_EQ(1u, s->shake);
    EXPECT_EQ(44u, s->effect_4);
    EXPECT_EQ(2u, s->interrupt);
    EXPECT_EQ(3u, s->animation_type);
    EXPECT_EQ(-101, s->target);
    EXPECT_EQ(5, s->damage_type);
    EXPECT_FLOAT_EQ(0.5f, s->track_time);
    EXPECT_EQ("Slash", s->name);
    EXPECT_EQ("hit.ogg", s->hit_audio);
    EXPECT_EQ("mask.png", s->effect_mask);
    EXPECT_EQ(100u, s->track_size);
    EXPECT_EQ(100u, s->hit_size);
    EXPECT_EQ(100u, table->GetSkill(8)->track_size); // empty reads as missing
    EXPECT_EQ(40u, table->GetSkill(8)->hit_size);

    // The attribute name "suooress" has to be spelled as the table reads it, or the field would
    // stay at its default.
    ASSERT_TRUE(Parse("skill_effect.xml", "<r><e skill_effect_id=\"3\" scope=\"2\" suooress=\"1\" "
                                          "growup_data=\"1.5\" texture_id=\"fx\"/></r>"));
    const SkillEffectRow* e = table->GetSkillEffect(3);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(2u, e->scope);
    EXPECT_EQ(1u, e->suooress);
    EXPECT_FLOAT_EQ(1.5f, e->growup_data);
    EXPECT_EQ(100u, e->buff_size);
    // A missing property_type becomes -1 and not 0, because 0 would be a value like any other
    // attribute number.
    EXPECT_EQ(-1, e->property_type);
    EXPECT_EQ(0, e->data_type);
    EXPECT_EQ("fx", e->texture_id);

    // Level rows are found by skill id, the same number that GetSkill takes.
    ASSERT_TRUE(Parse("skill_lv.xml", "<r><l skill_id=\"7\" sub_lv=\"1\" basc_silver=\"100\" add_silver=\"25\" "
                                      "add_dscp_2=\"more\"/></r>"));
    const SkillLevelRow* l = table->GetSkillLevels(7);
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(100u, l->basc_silver);
    EXPECT_EQ(25u, l->add_silver);
    EXPECT_EQ("more", l->add_dscp_2);
}

// Repeated keys are told apart by a value that differs between the rows. Skills, effects and
// levels keep the earlier row, while a fight order is replaced by the later one.
TEST_F(SkillTable, RepeatedKeysKeepTheFirstRowButTheLastFightOrder)
{
    ASSERT_TRUE(Parse("skill.xml", "<r><s skill_id=\"5\" name=\"first\"/><s skill_id=\"5\" name=\"second\"/></r>"));
    EXPECT_EQ("first", table->GetSkill(5)->name);
    // Base values 1 and 2 differ so that the bonus checked at the end also shows which row it was
    // computed from.
    ASSERT_TRUE(Parse("skill_effect.xml",
                      "<r><e skill_effect_id=\"9\" name=\"first\" base_data=\"1\" data_type=\"1\" property_type=\"4\"/>"
                      "<e skill_effect_id=\"9\" name=\"second\" base_data=\"2\" data_type=\"1\" property_type=\"4\"/></r>"));
    EXPECT_EQ("first", table->GetSkillEffect(9)->name);
    ASSERT_TRUE(Parse("skill_lv.xml", "<r><l skill_id=\"5\" sub_lv=\"1\"/><l skill_id=\"5\" sub_lv=\"2\"/></r>"));
    EXPECT_EQ(1u, table->GetSkillLevels(5)->sub_lv);
    // The key is the hero id and the number of skills together. The first two rows share key 1 and
    // 2, so 12 replaces 11. The third has 0 skills and does not make the parse fail, since a zero
    // is refused only in hero_id.
    ASSERT_TRUE(Parse("hero_fight_order.xml",
                      "<r><o hero_id=\"1\" hero_skill_nums=\"2\" skill_1=\"11\"/><o hero_id=\"1\" hero_skill_nums=\"2\" "
                      "skill_1=\"12\"/><o hero_id=\"1\" hero_skill_nums=\"0\" skill_1=\"13\"/></r>"));
    EXPECT_EQ(12u, table->GetFightOrderSkill(1, 2, 0));
    EXPECT_EQ(nullptr, table->GetHeroFightOrder(1, 0)); // stored, never reached
    // The first effect's list stays with its row.
    ASSERT_TRUE(Parse("skill.xml", "<r><s skill_id=\"6\" damage_type=\"5\" effect_1=\"9\"/></r>"));
    EXPECT_FLOAT_EQ(1.0f, table->GetPassiveAttributeValue(6, 1, 4));
}

// Each case begins with one row in each file and ends with none, although only one file was at
// fault.
TEST_F(SkillTable, AZeroKeyOrAFileWithoutRecordsEmptiesAllFourFiles)
{
    struct Case
    {
        const char* file;
        const char* text;
        const char* logged; // the refused record's line, or the empty file's
    };
    // Records are counted from 1 and comments between them are not counted, so the effect after
    // the comment is record 2. A key that is missing, empty, "x" or "0" is refused in each case,
    // but the message shows the text as it stood, or "(missing)" when there was no attribute.
    const Case cases[] = {
        {"skill.xml", "<r><s skill_id=\"1\"/><s skill_id=\"0\"/></r>",
         "Config File skill.xml Record 2 Refused: skill_id=\"0\""},
        {"skill.xml", "<r><s name=\"no id\"/></r>", "Config File skill.xml Record 1 Refused: skill_id=(missing)"},
        {"skill.xml", "<r><s skill_id=\"x\"/></r>", "Config File skill.xml Record 1 Refused: skill_id=\"x\""},
        {"skill_effect.xml", "<r><e skill_effect_id=\"2\"/><!-- c --><e skill_effect_id=\"\"/></r>",
         "Config File skill_effect.xml Record 2 Refused: skill_effect_id=\"\""},
        {"hero_fight_order.xml", "<r><o hero_id=\"0\" hero_skill_nums=\"1\"/></r>",
         "Config File hero_fight_order.xml Record 1 Refused: hero_id=\"0\""},
        {"skill_lv.xml", "<r><l skill_id=\"3\"/><l sub_lv=\"1\"/></r>",
         "Config File skill_lv.xml Record 2 Refused: skill_id=(missing)"},
        {"skill.xml", "<r/>", "Config File skill.xml Has No Records"},
        {"hero_fight_order.xml", "<r></r>", "Config File hero_fight_order.xml Has No Records"},
        {"skill_effect.xml", "<r>\n</r>", "Config File skill_effect.xml Has No Records"},
        {"skill_lv.xml", "<?xml version=\"1.0\"?><r><!-- none --></r>", "Config File skill_lv.xml Has No Records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.text);
        // The case before emptied the table, so it is filled again each round. The check that
        // follows makes sure there is something to lose.
        LoadOneOfEach(*this);
        ASSERT_TRUE(HoldsOneOfEach(table));
        // Some of these files have a valid record ahead of the refused one, so the failure comes
        // after parsing has already accepted a row.
        EXPECT_FALSE(ParseLogged(c.file, c.text));
        EXPECT_NE(std::string::npos, output.find(c.logged)) << output;
        EXPECT_TRUE(HoldsNothing(table));
    }
}

// The counterpart of the test above: when the XML cannot be read or the name is not one of the
// four files, the rows loaded earlier stay.
TEST_F(SkillTable, BadXmlOrAnotherNameFailsAndKeepsEverything)
{
    // File names are compared with their case, so "Skill.xml" is as foreign as "talent.xml". A
    // lone XML declaration has no root element and fails like empty text, unlike a root without
    // records.
    const std::pair<const char*, const char*> cases[] = {
        {"skill.xml", "<r><s skill_id=\"1\"</r>"},
        {"skill_effect.xml", ""},
        {"skill_lv.xml", "<?xml version=\"1.0\"?>"},
        {"Skill.xml", "<r><s skill_id=\"1\"/></r>"},
        {"talent.xml", "<r><s skill_id=\"1\"/></r>"},
        {nullptr, "<r><s skill_id=\"1\"/></r>"},
    };
    // One load is enough for all the cases, since none of them may change the table. Damage done
    // by one would also show in the next.
    LoadOneOfEach(*this);
    for (const auto& c : cases) {
        // The trace uses the XML and not the file name, which is null in the last case.
        SCOPED_TRACE(c.second);
        EXPECT_FALSE(Parse(c.first, c.second));
        EXPECT_TRUE(HoldsOneOfEach(table));
    }
    // Skill 1 appears in several of the failed inputs and must not have slipped in from any of
    // them.
    EXPECT_EQ(nullptr, table->GetSkill(1));
}

TEST_F(SkillTable, FightOrderAndEffectLookups)
{
    ASSERT_TRUE(Parse("hero_fight_order.xml",
                      "<r><o hero_id=\"4\" hero_skill_nums=\"3\" skill_1=\"41\" skill_2=\"42\" skill_3=\"43\" "
                      "skill_4=\"44\" replace_skill_id=\"45\" unique_skill_id=\"46\"/></r>"));
    // Expected skill by index: 0 to 3 are skill_1 to skill_4, 4 has no skill and gives 0, and 5 to
    // 7 all give the replacement skill 45. The unique skill 46 has no index and is reached by its
    // own getter.
    const unsigned int bySlot[] = {41, 42, 43, 44, 0, 45, 45, 45};
    for (unsigned int index = 0; index < 8; ++index) {
        EXPECT_EQ(bySlot[index], table->GetFightOrderSkill(4, 3, index)) << index;
        // The same hero with 2 skills has no row. Both parts of the key must match, and nothing is
        // borrowed from the row for 3.
        EXPECT_EQ(0u, table->GetFightOrderSkill(4, 2, index)) << index;
    }
    EXPECT_EQ(45u, table->GetReplaceSkillId(4, 3));
    EXPECT_EQ(46u, table->GetUniqueSkillId(4, 3));
    EXPECT_EQ(0u, table->GetUniqueSkillId(0, 3));
    EXPECT_EQ(0u, table->GetReplaceSkillId(4, 0));

    // Skills 300 and 200 both use effect 77. The lookup gives 200, although 300 stands earlier in
    // the file and holds the effect in a lower slot.
    ASSERT_TRUE(Parse("skill.xml", "<r><s skill_id=\"300\" effect_2=\"77\"/><s skill_id=\"200\" effect_4=\"77\"/>"
                                   "<s skill_id=\"250\" effect_1=\"78\"/></r>"));
    EXPECT_EQ(200u, table->FindSkillByEffect(77));
    EXPECT_EQ(250u, table->FindSkillByEffect(78));
    EXPECT_EQ(0u, table->FindSkillByEffect(79));
    // 0 is an unused effect slot, not an effect.
    EXPECT_EQ(0u, table->FindSkillByEffect(0));
    EXPECT_EQ(nullptr, table->GetSkill(0));
    EXPECT_EQ(nullptr, table->GetSkillEffect(0));
    EXPECT_EQ(nullptr, table->GetSkillLevels(0));
}

// Each case builds one skill with one effect. The effect's value is its base plus its growth for
// each level above 1, and the data type decides how that value is added.
TEST_F(SkillTable, PassiveSkillsAddTheirEffectsToHeroAttributes)
{
    struct Case
    {
        int damageType;
        const char* effect; // attributes of the effect, beside its id
        // Levels count from 1. Level 0 gives no bonus at all.
        unsigned int level;
        int attribute;
        float expected;
    };
    // Gives 5 at level 1, 5 + 2 = 7 at level 2 and 5 + 2 * 2 = 9 at level 3.
    const char* kGrowing = "base_data=\"5\" growup_data=\"2\" ";
    // Data type 1 adds the value as it is, type 2 adds a hundredth of it (9 becomes 0.09) and type
    // 3 adds nothing. Property type 99 reaches attributes 3, 4 and 5, but not 2, 6 or 99 itself.
    // Attribute 24 still works, while -1 and 25 are outside the range and give 0. The last two
    // cases have a damage type other than 5, so the skill is not passive and its effect is
    // ignored.
    const Case cases[] = {
        {5, "data_type=\"2\" property_type=\"4\"", 1, 4, 0.05f},
        {5, "data_type=\"2\" property_type=\"4\"", 3, 4, 0.09f},
        {5, "data_type=\"2\" property_type=\"4\"", 1, 3, 0.0f},
        {5, "data_type=\"1\" property_type=\"4\"", 1, 4, 5.0f},
        {5, "data_type=\"1\" property_type=\"4\"", 3, 4, 9.0f},
        {5, "data_type=\"3\" property_type=\"4\"", 1, 4, 0.0f},
        {5, "data_type=\"3\" property_type=\"4\"", 3, 4, 0.0f},
        // Power, agility and wit together: the attribute's own entry (unfilled, type 1) decides.
        {5, "data_type=\"1\" property_type=\"99\"", 1, 3, 5.0f},
        {5, "data_type=\"1\" property_type=\"99\"", 1, 4, 5.0f},
        {5, "data_type=\"1\" property_type=\"99\"", 3, 5, 9.0f},
        {5, "data_type=\"2\" property_type=\"99\"", 1, 4, 5.0f},
        {5, "data_type=\"3\" property_type=\"99\"", 1, 5, 5.0f},
        {5, "data_type=\"1\" property_type=\"99\"", 1, 2, 0.0f},
        {5, "data_type=\"1\" property_type=\"99\"", 1, 6, 0.0f},
        {5, "data_type=\"1\" property_type=\"99\"", 1, 99, 0.0f},
        {5, "data_type=\"1\" property_type=\"24\"", 2, 24, 7.0f},
        {5, "data_type=\"1\" property_type=\"4\"", 1, -1, 0.0f},
        {5, "data_type=\"1\" property_type=\"4\"", 1, 25, 0.0f},
        {5, "data_type=\"1\" property_type=\"4\"", 0, 4, 0.0f},
        {5, "data_type=\"1\" property_type=\"30\"", 1, 4, 0.0f},
        {5, "data_type=\"1\" property_type=\"-1\"", 1, 0, 0.0f},
        {4, "data_type=\"1\" property_type=\"4\"", 1, 4, 0.0f},
        {0, "data_type=\"1\" property_type=\"99\"", 1, 3, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " level " + std::to_string(c.level) + " attribute " +
                     std::to_string(c.attribute) + " damage type " + std::to_string(c.damageType));
        // The first row of a repeated key stays, so without this each case would be measured
        // against the skill and effect of the first one.
        table->Clear();
        // The skill names effect 10 before that effect is loaded. The test of repeated keys loads
        // them the other way round, so the order of the two files does not matter.
        ASSERT_TRUE(Parse("skill.xml", "<r><s skill_id=\"1\" effect_1=\"10\" damage_type=\"" +
                                           std::to_string(c.damageType) + "\"/></r>"));
        ASSERT_TRUE(Parse("skill_effect.xml",
                          std::string("<r><e skill_effect_id=\"10\" ") + kGrowing + c.effect + "/></r>"));
        EXPECT_FLOAT_EQ(c.expected, table->GetPassiveAttributeValue(1, c.level, c.attribute));
    }
    // An effect whose attribute is out of range is still stored.
    ASSERT_TRUE(Parse("skill_effect.xml", "<r><e skill_effect_id=\"11\" property_type=\"30\"/></r>"));
    ASSERT_NE(nullptr, table->GetSkillEffect(11));
    EXPECT_EQ(30, table->GetSkillEffect(11)->property_type);
}

TEST_F(SkillTable, PassiveBonusesSumOverEffectsAndNeverGoBelowZero)
{
    // Here 99 is an effect id that no record has. It is unrelated to the property type 99 of
    // effect 12 below.
    ASSERT_TRUE(Parse("skill.xml", "<r><s skill_id=\"1\" damage_type=\"5\" effect_1=\"10\" effect_2=\"11\" "
                                   "effect_3=\"12\" effect_4=\"99\"/><s skill_id=\"2\" damage_type=\"5\" "
                                   "effect_1=\"13\"/></r>"));
    // Effects 10 and 11 add to attribute 3 alone, one as a plain value and one divided by 100, and
    // effect 12 adds to 3, 4 and 5. Effect 13 shrinks with the level, from 5 at level 1 to -5 at
    // level 2.
    ASSERT_TRUE(Parse("skill_effect.xml",
                      "<r><e skill_effect_id=\"10\" base_data=\"5\" data_type=\"1\" property_type=\"3\"/>"
                      "<e skill_effect_id=\"11\" base_data=\"200\" data_type=\"2\" property_type=\"3\"/>"
                      "<e skill_effect_id=\"12\" base_data=\"4\" growup_data=\"1\" data_type=\"1\" property_type=\"99\"/>"
                      "<e skill_effect_id=\"13\" base_data=\"5\" growup_data=\"-10\" data_type=\"1\" property_type=\"3\"/>"
                      "</r>"));
    // 5 + 200 / 100 + (4 + 1) at level 2; effect 99 has no row and adds nothing.
    EXPECT_FLOAT_EQ(12.0f, table->GetPassiveAttributeValue(1, 2, 3));
    // Only effect 12 reaches attribute 4: 4 + 1 for the second level.
    EXPECT_FLOAT_EQ(5.0f, table->GetPassiveAttributeValue(1, 2, 4));
    EXPECT_FLOAT_EQ(0.0f, table->GetPassiveAttributeValue(2, 2, 3)); // 5 - 10 counts as 0
    EXPECT_FLOAT_EQ(5.0f, table->GetPassiveAttributeValue(2, 1, 3));
    // An unknown skill gives 0, like a skill without a bonus.
    EXPECT_FLOAT_EQ(0.0f, table->GetPassiveAttributeValue(3, 1, 3));
}
