// Map entry, the map's characters, NPC talk, tasks and the saved guide from the peer: the requests
// as the peer receives them and what each reply changes.
#include <gtest/gtest.h>

#include "CharacterManager.h"

#include "BackPackData.h"
#include "BattleManager.h"
#include "CopyConfig.h"
#include "CharacterData.h"
#include "CharacterMessageProcesser.h"
#include "BWUIControllerFactory.h"
#include "DynamicData.h"
#include "GameController.h"
#include "GameControllerManager.h"
#include "MapMessageProcesser.h"
#include "NewbieGuideData.h"
#include "NewbieGuideManager.h"
#include "NewbieGuideMessageProcesser.h"
#include "Npc.h"
#include "Player.h"
#include "TaskConfig.h"
#include "TaskData.h"
#include "TaskMessageProcesser.h"
#include "WorldFixture.h"

using namespace worldtest;
using shelltest::U32At;

namespace {

// Looks up the registry's shared instance, the one that also receives the replies, so a test can
// send through it and then watch its state change.
template <class T>
T* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<T>();
}

// One saved guide entry of 28 bytes: 16 leading bytes, then stage, step and remark. Filling the
// leading bytes with one repeated value lets a test tell which message they came from.
std::vector<uint8_t> GuideRecord(uint8_t head, int32_t stage, int32_t step, int32_t remark)
{
    return Body().Raw(std::vector<uint8_t>(16, head)).I32(stage).I32(step).I32(remark).bytes;
}

// One player record of 96 bytes: id at 0, name at 12, cell at 48 and 52, view id at 60 and the VIP
// level, fixed at 4, in the last word. Tests read the cell back through the same offsets 48 and
// 52.
std::vector<uint8_t> PlayerRecord(uint64_t id, const std::string& name, uint32_t x, uint32_t y, uint32_t view)
{
    return Body().U64(id).U32(0).Text(name, 32).U32(0).U32(x).U32(y).U32(0).U32(view).Zeros(28).U32(4).bytes;
}

// One task entry of 36 bytes. The state is the last word, and the values 1 to 5 before it are
// filler that differs so that a misread offset shows up.
std::vector<uint8_t> TaskEntryBytes(uint64_t entryId, uint32_t taskId, uint32_t state)
{
    return Body().U64(entryId).U32(taskId).U32(1).U32(2).U32(3).U32(4).U32(5).U32(state).bytes;
}

struct MapTaskGuide : WorldFixture
{
    // Loads four tasks that sort into different lists: 1 and 2 go under trigger 0, 3 under trigger
    // 1, and 4 has type 5 with a dungeon node as its target. It has to run before a task list is
    // played, since the entries themselves carry no trigger or type.
    void PutTasks()
    {
        Put("task_cfg.xml", "<r><t task_id=\"1\" trigger_type=\"0\" task_type=\"1\"/>"
                            "<t task_id=\"2\" trigger_type=\"0\" task_type=\"1\"/>"
                            "<t task_id=\"3\" trigger_type=\"1\" task_type=\"2\"/>"
                            "<t task_id=\"4\" trigger_type=\"0\" task_type=\"5\" target_data=\"10003\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<TaskConfig>()->LoadSync());
    }
};

} // namespace

