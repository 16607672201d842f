// The newbie guide's flags, triggers and saved steps: stage flags from the saved records and the
// level rule, the trigger flags' first setting and the server's overwrite, the level-band trigger
// that walks to an NPC, the formation trigger through a registered "FormationWnd", and the save of
// a step to a game-server peer on the loopback with its record, stage flag and analytics line.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/CommonFixture.h"
#include "Analytics.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "EMFileUtils.h"
#include "BWUIControllerFactory.h"
#include "FormationGuideView.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameMapManager.h"
#include "GameServerPeer.h"
#include "LeadingActor.h"
#include "MapConfig.h"
#include "Network.h"
#include "NewbieGuideConfig.h"
#include "NewbieGuideData.h"
#include "NewbieGuideManager.h"

using namespace ember;

namespace {

// Builds one row of the step table. The guide's id and its stage type are separate arguments and
// may differ: Step(7, 0, 19, ...) is guide 7 in stage 19. The control attributes stay empty
// because these tests look at flags and saves, not at holes.
std::string Step(int id, int index, int type, int next, int needSave, int remark, const char* operate = "NPCTalk")
{
    // The table groups its steps by StepID: a guide's steps carry its ID there too.
    return "<s ID=\"" + std::to_string(id) + "\" StepID=\"" + std::to_string(id) + "\" StepType=\"" + std::to_string(type) +
           "\" StepIndex=\"" + std::to_string(index) + "\" NextStep=\"" + std::to_string(next) +
           "\" NeedBegin=\"0\" NeedSave=\"" + std::to_string(needSave) + "\" Remark=\"" + std::to_string(remark) +
           "\" OperateType=\"" + operate +
           "\" DrawType=\"Rect\" ControllerID=\"\" ControlID=\"\" ControlType=\"\" ControlSubControl=\"\" "
           "ControlIndex=\"0\"/>";
}

// The formation screen's guide view, registered under its window name.
class FormationStub : public GameController, public FormationGuideView
{
public:
    FormationStub(const char* layout, const char* id, ember::brightwork::BWBundle* bundle)
        : GameController(layout, id, bundle)
    {
    }
    unsigned int GetGuideFormationType() const override { return 1; }
    // Read from a field so that a test can change the number of heroes between two triggers.
    int GetGuideHeroListSize() const override { return heroes; }
    int GetGuideFilledPlaces() const override { return 0; }
    // The formation test expects this 2 to turn up as the ControlIndex of the guide's first step.
    int GetGuideFirstUnplacedHero() const override { return 2; }
    int heroes = 4;
};

class NewbieGuideManagerTest : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Guide 3 covers the saving cases: step 12 has NeedSave and Remark, 13 only Remark, 14
        // only NeedSave. Guide 7 belongs to stage 19 and guide 2 to stage 11. Every row has
        // NextStep 0, so no step leads on to another.
        Put("newbieguide_cfg.xml", "<root>" + Step(3, 12, 3, 0, 1, 1) + Step(3, 13, 3, 0, 0, 1) +
                                       Step(3, 14, 3, 0, 1, 0) + Step(7, 0, 19, 0, 1, 0) + Step(2, 0, 11, 0, 0, 0) +
                                       Step(2, 1, 11, 0, 0, 0) + "</root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->LoadSync());
        guide = NewbieGuideManager::GetInstance();
    }
    void TearDown() override
    {
        // The manager is a singleton that holds the flags and the current step; destroying it
        // gives the next test a fresh one.
        NewbieGuideManager::DestroyInstance();
        GameMapManager::DestroyInstance();
        CommonFixture::TearDown();
    }
    // Makes the leading actor from a raw record that is zero but for two bytes. The level goes
    // into byte 132 alone, so a level above 255 would be cut to its low eight bits.
    void Actor(uint32_t level)
    {
        std::vector<uint8_t> record(192, 0);
        record[0] = 77;
        record[132] = static_cast<uint8_t>(level);
        ASSERT_NE(CharacterManager::GetInstance()->CreateLeadingActor(record.data()), nullptr);
    }
    // Needs Actor() to have run first, since it uses the leading actor without checking for one.
    void SetLevel(uint32_t level) { CharacterManager::GetInstance()->GetLeadingActor()->SetLevel(level); }
    // Marks the guide data as received, as if the server had answered. A test that wants the state
    // before that answer must not call this.
    NewbieGuideData* Data()
    {
        NewbieGuideData* data = DynamicData::GetInstance()->GetData<NewbieGuideData>();
        data->SetReceived(true);
        return data;
    }

    NewbieGuideManager* guide = nullptr;
};

