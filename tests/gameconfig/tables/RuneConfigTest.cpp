// Runes, rune slots and rune extras: lists keeping every record, first-match lookups that find 0
// like any key, and a file without records emptying all three lists.
#include <gtest/gtest.h>

#include "RuneConfig.h"
#include "TableParse.h"

namespace {
using RuneTable = cfgtest::TableParse<RuneConfig>;
} // namespace

TEST_F(RuneTable, ListsKeepEveryRecordAndLookupsTakeTheFirst)
{
    // Two records share id 5 and differ by name, which shows the one a lookup picks. Prices 7 and
    // 8 differ so that swapped fields would be noticed.
    ASSERT_TRUE(Parse("rune_property.xml",
                      "<r><u id=\"5\" name=\"first\" tex=\"a.png\" class=\"3\" tex_effect=\"fx\" dscp=\"d\" silver_pro=\"7\" "
                      "gold_pro=\"8\" data_1=\"3\" value_1=\"10\" hero_lv_1=\"1\" data_3=\"24\" value_3=\"2\"/>"
                      "<u id=\"5\" name=\"second\"/><u name=\"no id\"/></r>"));
    const RuneRow* rune = table->GetRune(5);
    ASSERT_NE(nullptr, rune);
    EXPECT_EQ("first", rune->name);
    EXPECT_EQ("a.png", rune->tex);
    EXPECT_EQ(3u, rune->rune_class);
    EXPECT_EQ("fx", rune->tex_effect);
    EXPECT_EQ(7u, rune->silver_pro);
    EXPECT_EQ(8u, rune->gold_pro);
    EXPECT_EQ(3u, rune->data_1);
    EXPECT_EQ(10u, rune->value_1);
    EXPECT_EQ(1u, rune->hero_lv_1);
    EXPECT_EQ(0u, rune->data_2); // bonus 2 is absent
    EXPECT_EQ(0u, rune->value_2);
    EXPECT_EQ(0u, rune->hero_lv_2);
    EXPECT_EQ(24u, rune->data_3);
    EXPECT_EQ(2u, rune->value_3);
    ASSERT_NE(nullptr, table->GetRune(0)); // the row without an id
    EXPECT_EQ("no id", table->GetRune(0)->name);
    EXPECT_EQ(nullptr, table->GetRune(6));

    // Slots are looked up by position, not by id. Two records share position 3, with ids 0 and 2,
    // so the id of the result tells which was taken.
    ASSERT_TRUE(Parse("rune_open.xml", "<r><o id=\"0\" pos=\"3\" silver_need=\"100\"/><o id=\"2\" pos=\"3\"/>"
                                       "<o id=\"3\" pos=\"4\" default_open=\"1\" seal_need=\"2\" hero_lv_need=\"30\"/></r>"));
    ASSERT_NE(nullptr, table->GetRunePropertyByPos(3));
    EXPECT_EQ(0u, table->GetRunePropertyByPos(3)->id);
    EXPECT_EQ(100u, table->GetRunePropertyByPos(3)->silver_need);
    EXPECT_EQ(30u, table->GetRunePropertyByPos(4)->hero_lv_need);
    // Position 0 gives null because no record has it, whereas GetRune(0) above found the record
    // that lacks an id.
    EXPECT_EQ(nullptr, table->GetRunePropertyByPos(0));

    // Both records have id 0, which is a key like any other here. The first one's levels 1 and 8
    // are set and 5 is left out, so the ends of the numbered run and a gap in it are checked.
    ASSERT_TRUE(Parse("rune_extra.xml", "<r><x id=\"0\" hero_cfg_id=\"9\" dscp=\"zero\" pro=\"4\" skill_cfg_id_4=\"44\" "
                                        "class_to_lv_1=\"1\" class_to_lv_8=\"8\"/><x id=\"0\" dscp=\"later\"/></r>"));
    const RuneExtraRow* extra = table->GetRuneExtra(0);
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ("zero", extra->dscp);
    EXPECT_EQ(9u, extra->hero_cfg_id);
    EXPECT_EQ(4u, extra->pro);
    EXPECT_EQ(44u, extra->skill_cfg_id_4);
    EXPECT_EQ(1u, extra->class_to_lv_1);
    EXPECT_EQ(8u, extra->class_to_lv_8);
    EXPECT_EQ(0u, extra->class_to_lv_5);

    // A second parse of a file appends.
    ASSERT_TRUE(Parse("rune_property.xml", "<r><u id=\"6\"/></r>"));
    EXPECT_NE(nullptr, table->GetRune(5));
    EXPECT_NE(nullptr, table->GetRune(6));
}

// Each round fills all three lists, feeds one failing file and checks all three again, because one
// file's failure can reach the rows of the other two.
TEST_F(RuneTable, AFileWithoutRecordsEmptiesAllThreeLists)
{
    struct Case
    {
        const char* file;
        const char* text;
        // True when the rows loaded before the failing parse are expected to survive it.
        bool keeps;
    };
    // The first three are well-formed XML with no record in them, and they empty the lists. The
    // others are cut-off XML, empty text, a file name the table does not read and a null name;
    // these fail before anything is dropped.
    const Case cases[] = {
        {"rune_extra.xml", "<r/>", false},
        {"rune_property.xml", "<r>\n  <!-- none -->\n</r>", false},
        {"rune_open.xml", "<r></r>", false},
        {"rune_extra.xml", "<r><x id=\"1\"", true},
        {"rune_open.xml", "", true},
        {"rune.xml", "<r><x id=\"1\"/></r>", true},
        {nullptr, "<r><x id=\"1\"/></r>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parsing appends, so rows left over from a case that keeps them would otherwise mix with
        // the next round's.
        table->Clear();
        ASSERT_TRUE(Parse("rune_property.xml", "<r><u id=\"1\"/></r>"));
        ASSERT_TRUE(Parse("rune_open.xml", "<r><o id=\"1\" pos=\"1\"/></r>"));
        ASSERT_TRUE(Parse("rune_extra.xml", "<r><x id=\"1\"/></r>"));
        // The parse reports failure in both kinds of case, so the return value alone does not tell
        // whether rows were lost.
        EXPECT_FALSE(ParseLogged(c.file, c.text));
        // The message is looked for only where the lists are emptied. This also keeps the null
        // file name out of the string concatenation, which must not be given a null pointer.
        if (!c.keeps) {
            EXPECT_NE(std::string::npos, output.find(std::string("Config File ") + c.file + " Has No Records")) << output;
        }
        EXPECT_EQ(c.keeps, table->GetRune(1) != nullptr);
        EXPECT_EQ(c.keeps, table->GetRunePropertyByPos(1) != nullptr);
        EXPECT_EQ(c.keeps, table->GetRuneExtra(1) != nullptr);
    }
}