TEST_F(MapTaskGuide, SavedGuideReplacesStepAndRemarkOfAKnownStage)
{
    Watch({ "on_ng_data_received" });
    // Two stages with recognisable leading bytes, 0xA5 for stage 11 and 0x5A for stage 16. The
    // second message sends other leading bytes, so a full replacement would be noticed.
    Play(18002, Body().U32(18003).U32(2).Raw(GuideRecord(0xA5, 11, 1, 0)).Raw(GuideRecord(0x5A, 16, 3, 0)).bytes);
    NewbieGuideData* data = DynamicData::GetInstance()->GetData<NewbieGuideData>();
    EXPECT_TRUE(data->IsReceived());
    EXPECT_EQ(notes.Names(), (std::vector<std::string>{ "on_ng_data_received" }));
    // An update for known stages: after the result 10000, step and remark are taken from each
    // entry and its leading bytes are ignored.
    Play(18002, Body().U32(18005).U32(10000).U32(2).Raw(GuideRecord(0x00, 11, 2, 2)).Raw(GuideRecord(0x11, 16, 4, 1)).bytes);
    const auto& records = data->GetRecords();
    ASSERT_EQ(records.size(), 2u);
    // Stage 11 keeps its place and leading bytes, takes step 2 and remark 2, which is not finished.
    EXPECT_EQ(records[0].stageType, 11);
    EXPECT_EQ(records[0].head[0], 0xA5);
    EXPECT_EQ(records[0].head[15], 0xA5);
    EXPECT_EQ(records[0].stepIndex, 2);
    EXPECT_FALSE(data->IsStageFinished(11));
    // Remark 1 is what counts as finished. Stage 16 has it, and the guide flags below follow the
    // same rule.
    EXPECT_TRUE(data->IsStageFinished(16));
    EXPECT_EQ(records[1].head[0], 0x5A);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    EXPECT_FALSE(guide->GetGuideFlag(11));
    EXPECT_TRUE(guide->GetGuideFlag(16));
    // Stage 11 marks its trigger only on step 1; 16 marks trigger 6.
    for (int kind = 0; kind < NewbieGuideManager::kTriggerKinds; ++kind) {
        EXPECT_EQ(guide->IsTriggerDone(kind), kind == 6 ? 1 : 0) << kind;
    }
    // A clear keeps the received flag.
    data->_Clear();
    EXPECT_TRUE(data->IsReceived());
    EXPECT_TRUE(data->GetRecords().empty());
    // Saving does not need the stage in the local records, which were cleared just above.
    ASSERT_TRUE(Processer<NewbieGuideMessageProcesser>()->RequestSaveGuide(11, 2, 1));
    const auto frames = Sent(18001);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Body().U32(18004).U32(11).U32(2).U32(1).bytes);
}