// Two sources can finish a stage: the actor's level, or a saved record with remark 1. Trigger
// flags listen to the record only, so a stage finished by level leaves its trigger open.
TEST_F(NewbieGuideManagerTest, StagesFollowTheRecordsAndTheLevelButTriggeredStagesTheServer)
{
    struct Case { uint32_t level; int lastDone; };
    const Case cases[] = { { 31, 22 }, { 36, 23 } };
    Actor(1);
    for (const Case& c : cases) {
        SetLevel(c.level);
        Data();
        ASSERT_EQ(guide->InitGuideFlags(), 1);
        EXPECT_TRUE(guide->IsStageFlagsReady());
        // At level 31 stages 0 to 22 must be done and all later ones open; at level 36 stage 23
        // joins them.
        for (int stage = 0; stage < NewbieGuideManager::kStages; ++stage) {
            EXPECT_EQ(guide->GetGuideFlag(stage), stage <= c.lastDone ? 1 : 0) << c.level << "/" << stage;
        }
        // Stage 19 is done by level in both cases, yet trigger 7, which follows that stage's
        // record, must still read 0. Kinds 2 and 3 are not part of this check.
        for (int kind : { 1, 4, 5, 6, 7, 8, 9, 10, 11 }) {
            EXPECT_EQ(guide->IsTriggerDone(kind), 0) << kind;
        }
    }
    // A saved finished record counts whatever the level, and its trigger follows it.
    SetLevel(1);
    // Level 1 finishes not even stage 0, so the flag of stage 19 can come only from this record.
    NewbieGuideRecord finished;
    finished.stageType = 19;
    finished.remark = 1;
    Data()->SetRecord(finished);
    ASSERT_EQ(guide->InitGuideFlags(), 1);
    EXPECT_EQ(guide->GetGuideFlag(19), 1);
    EXPECT_EQ(guide->GetGuideFlag(0), 0);
    EXPECT_EQ(guide->IsTriggerDone(7), 1);
}

// Neither Data() nor Actor() is called here. The loop runs over kinds 0 to 12, one further at each
// end than the kinds 1 to 11 used elsewhere, and none of them may start a guide.
TEST_F(NewbieGuideManagerTest, WithoutDataOrActorNothingIsInitialised)
{
    EXPECT_EQ(guide->InitGuideFlags(), 0);
    guide->InitTriggerFlags();
    EXPECT_FALSE(guide->IsTriggersReady());
    for (int kind = 0; kind <= 12; ++kind) {
        EXPECT_EQ(guide->TriggerGuide(kind), 0) << kind;
    }
}

TEST_F(NewbieGuideManagerTest, ServerFlagsOverwriteTheLevelRuleAndTheBandTriggerStartsItsGuide)
{
    Actor(12);
    Data();
    // The order of the two calls is the point of this test. At level 12 this first setting marks
    // kinds 7 and 3 as done; InitGuideFlags below then puts kind 7 back to 0, because no finished
    // record exists for stage 19.
    guide->InitTriggerFlags();
    EXPECT_EQ(guide->IsTriggerDone(7), 1);
    EXPECT_EQ(guide->IsTriggerDone(3), 1);
    guide->InitGuideFlags();
    EXPECT_EQ(guide->IsTriggerDone(7), 0);
    EXPECT_EQ(guide->TriggerGuide(7), 1);
    EXPECT_TRUE(guide->IsGuideActive());
    EXPECT_EQ(guide->GetGuideId(), 7);
    EXPECT_EQ(guide->GetStepId(), 0);
    EXPECT_EQ(guide->IsTriggerDone(7), 1);
    // Starting the guide marked its kind as done, so a second trigger at the same level is
    // refused.
    EXPECT_EQ(guide->TriggerGuide(7), 0);
    // Initialised once only.
    SetLevel(1);
    guide->InitTriggerFlags();
    EXPECT_EQ(guide->IsTriggerDone(3), 1);
}

