// What every table of levels, VIP, goods, heroes, equipment, maps, NPCs and tasks shares: its file
// names compared exactly, bad XML and a missing root refused without clearing anything, a root
// without records, and the one error line of a refused record.
#include <gtest/gtest.h>

#include <cctype>

#include "../ConfigFixture.h"
#include "EquipConfig.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "LevelExpConfig.h"
#include "MapConfig.h"
#include "NpcConfig.h"
#include "TableTest.h"
#include "TaskConfig.h"
#include "VipConfig.h"

using cfgtest::Bytes;

namespace {

// One file of a table: how to make the table and whether it still holds the record of the
// fixture's valid text for that file.
struct File
{
    // Passed as the path to the parser and also used to look the row up again, so it has to equal
    // the registered name character for character.
    const char* name;
    // Gives a new table on each call; the caller ends its life with release().
    IConfig* (*make)();
    // Has to look up the very record that ValidText gives for this file, since a wrong id here
    // would read as a lost record.
    bool (*holds)(IConfig* table);
    // One flag for two outcomes of a root without records. True means the parse succeeds and
    // earlier records stay; false means it fails and they are gone.
    bool emptyRootAccepted;
};

// A template so that each table class yields a plain function pointer of the same type, which is
// what the make column stores.
template <typename T>
IConfig* Make()
{
    return new T();
}

// The cast is unchecked, so it holds only while a row's lambda names the same class as its Make.
template <typename T>
T* As(IConfig* table)
{
    return static_cast<T*>(table);
}

// One row per file, not per class: HeroConfig has four rows and MapConfig three. Each row starts
// from its own new table, so its holds check depends on that one file and not on a sibling file
// parsed earlier. The lambdas capture nothing, which lets them convert to the function pointer in
// the struct.
const File kFiles[] = {
    {"hero.xml", Make<HeroConfig>, [](IConfig* t) { return As<HeroConfig>(t)->GetHero(100101) != nullptr; }, false},
    {"hero_star.xml", Make<HeroConfig>, [](IConfig* t) { return As<HeroConfig>(t)->GetHeroStar(100101, 1) != nullptr; },
     false},
    {"hero_class.xml", Make<HeroConfig>,
     [](IConfig* t) { return As<HeroConfig>(t)->GetHeroClass(100101, 1) != nullptr; }, false},
    {"hero_init_attr.xml", Make<HeroConfig>, [](IConfig* t) { return As<HeroConfig>(t)->GetLeaderViewId(2) == 3002; },
     false},
    {"level_exp.xml", Make<LevelExpConfig>, [](IConfig* t) { return As<LevelExpConfig>(t)->GetPlayerExp(2) == 200; },
     true},
    {"map.xml", Make<MapConfig>, [](IConfig* t) { return As<MapConfig>(t)->GetMap(1) != nullptr; }, true},
    {"map_npc.xml", Make<MapConfig>, [](IConfig* t) { return As<MapConfig>(t)->GetMapNpc(1) != nullptr; }, true},
    {"map_portal.xml", Make<MapConfig>, [](IConfig* t) { return As<MapConfig>(t)->GetPortal(1) != nullptr; }, true},
    {"equipment_compound.xml", Make<EquipConfig>,
     [](IConfig* t) { return As<EquipConfig>(t)->GetEquipCompound(5001) != nullptr; }, false},
    {"equipment_property.xml", Make<EquipConfig>,
     [](IConfig* t) { return As<EquipConfig>(t)->GetEquipAttributeValue(1, 3) == 5.0f; }, false},
    {"obj.xml", Make<GoodsConfig>, [](IConfig* t) { return As<GoodsConfig>(t)->GetGoods(4001) != nullptr; }, false},
    {"task_cfg.xml", Make<TaskConfig>, [](IConfig* t) { return As<TaskConfig>(t)->GetTask(1) != nullptr; }, false},
    {"npc.xml", Make<NpcConfig>, [](IConfig* t) { return As<NpcConfig>(t)->GetNpc(1) != nullptr; }, true},
    {"vip.xml", Make<VipConfig>, [](IConfig* t) { return As<VipConfig>(t)->GetVip(1) != nullptr; }, false},
};

// Goes through IConfig, so one helper serves all table classes. The Bytes object lives until the
// call has returned, which keeps the pointer valid for the whole parse.
bool Parse(IConfig* table, const char* path, const std::string& xml)
{
    Bytes bytes(xml);
    return table->_ParseConfigFile(path, bytes.get(), bytes.size());
}

class TableFrame : public cfgtest::ConfigFixture
{
};

} // namespace