TEST_F(MapTaskGuide, EnterMapTranslatesDungeonAndPkEntries)
{
    // The keys tie map ids to their roles: 900 stands for the ordinary dungeon and 901 for the PK
    // copy, whose battle takes place on map 5001.
    PutBaseData({ { "COPY_COMMON_MAP_ID", "900" }, { "COPY_PK_MAP_ID", "901" }, { "PK_BATTLE_MAP_ID", "5001" } });
    Watch({ "enter_map" });
    // The dungeon's first wave names the map the common copy map stands for.
    Put("copy_node.xml", "<r><n id=\"7\" start_wave=\"30\" end_wave=\"30\"/></r>");
    Put("copy_wave.xml", "<r><w wave_id=\"30\" map_id=\"4002\"/></r>");
    // The rows with id 999 just give the remaining tables something to load; dungeon 7 and its
    // wave 30 do not refer to them.
    Put("elite_copy_node.xml", "<r><n id=\"999\" start_wave=\"999\" end_wave=\"999\"/></r>");
    Put("copy_section.xml", "<r><s id=\"999\"/></r>");
    Put("tbl_monster.xml", "<r><m id=\"999\"/></r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<CopyConfig>()->LoadSync());
    // The dungeon has to be entered first, because map 900 is resolved through the current wave.
    // Node 7 starts at wave 30, and wave 30 names map 4002.
    ASSERT_EQ(BattleManager::GetInstance()->EnterCopy(7, 1, 1, 0), 1);
    ASSERT_EQ(BattleManager::GetInstance()->GetCurrentWaveMapId(), 4002u);
    struct Case
    {
        uint32_t mapId;
        uint32_t type;
        int32_t postedMap;
        int32_t postedType;
    };
    // Traced: 901 is the PK copy and becomes 5001, 900 becomes the wave's 4002, and both are
    // posted as type 3. Map 12 of type 1 passes unchanged. Map 0 and the unknown copy map 55 post
    // nothing, which a postedMap of 0 marks.
    const Case cases[] = { { 901, 2, 5001, 3 }, { 900, 2, 4002, 3 }, { 12, 1, 12, 1 }, { 0, 1, 0, 0 }, { 55, 2, 0, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapId);
        notes.Clear();
        testing::internal::CaptureStdout();
        // The word after the type is the result, 1 for success, followed by the cell 7, 8 where
        // the player enters.
        Play(1000, Body().U32(1002).U32(c.mapId).U32(c.type).U32(1).U32(7).U32(8).bytes);
        const std::string log = testing::internal::GetCapturedStdout();
        if (c.postedMap == 0) {
            EXPECT_TRUE(notes.posted.empty());
            // Of the two rows without a notification just the type 2 one is checked for a log
            // line, so its text can name map 55 outright.
            if (c.type == 2) {
                EXPECT_NE(log.find("Map ID Error, ID : 55, Type : 2."), std::string::npos) << log;
            }
            continue;
        }
        ASSERT_EQ(notes.posted.size(), 1u);
        auto* bundle = notes.Last("enter_map");
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(bundle->GetInt32("bundle_key_map_id"), c.postedMap);
        EXPECT_EQ(bundle->GetInt32("bundle_key_map_type"), c.postedType);
        EXPECT_EQ(bundle->GetInt32("bundle_key_map_enter_x"), 7);
        EXPECT_EQ(bundle->GetInt32("bundle_key_map_enter_y"), 8);
    }
    // Refusals toast their texts; results beyond 4 the last one.
    Play(1000, Body().U32(1002).U32(12).U32(1).U32(2).U32(0).U32(0).bytes);
    Play(1000, Body().U32(1002).U32(12).U32(1).U32(9).U32(0).U32(0).bytes);
    const auto toasts = ShownToasts();
    ASSERT_GE(toasts.size(), 2u);
    // Counted from the end, so toasts shown earlier do not disturb the comparison.
    EXPECT_EQ(toasts[toasts.size() - 2], "Refused 18");
    EXPECT_EQ(toasts.back(), "Refused 21");
}

TEST_F(MapTaskGuide, BattleMapRequestsSayWhetherTheySent)
{
    // COPY_COMMON_MAP_ID is left out on purpose and MARKET_MAP_ID is 0: a missing key and a zero
    // id both have to stop the request.
    PutBaseData({ { "COPY_PK_MAP_ID", "901" }, { "MARKET_MAP_ID", "0" } });
    MapMessageProcesser* map = Processer<MapMessageProcesser>();
    EXPECT_EQ(map->RequestEnterBattleMap("COPY_PK_MAP_ID"), 1);
    EXPECT_EQ(map->EnterMapByKey("COPY_COMMON_MAP_ID"), 0);
    EXPECT_EQ(map->RequestEnterBattleMap(nullptr), 0);
    EXPECT_FALSE(map->RequestEnterMarketMap());
    const auto frames = Sent(8012);
    // Of the four calls above one reached the wire, so the refusals were real and not just return
    // values.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Body().U32(901).bytes);
    // An unknown map sends nothing.
    EXPECT_FALSE(map->RequestEnterMap(77));
}

TEST_F(MapTaskGuide, MapCharactersGoPendingAndEntriesGoLive)
{
    LeadingActor* actor = MakeActor(77);
    // The lists follow each other, each behind its own count: one NPC with id 5, configuration
    // 300, map 9 and the words 10 and 11, then two players. A wrong size for the NPC entry would
    // shift both player records.
    Play(1000, Body().U32(1003).U32(0).U32(1).U32(5).U32(300).U32(9).U32(10).U32(11)
                   .U32(2).Raw(PlayerRecord(77, "Me", 1, 1, 33)).Raw(PlayerRecord(88, "Other", 4, 5, 6)).bytes);
    CharacterManager* characters = CharacterManager::GetInstance();
    // The leading actor's own record only sets its view id; the NPC and the other player wait for
    // the map's load.
    EXPECT_EQ(actor->GetKeptViewId(), 33u);
    EXPECT_EQ(characters->GetPendingCount(CharacterKindNpc), 1u);
    EXPECT_EQ(characters->GetPendingCount(CharacterKindPlayer), 1u);
    EXPECT_EQ(characters->GetCharacter(CharacterKindPlayer, 88), nullptr);
    // Stands in for the end of the map load: the pending characters become live ones, and lookups
    // that gave null before now find them.
    characters->CommitPending();
    auto* npc = dynamic_cast<Npc*>(characters->GetCharacter(CharacterKindNpc, 5));
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->GetCfgId(), 300u);
    EXPECT_EQ(npc->GetMapId(), 9u);
    Player* other = characters->GetPlayer(88);
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other->GetName(), "Other");
    // Offsets 48 and 52 hold the cell, 4 and 5 as packed for this player.
    EXPECT_EQ(Player::ReadU32(other->GetPlayerRecord(), 48), 4u);
    EXPECT_EQ(Player::ReadU32(other->GetPlayerRecord(), 52), 5u);
    EXPECT_EQ(other->GetViewId(), 6u);
    EXPECT_EQ(other->GetVipLevel(), 4u);
    // An entry goes live at once; off the map scene it is not placed (its record keeps its cell).
    Play(1000, Body().U32(1004).Raw(PlayerRecord(99, "New", 2, 3, 7)).bytes);
    Player* entered = characters->GetPlayer(99);
    ASSERT_NE(entered, nullptr);
    EXPECT_STREQ(entered->GetName(), "New");
    EXPECT_EQ(Player::ReadU32(entered->GetPlayerRecord(), 48), 2u);
    // VIP changes reach the player (id 0 is nobody); a look change needs the actor's view, which
    // this test's characters go without.
    Play(1000, Body().U32(1011).U64(0).U32(9).bytes);
    Play(1000, Body().U32(1011).U64(99).U32(5).bytes);
    Play(1000, Body().U32(1008).U64(99).U32(12).bytes);
    EXPECT_EQ(entered->GetVipLevel(), 5u);
    EXPECT_EQ(other->GetVipLevel(), 4u);
    // The look change to 12 did not take: the view id is still the 7 from the player's own record.
    EXPECT_EQ(entered->GetKeptViewId(), 7u);
    // Leaving removes the player, and only that one.
    Play(1000, Body().U32(1005).U64(0).U64(99).bytes);
    EXPECT_EQ(characters->GetPlayer(99), nullptr);
    EXPECT_NE(characters->GetPlayer(88), nullptr);
}

