// The one-file tables keyed by an id: VIP levels, goods, NPCs and tasks. Every attribute in its
// field, which row of a repeated key stays, what id 0 finds, and a refusal emptying the table.
#include <gtest/gtest.h>

#include "GoodsConfig.h"
#include "NpcConfig.h"
#include "TableTest.h"
#include "TaskConfig.h"
#include "VipConfig.h"

namespace {

using cfgtest::Attributes;
using cfgtest::Field;

// Checks a list of numeric fields on two rows: one with every listed attribute set, and one with
// none of them, where each must read 0. The second row shows that the values come from the record
// and not from a default or from the row before it.
template <typename Row>
void ExpectFields(const std::vector<Field<Row>>& fields, const Row& full, const Row& bare)
{
    for (const auto& f : fields) {
        // Names the attribute in the failure message, since the checks themselves look the same
        // for each field.
        SCOPED_TRACE(f.attribute);
        EXPECT_DOUBLE_EQ(f.expected, f.read(full));
        EXPECT_DOUBLE_EQ(0.0, f.read(bare));
    }
}

using VipTable = cfgtest::TableTest<VipConfig>;
using GoodsTable = cfgtest::TableTest<GoodsConfig>;
using NpcTable = cfgtest::TableTest<NpcConfig>;
using TaskTable = cfgtest::TableTest<TaskConfig>;

} // namespace

// The level is the key here, while the id is an ordinary field, so the rows use different numbers
// for the two.
TEST_F(VipTable, RowsAreKeyedByLevelAndTheFirstStays)
{
    // Each entry holds the attribute's name, its text in the XML, a reader for the field and the
    // number expected. The values all differ, so an attribute stored in the wrong field shows up.
    // The same list writes the XML and checks the row, which keeps the two in step.
    const std::vector<Field<VipRow>> fields = {
        {"exp", "1000", [](const VipRow& r) { return r.exp; }, 1000},
        {"mop_card", "1", [](const VipRow& r) { return r.mopCard; }, 1},
        {"buy_strength", "2", [](const VipRow& r) { return r.buyStrength; }, 2},
        {"midas", "3", [](const VipRow& r) { return r.midas; }, 3},
        {"elite_copy_reset", "4", [](const VipRow& r) { return r.eliteCopyReset; }, 4},
        {"arena_fight_times", "5", [](const VipRow& r) { return r.arenaFightTimes; }, 5},
        {"auto_mop_func", "6", [](const VipRow& r) { return r.autoMopFunc; }, 6},
        {"bind_magic", "7", [](const VipRow& r) { return r.bindMagic; }, 7},
        {"expedition_times", "8", [](const VipRow& r) { return r.expeditionTimes; }, 8},
        {"arena_cooling_reset", "9", [](const VipRow& r) { return r.arenaCoolingReset; }, 9},
        {"goblin_store_forever", "10", [](const VipRow& r) { return r.goblinStoreForever; }, 10},
        {"black_store_forever", "11", [](const VipRow& r) { return r.blackStoreForever; }, 11},
        {"single_mop_func", "12", [](const VipRow& r) { return r.singleMopFunc; }, 12},
    };
    // The second record repeats level 3 with exp 1. If it replaced the first, the id would be 6
    // and exp would no longer be 1000.
    ASSERT_TRUE(Parse("vip.xml", "<r><v id=\"5\" level=\"3\" dscp=\"&lt;b&gt;three&lt;/b&gt;\"" + Attributes(fields) +
                                     "/><v id=\"6\" level=\"3\" exp=\"1\"/><v id=\"7\"/><v id=\"8\" level=\"4\"/></r>"));
    const VipRow* three = table->GetVip(3);
    ASSERT_NE(nullptr, three);
    EXPECT_EQ(5u, three->id);
    EXPECT_EQ("<b>three</b>", three->dscp); // mark-up survives as text
    const VipRow* zero = table->GetVip(0); // a row without "level" is level 0, and found
    ASSERT_NE(nullptr, zero);
    EXPECT_EQ(7u, zero->id);
    // The row for level 4 sets only its id and level, and neither is in the field list, so each
    // listed field must be 0.
    VipRow bare = *table->GetVip(4);
    bare.id = 0;
    ExpectFields(fields, *three, bare);
    // 5 is the id of the first record but the level of none, so finding it would mean the rows
    // were keyed by id.
    EXPECT_EQ(nullptr, table->GetVip(5));
}