// The order of the steps matters: the valid record goes in first, the refusals that must keep it
// follow, and the empty root that may drop it comes near the end.
TEST_F(TableFrame, EachFileIsReadOnlyUnderItsOwnNameAndBadTextClearsNothing)
{
    for (const File& file : kFiles) {
        SCOPED_TRACE(file.name);
        IConfig* table = file.make();
        table->_RegisterConfigFiles();
        bool registered = false;
        // A class may register several names, so the loop searches for this one and ignores the
        // others.
        for (const std::string& name : table->GetRegisteredFiles()) {
            registered = registered || name == file.name;
        }
        EXPECT_TRUE(registered);
        ASSERT_TRUE(Parse(table, file.name, ValidText(file.name)));
        // Without this check the later ones would prove nothing, because a record that never
        // arrived can't be seen to survive.
        ASSERT_TRUE(file.holds(table));

        // Another name, even one differing only in case or by a folder, is not this table's.
        const std::string valid = ValidText(file.name);
        // For hero.xml the names tried are "other.xml", "x/hero.xml" and "hero.xml " with a
        // trailing blank. The text is valid each time, so only the name can cause the refusal.
        for (std::string other : {std::string("other.xml"), std::string("x/") + file.name, std::string(file.name) + " "}) {
            EXPECT_FALSE(Parse(table, other.c_str(), valid)) << other;
        }
        std::string upper = file.name;
        // Turns "hero.xml" into "Hero.xml". The cast to unsigned char is needed because toupper is
        // undefined for negative char values.
        upper[0] = char(std::toupper(static_cast<unsigned char>(upper[0])));
        EXPECT_FALSE(Parse(table, upper.c_str(), valid));
        // With a null path even the level table refuses, unlike the call further down that passes
        // no bytes under a proper name.
        EXPECT_FALSE(table->_ParseConfigFile(nullptr, nullptr, 0));
        EXPECT_TRUE(file.holds(table));

        // Bad XML, no root or no bytes: refused (the level table takes them as empty files), and
        // what the table held stays.
        bool levels = std::string(file.name) == "level_exp.xml";
        // In turn: a child left unclosed, no text, blanks only, a comment without a root, and an
        // attribute value whose quote never ends.
        for (const char* bad : {"<r><x a=\"1\"></r>", "", "  ", "<!-- only a comment -->", "<r a=\"1></r>"}) {
            // The expected result is the flag itself: true for level_exp.xml, false for the rest.
            // The record has to survive in both cases.
            EXPECT_EQ(levels, Parse(table, file.name, bad)) << bad;
            EXPECT_TRUE(file.holds(table)) << bad;
        }
        EXPECT_EQ(levels, table->_ParseConfigFile(file.name, nullptr, 0));
        EXPECT_TRUE(file.holds(table));

        // A root without records: an empty file for some tables, a refusal that empties the table
        // for the others.
        EXPECT_EQ(file.emptyRootAccepted, Parse(table, file.name, "<r/>"));
        // Line breaks and a comment inside the root don't count as records, so the result equals
        // that of the bare root.
        EXPECT_EQ(file.emptyRootAccepted, Parse(table, file.name, "<r>\n  <!-- none -->\n</r>"));
        EXPECT_EQ(file.emptyRootAccepted, file.holds(table));
        // Matters for the tables that accepted the empty root, as they still hold the record here;
        // the others have already lost it.
        table->Clear();
        EXPECT_FALSE(file.holds(table));
        table->release();
    }
}