TEST_F(MapTaskGuide, PlayersWhoComeMoveAndGoWhileTheMapLoadsWaitWithItsCharacters)
{
    MakeActor(77);
    CharacterManager* characters = CharacterManager::GetInstance();
    // A player of the map being left, live until the load clears it.
    characters->CreatePlayer(PlayerRecord(55, "Behind", 1, 1, 2).data());
    // The map's character list opens the pending phase. With no NPCs in it, the second count
    // follows the first directly.
    Play(1000, Body().U32(1003).U32(0).U32(0).U32(2).Raw(PlayerRecord(88, "There", 4, 5, 6))
                   .Raw(PlayerRecord(89, "Also", 6, 6, 6)).bytes);
    // Entering, moving, changing look and VIP level, and leaving, before this client's load is over.
    Play(1000, Body().U32(1004).Raw(PlayerRecord(99, "New", 2, 3, 7)).bytes);
    Play(1000, Body().U32(1007).U64(99).U32(0).U32(12).U32(13).bytes);
    Play(1000, Body().U32(1011).U64(99).U32(5).bytes);
    Play(1000, Body().U32(1005).U64(0).U64(88).bytes);
    EXPECT_EQ(characters->GetPlayer(99), nullptr) << "not on the map being left";
    EXPECT_NE(characters->GetPlayer(55), nullptr);
    // Three players were queued, 88, 89 and 99, and 88 has left again, which gives two.
    EXPECT_EQ(characters->GetPendingCount(CharacterKindPlayer), 2u);

    characters->CommitPending();
    Player* entered = characters->GetPlayer(99);
    ASSERT_NE(entered, nullptr);
    // The move was written into the waiting record: the cell is 12, 13 and no longer the 2, 3 of
    // the entry message.
    EXPECT_EQ(Player::ReadU32(entered->GetPlayerRecord(), 48), 12u);
    EXPECT_EQ(Player::ReadU32(entered->GetPlayerRecord(), 52), 13u);
    EXPECT_EQ(entered->GetVipLevel(), 5u);
    EXPECT_EQ(characters->GetPlayer(88), nullptr) << "left before the load was over";
    EXPECT_NE(characters->GetPlayer(89), nullptr);
    // The commit also closes the pending phase, which is what lets the next entry go live at once.
    EXPECT_FALSE(characters->IsPendingOpen());
    // Once placed, an entry goes live at once again.
    Play(1000, Body().U32(1004).Raw(PlayerRecord(100, "Later", 2, 3, 7)).bytes);
    EXPECT_NE(characters->GetPlayer(100), nullptr);
    // Player 100 did not pass through the queue, and the commit left nobody behind in it.
    EXPECT_EQ(characters->GetPendingCount(CharacterKindPlayer), 0u);
}