TEST_F(GoodsTable, ItemsAreKeyedByIdAndTheFirstStays)
{
    // The values 1 to 11 are all different, so two fields that were swapped could not both pass.
    const std::vector<Field<GoodsRow>> fields = {
        {"color", "1", [](const GoodsRow& r) { return r.color; }, 1},
        {"type", "2", [](const GoodsRow& r) { return r.type; }, 2},
        {"max", "3", [](const GoodsRow& r) { return r.max; }, 3},
        {"magic_exp", "4", [](const GoodsRow& r) { return r.magicExp; }, 4},
        {"price", "5", [](const GoodsRow& r) { return r.price; }, 5},
        {"hero_exp", "6", [](const GoodsRow& r) { return r.heroExp; }, 6},
        {"copy_node_1", "7", [](const GoodsRow& r) { return r.copyNode1; }, 7},
        {"copy_node_2", "8", [](const GoodsRow& r) { return r.copyNode2; }, 8},
        {"copy_node_3", "9", [](const GoodsRow& r) { return r.copyNode3; }, 9},
        {"star_max", "10", [](const GoodsRow& r) { return r.starMax; }, 10},
        {"lv_limit", "11", [](const GoodsRow& r) { return r.lvLimit; }, 11},
    };
    // The repeated 4001 has another name and none of the numbers, so the name and the field checks
    // would both fail if it took the first one's place.
    ASSERT_TRUE(Parse("obj.xml", "<r><o obj_id=\"4001\" name=\"Stone\" tex=\"s.png\" dscp=\"d\" intro=\"i\"" +
                                     Attributes(fields) + "/><o obj_id=\"4001\" name=\"Again\"/><o obj_id=\"4002\"/></r>"));
    const GoodsRow* stone = table->GetGoods(4001);
    ASSERT_NE(nullptr, stone);
    EXPECT_EQ("Stone", stone->name);
    EXPECT_EQ("s.png", stone->tex);
    EXPECT_EQ("d", stone->dscp);
    EXPECT_EQ("i", stone->intro);
    const GoodsRow* bare = table->GetGoods(4002);
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ("", bare->name);
    ExpectFields(fields, *stone, *bare);
    // Nothing is found for 0, because a record whose id is 0 is refused. VIP level 0 differs:
    // there the level is the key and the refusal looks at the id.
    EXPECT_EQ(nullptr, table->GetGoods(0));
    EXPECT_EQ(nullptr, table->GetGoods(4003));
}

TEST_F(NpcTable, NpcsAreKeyedByIdAndTheFirstStays)
{
    // The second record has the same id but no view, so a replacement would show as view 0 as well
    // as by its name. NPC 3 gives only its id and serves as the row of defaults.
    ASSERT_TRUE(Parse("npc.xml", "<r><n npc_id=\"2\" view_id=\"30\" name=\"Elder\" bust=\"b.png\" npc_music=\"hi.mp3\"/>"
                                 "<n npc_id=\"2\" name=\"Again\"/><n npc_id=\"3\"/></r>"));
    const NpcRow* elder = table->GetNpc(2);
    ASSERT_NE(nullptr, elder);
    EXPECT_EQ(30u, elder->view_id);
    EXPECT_EQ("Elder", elder->name);
    EXPECT_EQ("b.png", elder->bust);
    EXPECT_EQ("hi.mp3", elder->npc_music);
    ASSERT_NE(nullptr, table->GetNpc(3));
    EXPECT_EQ(0u, table->GetNpc(3)->view_id);
    EXPECT_EQ(nullptr, table->GetNpc(0));
    EXPECT_EQ(nullptr, table->GetNpc(4));
}

// Tasks are kept as a list and not by key, so a repeated id adds a row. GetTask still returns the
// first match.
TEST_F(TaskTable, TasksKeepEveryRecordInFileOrder)
{
    // The judge type is negative to show that its sign is kept.
    const std::vector<Field<TaskRow>> fields = {
        {"trigger_type", "1", [](const TaskRow& r) { return r.trigger_type; }, 1},
        {"task_type", "5", [](const TaskRow& r) { return r.task_type; }, 5},
        {"judge_type", "-2", [](const TaskRow& r) { return r.judge_type; }, -2},
        {"write_type", "3", [](const TaskRow& r) { return r.write_type; }, 3},
        {"num", "10", [](const TaskRow& r) { return r.num; }, 10},
        {"target_data", "10105", [](const TaskRow& r) { return r.target_data; }, 10105},
        {"exp", "11", [](const TaskRow& r) { return r.exp; }, 11},
        {"gold", "12", [](const TaskRow& r) { return r.gold; }, 12},
        {"silver", "13", [](const TaskRow& r) { return r.silver; }, 13},
        {"obj", "4001", [](const TaskRow& r) { return r.obj; }, 4001},
        {"obj_num", "14", [](const TaskRow& r) { return r.obj_num; }, 14},
        {"target_window_id", "15", [](const TaskRow& r) { return r.target_window_id; }, 15},
    };
    // The window data is JSON with double quotes inside, so its attribute is written in single
    // quotes. The ids run 9, 3, 9, which tells file order apart from order by id.
    ASSERT_TRUE(Parse("task_cfg.xml", "<r><t task_id=\"9\" name=\"Go\" dscp=\"d\" icon=\"i.png\" "
                                      "target_window_data='{\"copy_node_id\":10105}'" +
                                          Attributes(fields) + "/><t task_id=\"3\"/><t task_id=\"9\" name=\"Again\"/></r>"));
    // A reference to the table's own rows and not a copy, so that addresses can be compared below.
    const std::vector<TaskRow>& tasks = table->GetTasks();
    ASSERT_EQ(3u, tasks.size());
    EXPECT_EQ(9u, tasks[0].task_id);
    EXPECT_EQ(3u, tasks[1].task_id);
    EXPECT_EQ("Again", tasks[2].name);
    const TaskRow* first = table->GetTask(9);
    // Compares addresses: the lookup returns the row in the list itself, and the earlier of the
    // two with id 9.
    ASSERT_EQ(&tasks[0], first);
    EXPECT_EQ("Go", first->name);
    EXPECT_EQ("d", first->dscp);
    EXPECT_EQ("i.png", first->icon);
    EXPECT_EQ("{\"copy_node_id\":10105}", first->target_window_data);
    // Task 3 gives nothing but its id, so it serves as the row without attributes.
    ExpectFields(fields, *first, tasks[1]);
    EXPECT_EQ(nullptr, table->GetTask(0));
    EXPECT_EQ(nullptr, table->GetTask(4));
}