// Record numbers start at 1 and count the root's children. A key that is absent is logged as
// (missing), while one that is present is logged as its original text in quotes.
TEST_F(TableFrame, ARefusedRecordLogsOneLineWithItsNumberAndKey)
{
    struct Case
    {
        const char* file;
        const char* xml;
        // A part of the expected output. Some rows give it from "Config File" on, others only from
        // the record number.
        const char* line;
    };
    // In the map.xml row the bare text after the first element counts as record 2, with no key. In
    // the task_cfg.xml row the repeated task_id 1 passes, so the first refusal is record 3 with
    // "0x". The obj.xml row shows that "-0" is logged as written, not as the number 0.
    const Case cases[] = {
        {"hero.xml", "<r><h hero_id=\"1\"/><h hero_id=\"0\"/></r>", "Config File hero.xml Record 2 Refused: hero_id=\"0\""},
        {"hero_star.xml", "<r><s hero_id=\"1\" star=\"1\"/><s hero_id=\"1\" star=\"2\"/><s hero_id=\"1\" star=\"0\"/></r>",
         "Record 3 Refused: star=\"0\""},
        {"hero_star.xml", "<r><s star=\"1\"/></r>", "Record 1 Refused: hero_id=(missing)"},
        {"hero_class.xml", "<r><c hero_id=\"abc\" class=\"1\"/></r>", "Record 1 Refused: hero_id=\"abc\""},
        {"map.xml", "<r><m map_id=\"1\"/>text</r>", "Config File map.xml Record 2 Refused: map_id=(missing)"},
        {"map_npc.xml", "<r><n map_npc_id=\"1\" npc_id=\"\" map_id=\"1\"/></r>", "Record 1 Refused: npc_id=\"\""},
        {"map_npc.xml", "<r><n map_npc_id=\"1\" npc_id=\"2\"/></r>", "Record 1 Refused: map_id=(missing)"},
        {"map_portal.xml", "<r><p map_id=\"1\" type=\"1\" data_file=\"a\"/></r>", "Record 1 Refused: portal_id=(missing)"},
        {"map_portal.xml", "<r><p portal_id=\"1\" map_id=\"1\" data_file=\"a\"/></r>", "Record 1 Refused: type=(missing)"},
        {"map_portal.xml", "<r><p portal_id=\"1\" map_id=\"1\" type=\"5\" data_file=\"a\"/></r>",
         "Record 1 Refused: type=\"5\""},
        {"map_portal.xml", "<r><p portal_id=\"1\" map_id=\"1\" type=\"0\" data_file=\"\"/></r>",
         "Record 1 Refused: data_file=\"\""},
        {"equipment_property.xml", "<r><p equip_attr_id=\"2\"/><p data_1=\"3\"/></r>",
         "Config File equipment_property.xml Record 2 Refused: equip_attr_id=(missing)"},
        {"obj.xml", "<r><o obj_id=\"-0\"/></r>", "Config File obj.xml Record 1 Refused: obj_id=\"-0\""},
        {"task_cfg.xml", "<r><t task_id=\"1\"/><t task_id=\"1\"/><t task_id=\"0x\"/></r>",
         "Config File task_cfg.xml Record 3 Refused: task_id=\"0x\""},
        {"npc.xml", "<r><n npc_id=\"0\" name=\"a\"/></r>", "Config File npc.xml Record 1 Refused: npc_id=\"0\""},
        {"vip.xml", "<r><v id=\"1\" level=\"1\"/><v level=\"2\"/></r>", "Config File vip.xml Record 2 Refused: id=(missing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.xml);
        IConfig* table = nullptr;
        for (const File& file : kFiles) {
            if (std::string(file.name) == c.file) {
                table = file.make();
            }
        }
        // Stops the test if a case names a file that has no row in kFiles, before the null pointer
        // is used.
        ASSERT_NE(nullptr, table);
        // The capture spans just the parse, so output from elsewhere can't disturb the counts.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Parse(table, c.file, c.xml));
        std::string out = testing::internal::GetCapturedStdout();
        // Counting the bare word catches a second refusal line of any wording; the next check then
        // ties the single line to the expected record and key.
        EXPECT_EQ(1, cfgtest::Occurrences(out, "Refused")) << out;
        EXPECT_EQ(1, cfgtest::Occurrences(out, c.line)) << out;
        table->release();
    }

    // Files without a key to refuse never log one.
    for (const char* file : {"level_exp.xml", "hero_init_attr.xml", "equipment_compound.xml"}) {
        IConfig* table = nullptr;
        for (const File& f : kFiles) {
            if (std::string(f.name) == file) {
                table = f.make();
            }
        }
        testing::internal::CaptureStdout();
        EXPECT_TRUE(Parse(table, file, "<r><x/><x id=\"0\" lv=\"0\"/>text</r>")) << file;
        // Fetching the output also ends the capture, which has to happen before the next pass
        // starts one, since gtest allows a single stdout capture at a time.
        EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find("Refused")) << file;
        table->release();
    }
}