TEST_F(MapTaskGuide, NpcTalkTranslatesItsTextsAndPairsOptions)
{
    // The talk's text, the NPC's configuration id 42, then label and function in turn. The last
    // label, Leave, has no function after it, which tests an odd number of texts.
    const std::vector<uint8_t> talkFrame = Body().ZText("#Str(20000126)").U32(42).ZText("Buy").ZText("shop")
                                               .ZText("Sell").ZText("sale").ZText("Leave", false).bytes;
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    // Without the talk screen the talk goes nowhere (the channel's screens, the real talk screen
    // among them, are taken away first; this test registers a plain one of its own).
    GameControllerManager::GetInstance()->DestroyAllControllers(true);
    Play(702, talkFrame);
    EXPECT_FALSE(character->IsNpcTalkPending());
    Put("NpcTalk.xml", "<UI><Window ID=\"NpcTalkWnd\"><Frame ID=\"F\"/></Window></UI>");
    GameControllerManager::GetInstance()->RegisterControllerFactory(
        new ember::brightwork::BWUIControllerFactoryOf<GameController>("NpcTalk.xml", "NpcTalkWnd"));
    // Asking for the screen makes it exist; registering the factory alone does not show the talk a
    // place to go.
    ember::brightwork::BWUIController* screen = GameControllerManager::GetInstance()->GetController("NpcTalkWnd");
    ASSERT_NE(screen, nullptr);
    Play(702, talkFrame);
    ASSERT_TRUE(character->IsNpcTalkPending());
    ember::brightwork::BWBundle* talk = character->GetPendingNpcTalk();
    ASSERT_NE(talk, nullptr);
    // The screen is given the very bundle that is kept as pending, not a second one with the same
    // content.
    EXPECT_EQ(screen->GetBundle(), talk);
    // The text arrived as a string reference and is stored already translated, so the screen needs
    // no lookup of its own.
    EXPECT_STREQ(talk->GetString("talk_text"), "Link lost");
    // Two complete pairs count, and the unpaired Leave is dropped. Options are numbered from 0, so
    // number 1 below is Sell with sale.
    EXPECT_EQ(talk->GetUInt32("talk_option_amount"), 2u);
    EXPECT_EQ(talk->GetUInt32("talk_npc_config_id"), 42u);
    EXPECT_STREQ(talk->GetString("talk_options_1"), "Sell");
    EXPECT_STREQ(talk->GetString("talk_functions_1"), "sale");
    // Over an open main screen the talk opens, and over an open talk screen it is shown there: the
    // main screen's suite plays both on the real screens.
    // Option requests: nothing for id 0 or an empty function; the function is cut to 63 bytes.
    CharacterMessageProcesser* processer = Processer<CharacterMessageProcesser>();
    EXPECT_FALSE(processer->RequestNpcTalkOption(0, "shop"));
    EXPECT_FALSE(processer->RequestNpcTalkOption(42, ""));
    ASSERT_TRUE(processer->RequestNpcTalkOption(42, std::string(80, 'f').c_str()));
    ASSERT_TRUE(processer->RequestNpcTalk(5));
    const auto options = Sent(701);
    ASSERT_EQ(options.size(), 1u);
    // 63 characters in a 64-byte field leave room for the closing zero. The single frame also
    // shows that both refused requests sent nothing.
    EXPECT_EQ(options[0].body, Body().U32(42).Text(std::string(63, 'f'), 64).bytes);
    const auto talks = Sent(700);
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(talks[0].body, Body().U32(5).bytes);
}