TEST_F(NewbieGuideManagerTest, LevelBandsIncludeBothEndsAndWalkToTheMapsNpc)
{
    Put("map.xml", "<root><m map_id=\"1001\" name=\"Vale\" type=\"0\" data_file=\"vale.json\"/></root>");
    Put("map_npc.xml", "<root><n map_npc_id=\"21\" npc_id=\"2\" map_id=\"1001\" map_x=\"1\" map_y=\"1\"/></root>");
    Put("map_portal.xml", "<root/>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
    // The flags must be set at a level below the band. At level 12 kind 7 would start out as done,
    // and the trigger at level 15 further down could not start anything.
    Actor(9);
    Data();
    guide->InitTriggerFlags();
    // One level above the band's upper end. The refusal must not use the trigger up, because the
    // same kind has to start at level 15 right after.
    SetLevel(16);
    EXPECT_EQ(guide->TriggerGuide(7), 0);
    SetLevel(15);
    // Not on the NPC's map: the dialogue shows, the leading actor keeps the auto-path sign and
    // nobody walks (the walk on a shown map is VisitsTest's).
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    EXPECT_EQ(guide->TriggerGuide(7), 1);
    EXPECT_EQ(guide->GetDialogId(), 80u);
    EXPECT_TRUE(actor->IsAutoPathShown());
    EXPECT_FALSE(actor->IsMoving());
    EXPECT_EQ(actor->GetInspectBundle(), nullptr);
}

TEST_F(NewbieGuideManagerTest, FormationTriggerWithExactlyFourHeroesStartsButStaysUnfired)
{
    Actor(9);
    Data();
    guide->InitTriggerFlags();
    // Opens kind 2 explicitly, so the checks below do not depend on what the first setting made of
    // it at level 9.
    guide->SetTriggerDone(2, 0);
    // No formation screen: nothing starts.
    EXPECT_EQ(guide->TriggerGuide(2), 0);
    ASSERT_TRUE(GameControllerManager::GetInstance()->RegisterControllerFactory(
        new ember::brightwork::BWUIControllerFactoryOf<FormationStub>("Formation.xml", "FormationWnd")));
    // The manager hands out the screen by its window name; the cast to the stub gives the test
    // access to the hero count.
    auto* formation = dynamic_cast<FormationStub*>(GameControllerManager::GetInstance()->GetController("FormationWnd"));
    ASSERT_NE(formation, nullptr);
    EXPECT_EQ(guide->TriggerGuide(2), 1);
    EXPECT_EQ(guide->GetGuideId(), 2);
    EXPECT_EQ(guide->GetDialogId(), 96u);
    // The table says 0. The trigger has written the first unplaced hero, 2, into the shared step
    // itself, so whoever reads that step afterwards sees the changed index.
    EXPECT_EQ(GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->GetGuideStep(2, 0)->ControlIndex, 2);
    // With four heroes the guide starts but the kind stays open, which is why the same trigger can
    // start it again below; with five heroes it is marked as done.
    EXPECT_EQ(guide->IsTriggerDone(2), 0);
    formation->heroes = 5;
    EXPECT_EQ(guide->TriggerGuide(2), 1);
    EXPECT_EQ(guide->IsTriggerDone(2), 1);
}

// NeedSave decides whether a step is sent and logged at all; Remark decides whether it also leaves
// a record and finishes the stage. The three saves cover a step that is not sent, one that is only
// sent and one that does both.
TEST_F(NewbieGuideManagerTest, SavedStepsGoToTheServerWithTheirRecordAndAnalyticsLine)
{
    GameServerPeer peer;
    ASSERT_TRUE(peer.IsListening());
    ASSERT_TRUE(Network::GetInstance()->Connect("127.0.0.1", peer.GetPort()));
    ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    NewbieGuideData* data = Data();
    guide->SaveStep(3, 13); // NeedSave 0
    guide->SaveStep(3, 14); // NeedSave 1, Remark 0
    guide->SaveStep(3, 12); // NeedSave 1, Remark 1
    // Sends what the saves have queued. The wait is for two frames, not three, since step 13 must
    // not produce one.
    Network::GetInstance()->SendQueued();
    ASSERT_TRUE(peer.WaitForFrames(2, 5000));
    const auto frames = peer.GetFramesOfType(18001);
    ASSERT_EQ(frames.size(), 2u);
    // Builds the expected 16-byte body: four 32-bit numbers, lowest byte first. 18004 is 0x4654
    // and becomes 54 46 00 00.
    auto body = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        std::vector<uint8_t> out;
        for (uint32_t v : { a, b, c, d }) {
            for (int i = 0; i < 4; ++i) {
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
            }
        }
        return out;
    };
    // Frames arrive in the order of the saves, 14 before 12, and the last number repeats the
    // step's Remark.
    EXPECT_EQ(frames[0].body, body(18004, 3, 14, 0));
    EXPECT_EQ(frames[1].body, body(18004, 3, 12, 1));
    // Step 14 was sent but has Remark 0, so the record of step 12 is the only one.
    ASSERT_EQ(data->GetRecords().size(), 1u);
    EXPECT_EQ(data->GetRecords()[0].stepIndex, 12);
    EXPECT_TRUE(data->IsStageFinished(3));
    // InitGuideFlags is not called in this test: the save itself has to raise the stage flag.
    EXPECT_EQ(guide->GetGuideFlag(3), 1);
    std::ifstream in(AnalyticsFilePath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"game_guide\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"step\":\"3_12\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"step\":\"3_14\""), std::string::npos) << text.str();
    // Searched without quotes, so any mention of step 13 in the file fails the test.
    EXPECT_EQ(text.str().find("3_13"), std::string::npos) << text.str();
}

// Step 12 has NextStep 0, which ends the guide: NextStep must leave the step where it is and must
// not start waiting for another.
TEST_F(NewbieGuideManagerTest, NextStepAtTheEndOfAGuideChangesNothing)
{
    guide->SetGuideActive(1);
    guide->SetGuideId(3);
    guide->SetStepId(12);
    EXPECT_FALSE(guide->HasNextStep());
    guide->NextStep();
    EXPECT_EQ(guide->GetStepId(), 12);
    EXPECT_FALSE(guide->IsStepPending());
    // Not a guide battle after construction, whatever the map.
    guide->SetInBattleMap(true);
    EXPECT_FALSE(guide->IsGuideBattle());
}

} // namespace