// One loop covers four table classes, so the tables are created by hand and not by a fixture tied
// to a single class.
TEST(SmallTables, ARefusedRecordEmptiesTheTable)
{
    struct Case
    {
        const char* file;
        const char* xml;
    };
    // An id of 0 and a missing id are both refused. In some cases a good record with id 2 comes
    // first, and it must not survive either. The VIP cases have a valid level, so it is the id
    // that gets them refused.
    const Case cases[] = {
        {"vip.xml", "<r><v id=\"0\" level=\"2\"/></r>"},
        {"vip.xml", "<r><v level=\"2\"/></r>"},
        {"vip.xml", "<r/>"},
        {"obj.xml", "<r><o obj_id=\"2\"/><o obj_id=\"0\"/></r>"},
        {"obj.xml", "<r><o name=\"x\"/></r>"},
        {"obj.xml", "<r/>"},
        {"npc.xml", "<r><n npc_id=\"2\"/><n npc_id=\"0\"/></r>"},
        {"npc.xml", "<r><n view_id=\"2\"/></r>"},
        {"task_cfg.xml", "<r><t task_id=\"2\"/><t/></r>"},
        {"task_cfg.xml", "<r><t task_id=\"0\"/></r>"},
        {"task_cfg.xml", "<r/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.xml);
        std::string file = c.file;
        // Parsing and release go through the common base class. The lookups differ from table to
        // table, so each branch puts its own in "holds", which keeps the concrete pointer.
        IConfig* table = nullptr;
        std::function<bool()> holds;
        if (file == "vip.xml") {
            VipConfig* vip = new VipConfig();
            // Looks for level 1, loaded before the refusal, and level 2, which comes from the
            // refused file. Either one left behind counts as a table that was not emptied.
            holds = [vip] { return vip->GetVip(1) != nullptr || vip->GetVip(2) != nullptr; };
            table = vip;
        } else if (file == "obj.xml") {
            GoodsConfig* goods = new GoodsConfig();
            holds = [goods] { return goods->GetGoods(1) != nullptr || goods->GetGoods(2) != nullptr; };
            table = goods;
        } else if (file == "npc.xml") {
            NpcConfig* npc = new NpcConfig();
            holds = [npc] { return npc->GetNpc(1) != nullptr || npc->GetNpc(2) != nullptr; };
            table = npc;
        } else {
            TaskConfig* task = new TaskConfig();
            // The task list can be checked as a whole, so no ids have to be named.
            holds = [task] { return !task->GetTasks().empty(); };
            table = task;
        }
        // A valid file for the same table, with key 1. Without it the table would be empty from
        // the start and the last check would pass whatever the refusal did.
        const std::string before = file == "vip.xml" ? "<r><v id=\"1\" level=\"1\"/></r>"
                                   : file == "obj.xml" ? "<r><o obj_id=\"1\"/></r>"
                                   : file == "npc.xml" ? "<r><n npc_id=\"1\"/></r>"
                                                       : "<r><t task_id=\"1\"/></r>";
        cfgtest::Bytes first(before);
        ASSERT_TRUE(table->_ParseConfigFile(c.file, first.get(), first.size()));
        // Shows that the lookup in "holds" really finds a loaded row, so that its false below
        // means the row is gone.
        ASSERT_TRUE(holds());
        cfgtest::Bytes bytes(c.xml);
        EXPECT_FALSE(table->_ParseConfigFile(c.file, bytes.get(), bytes.size()));
        EXPECT_FALSE(holds());
        // The table is used through "holds" up to this point, so the release has to come last.
        table->release();
    }
}