TEST_F(MapTaskGuide, AwardRequestWaitsForReadyAndTheReplyFillsThePlayer)
{
    PutBaseData({ { "DEFAULT_TASK_AUDIO_EFFECT", "task.mp3" } });
    PutGoods({ 4001 });
    TaskMessageProcesser* tasks = Processer<TaskMessageProcesser>();
    // Task id 0 is refused without using up the ready state, so the request for 31 right after it
    // still goes out.
    EXPECT_FALSE(tasks->RequestTaskAward(0));
    ASSERT_TRUE(tasks->RequestTaskAward(31));
    EXPECT_FALSE(tasks->RequestTaskAward(32));
    // Makes the processer ready by hand, in place of a reply, so that the next request can pass.
    tasks->SetReady(1);
    ASSERT_TRUE(tasks->RequestTaskAward(33));
    const auto frames = Sent(749, 2);
    // Tasks 31 and 33 were sent; 32 was asked for while 31 was unanswered and is missing.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].body, Body().U32(780).U32(31).bytes);
    EXPECT_EQ(frames[1].body, Body().U32(780).U32(33).bytes);

    // Starts at level 3, so the reply's level 5 is a rise and leaves the class-up mark checked
    // below.
    LeadingActor* actor = MakeActor(77, 3);
    Watch({ "on_character_property_changed" });
    const std::vector<uint8_t> item = Body().U64(1001).U32(4001).U32(0).U32(0).U32(6).bytes;
    // After the result 10000 and the task id come the new level, experience, strength, gold and
    // silver as totals, then the number of items and the items themselves.
    Play(750, Body().U32(781).U32(10000).U32(31).U32(5).U32(40).U32(60).U32(700).U32(150).U32(1).Raw(item).bytes);
    EXPECT_EQ(actor->GetLevel(), 5u);
    EXPECT_EQ(actor->GetExp(), 40u);
    EXPECT_EQ(actor->GetStrength(), 60u);
    EXPECT_EQ(actor->GetGold(), 700u);
    EXPECT_EQ(actor->GetSilver(), 150u);
    EXPECT_TRUE(DynamicData::GetInstance()->GetData<CharacterData>()->IsClassUpPending());
    const BackPackItem* held = DynamicData::GetInstance()->GetData<BackPackData>()->GetItem(1001);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->count, 6u);
    EXPECT_FALSE(Made("CopyWnd"));
    // The award screen is asked for with the task.
    ember::brightwork::BWUIController* award =
        Made("TaskAwardWnd") ? GameControllerManager::GetInstance()->GetController("TaskAwardWnd") : nullptr;
    ASSERT_NE(award, nullptr);
    ASSERT_NE(award->GetBundle(), nullptr);
    EXPECT_EQ(award->GetBundle()->GetUInt32("taskCfgId"), 31u);
    EXPECT_FALSE(notes.posted.empty());
}

TEST_F(MapTaskGuide, TaskListMovesFinishedFirstAndRemovesGoneTasks)
{
    PutTasks();
    Watch({ "on_task_update" });
    // Four tasks in state 1. Task 4 has trigger 0 like 1 and 2 but type 5, so it stays out of the
    // trigger list, which therefore holds two.
    Play(750, Body().U32(751).U32(4).Raw(TaskEntryBytes(1, 1, 1)).Raw(TaskEntryBytes(2, 2, 1))
                  .Raw(TaskEntryBytes(3, 3, 1)).Raw(TaskEntryBytes(4, 4, 1)).bytes);
    TaskData* data = DynamicData::GetInstance()->GetData<TaskData>();
    ASSERT_EQ(data->GetAllTasks().size(), 4u);
    ASSERT_EQ(data->GetTriggerZeroTasks().size(), 2u);
    ASSERT_EQ(data->GetTriggerOneTasks().size(), 1u);
    Play(750, Body().U32(751).U32(2).Raw(TaskEntryBytes(2, 2, 3)).Raw(TaskEntryBytes(4, 4, 3)).bytes);
    // Finishing moves a task forward: 2 came after 1 and now leads the list.
    EXPECT_EQ(data->GetTriggerZeroTasks().front().taskId, 2u);
    EXPECT_EQ(data->GetTriggerZeroTasks().front().state, 3u);
    // Task 4 is in state 3 as well but is not counted, as it is not in the trigger lists.
    EXPECT_EQ(data->CountFinishedTasks(), 1u);
    // The answer is not the raw state: 1 stands for finished, 0 for still open and 2 for a task
    // that is not held.
    EXPECT_EQ(data->GetTaskState(2), 1);
    EXPECT_EQ(data->GetTaskState(1), 0);
    EXPECT_EQ(data->GetTaskState(9), 2);
    // The dungeon-node task sits in the all-tasks list only.
    EXPECT_EQ(data->GetCopyNodeTaskId(10003), 4u);
    EXPECT_EQ(data->GetCopyNodeTaskState(10003), 1);
    // State 0 is a removal. The task must disappear from the full list and the trigger list alike,
    // or one of them would go on showing it.
    Play(750, Body().U32(751).U32(1).Raw(TaskEntryBytes(2, 2, 0)).bytes);
    for (const TaskData::TaskList* list : { &data->GetAllTasks(), &data->GetTriggerZeroTasks() }) {
        for (const TaskEntry& entry : *list) {
            EXPECT_NE(entry.taskId, 2u);
        }
    }
    EXPECT_EQ(data->GetAllTasks().size(), 3u);
    // 752 names a task by its configuration id and removes it, here the one entry of the trigger 1
    // list.
    Play(750, Body().U32(752).U32(3).bytes);
    EXPECT_TRUE(data->GetTriggerOneTasks().empty());
    // Four messages, four notifications: a list with several entries still posts once.
    EXPECT_EQ(notes.posted.size(), 4u);
}

TEST_F(MapTaskGuide, TheLoginsGuideRecordsMakeTheManagerForAReturningPlayer)
{
    // No screen asked for the manager yet, as on a returning player's login road.
    NewbieGuideManager::DestroyInstance();
    Play(18002, Body().U32(18003).U32(1).Raw(GuideRecord(0x00, 2, 16, 0)).bytes);
    // Asked before the first GetInstance, so that call cannot be what brought the manager into
    // being.
    ASSERT_TRUE(NewbieGuideManager::HasInstance());
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    EXPECT_TRUE(guide->IsGuideDataReady());
    // Stage 2 was saved at step 16 with remark 0, and the answer is that step number rather than a
    // plain yes or no.
    EXPECT_EQ(guide->IsGuideFinished(2), 16);
}
