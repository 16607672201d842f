// The guide's talk on the main screen: which guide a first opening starts (a table over the
// characters the server may send), and the guide dialogue's layouts, its self-closing, its
// continue lock and the reveal of a full-screen text, read back as pixels.
#include "MainScreenFixture.h"

#include <algorithm>

#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "BWUIWindow.h"
#include "CharacterData.h"
#include "DynamicData.h"
#include "EMDrawNode.h"
#include "GameMapManager.h"
#include "GoodsConfig.h"
#include "MapConfig.h"
#include "HeroConfig.h"
#include "HeroRecords.h"
#include "NewbieGuideConfig.h"
#include "NewbieGuideData.h"
#include "NGDlgController.h"
#include "NgDlgConfig.h"
#include "TaskData.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::ActorFields;
using maintest::Opened;

namespace {

// Tests that open the real main screen and read what the guide manager did. The opening itself
// runs the guide check, so actor, heroes and guide records must be in place before OpenMain. The
// outcome is read from the manager's list of asked lines, from the toasts and from Opened().
class GuideStartTest : public maintest::MainScreenFixture
{
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so without this test the
        // set-up would go on over a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        // These two windows only note that they opened. That lets a test see the sign-in window
        // come up, or keep the dungeon screen open, without their real layouts.
        StandIns({ "DaySignWnd", "CopyWnd" });
        guide = NewbieGuideManager::GetInstance();
        // The guide's NPCs 1 to 5 stand on the map now shown. The map scene has loaded no map, so a
        // walk to one of them is a walk to another map, which level 99 refuses with a toast: the
        // sign that the walk reached the leading actor.
        PutTexts({ { 20000130, "Me" }, { LeadingActor::kLevelTooLowText, "Too low" } });
        // The required level 99 is above all levels the tests give the actor (1, 15, 16 and 40),
        // so the walk is refused in each of them.
        Put("map.xml", "<root><m map_id=\"1001\" name=\"G\" type=\"0\" req_level=\"99\"/></root>");
        Put("map_npc.xml", "<root><n map_npc_id=\"11\" npc_id=\"1\" map_id=\"1001\"/>"
                           "<n map_npc_id=\"12\" npc_id=\"2\" map_id=\"1001\"/>"
                           "<n map_npc_id=\"13\" npc_id=\"3\" map_id=\"1001\"/>"
                           "<n map_npc_id=\"15\" npc_id=\"5\" map_id=\"1001\"/></root>");
        Put("map_portal.xml", "<root></root>");
        // The three map tables have to be in place before this load.
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
        GameMapManager::GetInstance()->SetShownMapId(1001);
    }
    void TearDown() override
    {
        // The manager holds the shown map id set in SetUp. Dropping it keeps map 1001 from
        // reaching a later test.
        GameMapManager::DestroyInstance();
        MainScreenFixture::TearDown();
    }
    // Dialogue lines the guide was asked for, by id.
    std::vector<unsigned> Lines() const
    {
        // The result keeps the order of asking and includes lines that were replaced since. The
        // star guide's test reads { 12, 73 } here although the second line took the place of the
        // first.
        std::vector<unsigned> ids;
        for (const GuideDialogShow& d : guide->GetShownDialogs()) {
            ids.push_back(d.id);
        }
        return ids;
    }
    // A cached singleton. A test that destroys the manager must fetch it again before using this
    // pointer.
    NewbieGuideManager* guide = nullptr;
};

// Runs the table from fresh singletons, opening the main screen once for each row and comparing
// the guide, its lines, the walk and the sign-in window.
TEST_F(GuideStartTest, AFirstOpeningStartsTheGuideItsCharacterCallsFor)
{
    struct Case
    {
        const char* name;
        uint32_t level;
        // The number of heroes given through AddFirstHeroes before the screen opens.
        size_t heroes;
        std::vector<unsigned> doneStages;
        bool copyOpen;
        // Goes into the sign-in's auto-open value. It must read 0 after the opening in all rows,
        // whether or not the window came up.
        int32_t daySign;
        // Expected.
        bool active;
        // Compared only when a guide is active; the zeros in the inactive rows are not checked.
        unsigned guideId, stepId;
        std::vector<unsigned> lines;
        // A walk reached the leading actor (its refusal toast); the actor's auto-path sign.
        bool walks;
        // Kept apart from the walk because the two can differ: in the row "level 15, stage 19
        // done" the walk is tried but the sign stays hidden.
        bool autoPath;
        bool daySignOpened;
    } cases[] = {
        { "road", 1, 2, {}, false, 1, true, 0, 0, { 15 }, true, true, false },
        { "one hero, stage 0 done", 1, 1, { 0 }, false, 0, true, 0, 0, { 15 }, true, true, false },
        { "no heroes", 1, 0, { 16, 17, 18, 19, 20, 21, 22, 23 }, false, 0, false, 0, 0, {}, false, false, false },
        // The server's new character: the first fight's line over the dungeon button's hole.
        { "three heroes, new", 1, 3, {}, false, 1, true, 0, 10, { 21 }, false, false, false },
        { "three heroes, stage 2 done", 1, 3, { 2, 4, 16, 17, 18, 19, 20, 21, 22, 23 }, false, 0, false, 0, 0, {},
          false, false, false },
        { "level 15 meets two bands", 15, 2, { 16, 17, 18 }, false, 0, true, 7, 0, { 80 }, true, true, false },
        { "level 15, stage 19 done", 15, 2, { 16, 17, 18, 19 }, false, 0, true, 8, 0, { 84 }, true, false, false },
        // From level 16 stages 19 and 20 count as done whatever the server says: no band guide.
        { "level 16", 16, 2, { 16, 17, 18 }, false, 0, false, 0, 0, {}, false, false, false },
        { "dungeon screen open", 15, 2, { 16, 17, 18 }, true, 1, false, 0, 0, {}, false, false, true },
        { "nothing to start, sign-in asked", 40, 2, { 16, 17, 18 }, false, 1, false, 0, 0, {}, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Heroes, finished stages, shown lines and the open main screen live in these singletons.
        // Left alone, a row would start with what the row before it had built.
        GameControllerManager::DestroyInstance();
        CharacterManager::DestroyInstance();
        DynamicData::DestroyInstance();
        NewbieGuideManager::DestroyInstance();
        Opened().clear();
        RegisterCommonScreens();
        StandIns({ "DaySignWnd", "CopyWnd" });
        // The pointer from SetUp or from the previous row died with its manager.
        guide = NewbieGuideManager::GetInstance();
        // The stages the server's guide records mark finished: the manager reads them at the check.
        NewbieGuideData* progress = DynamicData::GetInstance()->GetData<NewbieGuideData>();
        // Without this flag the opening would not evaluate the guide but wait for the data, as the
        // late data test shows.
        progress->SetReceived(true);
        for (unsigned stage : c.doneStages) {
            NewbieGuideRecord record;
            record.stageType = int32_t(stage);
            record.remark = 1;
            progress->SetRecord(record);
        }
        // Set before OpenMain, since the opening uses the value up.
        MainScreenData::SetDaySignAutoOpen(c.daySign);
        ActorFields f;
        f.level = c.level;
        MakeActor(f);
        AddFirstHeroes(c.heroes);
        if (c.copyOpen) {
            GameControllerManager::GetInstance()->OpenController("CopyWnd", nullptr);
            ASSERT_TRUE(WaitFor([] { return !Opened().empty(); }));
        }
        MainController* main = OpenMain();
        ASSERT_NE(main, nullptr);
        Settle();
        EXPECT_TRUE(main->IsGuideEvaluated());
        EXPECT_EQ(guide->IsGuideActive(), c.active);
        // With no guide active, the ids carry no expectation.
        if (c.active) {
            EXPECT_EQ(guide->GetGuideId(), c.guideId);
            EXPECT_EQ(guide->GetStepId(), c.stepId);
        }
        EXPECT_EQ(Lines(), c.lines);
        const std::vector<std::string> refusals = ShownToasts();
        // Counts one particular text, so other toasts do not matter. A walk tried twice would give
        // 2 and fail the row.
        EXPECT_EQ(std::count(refusals.begin(), refusals.end(), "Too low"), c.walks ? 1 : 0);
        EXPECT_EQ(CharacterManager::GetInstance()->GetLeadingActor()->IsAutoPathShown(), c.autoPath);
        // Searches the list instead of comparing it whole, because the row with the dungeon screen
        // open has CopyWnd in it as well.
        auto signed_ = [] { return std::find(Opened().begin(), Opened().end(), "DaySignWnd") != Opened().end(); };
        // Waits up to WaitFor's ten seconds only where the window is expected. The result is
        // dropped here because the check below reports a window that never came.
        if (c.daySignOpened) {
            WaitFor(signed_);
        }
        const bool signOpened = std::find(Opened().begin(), Opened().end(), "DaySignWnd") != Opened().end();
        EXPECT_EQ(signOpened, c.daySignOpened);
        EXPECT_EQ(MainScreenData::GetDaySignAutoOpen(), 0);
    }
}

TEST_F(GuideStartTest, TheRoadsCharacterGetsLineFifteenSelfClosingAndTheAutoPath)
{
    DynamicData::GetInstance()->GetData<NewbieGuideData>()->SetReceived(true);
    MakeActor({});
    AddFirstHeroes(2);
    MainController* main = OpenMain();
    ASSERT_NE(main, nullptr);
    // A fatal check, since the lines below index the first entry.
    ASSERT_EQ(guide->GetShownDialogs().size(), 1u);
    EXPECT_EQ(guide->GetShownDialogs()[0].id, 15u);
    // Mode 1 with one second makes the line close by itself; the dialogue tests below show that
    // mode at work.
    EXPECT_EQ(guide->GetShownDialogs()[0].mode, 1);
    EXPECT_FLOAT_EQ(guide->GetShownDialogs()[0].seconds, 1.0f);
    EXPECT_TRUE(W<BWUIWidget>("CommunicateAutoPath")->IsVisible());
    // A second opening starts nothing more.
    GameControllerManager::GetInstance()->CloseController("MainWnd");
    // Lets the closing finish, so that the next call is a true second opening and not one of a
    // window still on its way out.
    Settle();
    GameControllerManager::GetInstance()->OpenController("MainWnd", nullptr);
    ASSERT_TRUE(PumpOpen(main));
    // The list was not cleared in between, so a repeated start would make it 2.
    EXPECT_EQ(guide->GetShownDialogs().size(), 1u);
}

// Builds a hero that meets the star condition exactly, opens the screen, and then takes one stone
// away to show the limit from the other side.
TEST_F(GuideStartTest, OneHeroReadyForAStarStartsTheStarGuide)
{
    // Hero 40001 of class 1 at star 1 of 2; the next star takes ten of goods 4101, which the bag holds.
    Put("hero.xml", "<r><h hero_id=\"40001\" name=\"H\"/></r>");
    // Star 2 has a row too, so star 1 has a next star to reach. The amount 10 is the limit the bag
    // is measured against.
    Put("hero_star.xml", "<r><s hero_id=\"40001\" star=\"1\" next_star_req_item_id=\"4101\" "
                         "next_star_req_item_amount=\"10\"/><s hero_id=\"40001\" star=\"2\" "
                         "next_star_req_item_id=\"4101\" next_star_req_item_amount=\"10\"/></r>");
    Put("hero_class.xml", "<r><c hero_id=\"40001\" class=\"1\"/></r>");
    Put("hero_init_attr.xml", "<r><a id=\"1\" data0=\"0\"/></r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync());
    Put("obj.xml", "<r><o obj_id=\"4101\" name=\"Star stone\" type=\"1\"/></r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<GoodsConfig>()->LoadSync());
    DynamicData::GetInstance()->GetData<NewbieGuideData>()->SetReceived(true);
    MakeActor({});
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    // Written by hand instead of through AddFirstHeroes, which leaves the class unset; here it is
    // 1, like the hero's row in the class table.
    HeroRecord record{};
    record.dbId = 1000;
    record.secondId = 1;
    record.cfgId = 40001;
    record.level = 1;
    record.star = 1;
    record.heroClass = 1;
    character->UpdateHero(record, 1, 1);
    BackPackItem stones;
    stones.itemId = 9;
    stones.goodsId = 4101;
    stones.count = 10;
    DynamicData::GetInstance()->GetData<BackPackData>()->AddItem(stones);
    // Checked before the opening, so that wrong tables or a wrong bag fail here and not as a
    // missing guide.
    ASSERT_EQ(character->CountHeroesReadyForStarUp(), 1);
    ASSERT_NE(OpenMain(), nullptr);
    // Stage 0 is not done: the opening guide's first line, then the star guide replaces it.
    EXPECT_TRUE(guide->IsGuideActive());
    EXPECT_EQ(guide->GetGuideId(), 4);
    EXPECT_EQ(guide->GetStepId(), 0);
    EXPECT_EQ(Lines(), (std::vector<unsigned>{ 12, 73 }));
    // Nine stones are one short.
    stones.count = 9;
    // The same item id 9 is updated in place, so the bag holds 9 stones, not 19.
    DynamicData::GetInstance()->GetData<BackPackData>()->UpdateItem(stones);
    EXPECT_EQ(character->CountHeroesReadyForStarUp(), 0);
}

// Here the received flag is left unset on purpose. The check must park itself under a waiting
// entry and run once the data is announced.
TEST_F(GuideStartTest, LateGuideDataWaitsUnderTheWaitingWindow)
{
    MakeActor({});
    AddFirstHeroes(2);
    MainController* main = OpenMain();
    ASSERT_NE(main, nullptr);
    // The opening checks only once the data is there; the notification asks again.
    main->CheckGuide();
    ASSERT_NE(Waiting(), nullptr);
    // The waiting window lists its reasons by number. The guide's entry is 23 and must be there
    // once although the check was asked for more than once.
    EXPECT_EQ(Waiting()->GetEntries().count(23), 1u);
    EXPECT_FALSE(main->IsGuideEvaluated());
    // The flag goes up before the notice, because the check that the notice sets off looks at the
    // flag again.
    DynamicData::GetInstance()->GetData<NewbieGuideData>()->SetReceived(true);
    BWNotificationCenter::GetInstance()->PostNotification("on_ng_data_received", nullptr);
    Settle();
    EXPECT_TRUE(main->IsGuideEvaluated());
    // The entry must go with the answer, or the waiting window would stay over the screen.
    EXPECT_EQ(Waiting()->GetEntries().count(23), 0u);
    ASSERT_FALSE(guide->GetShownDialogs().empty());
    EXPECT_EQ(guide->GetShownDialogs()[0].id, 15u);
}

// The notice is posted while no manager exists, so nothing can react to it. The later opening must
// find the stored records by itself.
TEST_F(GuideStartTest, AReturningPlayersMainScreenChecksTheGuideFromTheLoginsRecords)
{
    // The records and their notice came before any screen: nothing had made the manager then.
    NewbieGuideManager::DestroyInstance();
    DynamicData::GetInstance()->GetData<NewbieGuideData>()->SetReceived(true);
    BWNotificationCenter::GetInstance()->PostNotification("on_ng_data_received", nullptr);
    Settle();
    MakeActor({});
    AddFirstHeroes(3);
    MainController* main = OpenMain();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsGuideEvaluated());
    // Asked before GetInstance, which would make a manager itself and so hide that the opening had
    // made none.
    ASSERT_TRUE(NewbieGuideManager::HasInstance());
    guide = NewbieGuideManager::GetInstance();
    EXPECT_TRUE(guide->IsGuideActive());
    EXPECT_EQ(guide->GetStepId(), 10);
    EXPECT_EQ(Lines(), std::vector<unsigned>({ 21 }));
}

// Shows lines through the guide manager on the real dialogue layout, without a main screen except
// in the tap test. Time passes only as the test steps frames, so the limits can be checked on both
// sides.
class DialogueTest : public maintest::MainScreenFixture
{
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A picture serves as the text, so its height is exactly 300 points whatever the font.
        // White makes the uncovered part easy to tell from the covered one.
        AddImage("tall.png", 255, 255, 255, 40, 300);
        Put("ngdlgcfg.xml",
            "<root>\n"
            "  <d id=\"50\" type=\"2\" content=\"&lt;img src=&quot;tall.png&quot;/&gt;\"/>\n"
            "  <d id=\"51\" type=\"1\" direction=\"0\" posx=\"20\" posy=\"400\" content=\"small\"/>\n"
            "  <d id=\"52\" type=\"0\" direction=\"1\" name=\"Elder\" content=\"normal\"/>\n"
            "  <d id=\"83\" type=\"0\" direction=\"0\" name=\"Elder\" content=\"next\"/>\n"
            "</root>\n");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NgDlgConfig>()->LoadSync());
        Put("NGDlg.xml", commontest::ReadLayout("NGDlg.xml"));
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            FindGameScreenFactoryMaker("NGDlgWnd")("NGDlg.xml", "NGDlgWnd"));
        // This makes the controller without opening it; Show does that later. A controller of
        // another type gives null and stops the set-up.
        dialog = dynamic_cast<NGDlgController*>(GameControllerManager::GetInstance()->GetController("NGDlgWnd"));
        ASSERT_NE(dialog, nullptr);
        guide = NewbieGuideManager::GetInstance();
    }
    void Show(unsigned id, int mode, float seconds)
    {
        // Goes through the manager and not the controller, so the manager's current line, mode and
        // seconds are set as well; some tests read them back.
        guide->ShowDialog(id, mode, seconds);
        ASSERT_TRUE(PumpOpen(dialog));
    }
    // False both before a window exists and after a self-closing line has hidden it.
    bool Visible() { return dialog->GetWindow() && dialog->GetWindow()->IsVisible(); }

    NGDlgController* dialog = nullptr;
    NewbieGuideManager* guide = nullptr;
};

// Checks the reveal by numbers and by pixels. At 60 points a second the 300 points take 5 seconds;
// the test looks at 2.5 and at 5.1 seconds.
TEST_F(DialogueTest, AThreeHundredPointTextIsUncoveredFromTheTopInFiveSeconds)
{
    Show(50, 0, 0);
    EXPECT_EQ(dialog->GetWindow()->getZOrder(), 10010);
    ember::EMDrawNode* stencil = dialog->GetTextStencil();
    ASSERT_NE(stencil, nullptr);
    // The stencil covers the text at the window's centre and slides down at 60 points a second.
    const float centre = stencil->getPosition().y;
    EXPECT_FLOAT_EQ(centre, 320.0f);
    EXPECT_FLOAT_EQ(stencil->getContentSize().height, 300.0f);
    EXPECT_FALSE(dialog->IsFontTextComplete());
    Frame(2.5f);
    // 2.5 seconds at 60 points make 150, half the height, and downwards means a smaller y.
    EXPECT_NEAR(stencil->getPosition().y, centre - 150.0f, 0.5f);
    EXPECT_FALSE(dialog->IsFontTextComplete());
    // Drawn: the text's upper half shows, its lower half is still under the stencil. The picture
    // stands at the left of the label's line, 40 points wide.
    BWUIWidget* panel = Find("NGDlgWnd/NGFrame/WindowMask/FontDlg");
    ASSERT_NE(panel, nullptr);
    Draw();
    // The stencil's position is its middle, so half the width leads to its left edge.
    const float left = stencil->getPosition().x - stencil->getContentSize().width / 2;
    // 20 points in is the middle of the 40-point picture, and 150 above the centre is the text's
    // upper edge. The panel's own coordinates are turned into the surface's before a pixel is
    // read.
    const ember::EMCoord top = panel->convertToWorldSpace(ember::EMCoord(left + 20.0f, centre + 150.0f));
    // 75 below the top is the middle of the upper half and 225 the middle of the lower one. Both
    // lie 75 points from the stencil's edge, so a small rounding cannot flip the result.
    const auto shown = Pixel(top.x, top.y - 75);
    const auto covered = Pixel(top.x, top.y - 225);
    EXPECT_TRUE(test::EMTestNear(shown, 255, 255, 255, 8))
        << int(shown[0]) << "," << int(shown[1]) << "," << int(shown[2]);
    EXPECT_LT(int(covered[0]), 128) << int(covered[0]) << "," << int(covered[1]) << "," << int(covered[2]);
    EXPECT_FALSE(Find("NGDlgWnd/NGFrame/WindowMask/FontDlg/NG_Arrow")->IsVisible());
    // Brings the time to 5.1 seconds, just past the end.
    Frame(2.6f);
    EXPECT_TRUE(dialog->IsFontTextComplete());
    EXPECT_TRUE(Find("NGDlgWnd/NGFrame/WindowMask/FontDlg/NG_Arrow")->IsVisible());
    // The pixels still hold the half-covered picture until the scene is drawn again.
    Draw();
    EXPECT_TRUE(test::EMTestNear(Pixel(top.x, top.y - 225), 255, 255, 255, 8)) << "the whole text once revealed";
}

TEST_F(DialogueTest, AFinishedTextShowsWholeAtOnce)
{
    Show(50, 0, 0);
    // After half a second just 30 of the 300 points are clear, so a complete text can come only
    // from FinishText.
    Frame(0.5f);
    dialog->FinishText();
    EXPECT_TRUE(dialog->IsFontTextComplete());
    EXPECT_FALSE(dialog->GetTextStencil()->isVisible());
    EXPECT_TRUE(Find("NGDlgWnd/NGFrame/WindowMask/FontDlg/NG_Arrow")->IsVisible());
}

// A mode 1 line runs out after its seconds. With no guide active the dialogue hides; under guide 7
// the next step's line takes its place in the same window.
TEST_F(DialogueTest, ModeOneHidesItselfOrHandsOverToTheNextGuideLine)
{
    struct Case
    {
        bool guideSeven;
        bool visibleAfter;
        // The line the manager holds afterwards: still 52 when the dialogue only hid itself, 83
        // after the hand-over.
        unsigned lastLine;
    } cases[] = { { false, false, 52 }, { true, true, 83 } };
    // Guide 7's first two steps: the hand-over moves the guide on to step 1.
    std::string steps = "<root>";
    for (int index : { 0, 1 }) {
        // Index 0 names step 1 as its next, and index 1 names 0.
        steps += "<s ID=\"7\" StepID=\"7\" StepType=\"19\" StepIndex=\"" + std::to_string(index) + "\" NextStep=\"" +
                 std::to_string(index == 0 ? 1 : 0) +
                 "\" NeedBegin=\"0\" NeedSave=\"0\" Remark=\"0\" OperateType=\"NPCTalk\" DrawType=\"Rect\" "
                 "ControllerID=\"\" ControlID=\"\" ControlType=\"\" ControlSubControl=\"\" ControlIndex=\"0\"/>";
    }
    Put("newbieguide_cfg.xml", steps + "</root>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->LoadSync());
    for (const Case& c : cases) {
        // The guide's state is set before the line is shown and reset for each case, so the step
        // reached in one case does not leak into another.
        guide->SetGuideActive(c.guideSeven ? 1 : 0);
        guide->SetGuideId(c.guideSeven ? 7 : 0);
        guide->SetStepId(0);
        Show(52, 1, 2.0f);
        EXPECT_TRUE(Visible());
        // 1.9 seconds is short of the 2.0 asked for; the further 0.2 passes it.
        Frame(1.9f);
        EXPECT_TRUE(Visible());
        Frame(0.2f);
        EXPECT_EQ(Visible(), c.visibleAfter) << c.guideSeven;
        EXPECT_EQ(guide->GetDialogId(), c.lastLine);
        if (c.guideSeven) {
            EXPECT_EQ(guide->GetStepId(), 1u);
            // The line that follows does not close itself: it comes in mode 0, where the same two
            // seconds hold back the continue.
            EXPECT_EQ(guide->GetDialogMode(), 0);
            EXPECT_FLOAT_EQ(guide->GetDialogSeconds(), 2.0f);
        }
    }
}

// In mode 0 the seconds are a lock and not a lifetime. At 1.5 of 2 seconds it holds, at 2.1 it is
// gone.
TEST_F(DialogueTest, ModeZeroBlocksTheContinueForItsSeconds)
{
    Show(52, 0, 2.0f);
    EXPECT_TRUE(dialog->IsContinueLocked());
    Frame(1.5f);
    EXPECT_TRUE(dialog->IsContinueLocked());
    Frame(0.6f);
    EXPECT_FALSE(dialog->IsContinueLocked());
    // Zero seconds set no lock at all. The line is shown again on the open dialogue, so no frames
    // are needed before the check.
    guide->ShowDialog(52, 0, 0);
    EXPECT_FALSE(dialog->IsContinueLocked());
}

// Opens the main screen first, so that the dialogue lies above it, and taps the same button under
// both kinds of line.
TEST_F(DialogueTest, UnderASmallLineATapReachesTheButtonBelow)
{
    StandIns({ "RechargeWnd" });
    MakeActor({});
    ASSERT_NE(OpenMain(), nullptr);
    Show(51, 0, 0);
    EXPECT_TRUE(Find("NGDlgWnd/NGFrame/WindowMask/SmallDlg")->IsVisible());
    BWUIController* recharge = GameControllerManager::GetInstance()->GetController("RechargeWnd");
    TapWidget(W<BWUIWidget>("CharInfo/BtnRecharge"));
    // The window's layout arrives over several frames, so right after the tap it may be opening
    // and not yet open.
    EXPECT_TRUE(recharge->IsOpening() || recharge->IsOpened());
    ASSERT_TRUE(PumpOpen(recharge));
    // A normal line takes the tap itself, also when it replaces a line of the open dialogue.
    GameControllerManager::GetInstance()->CloseController("RechargeWnd");
    Settle();
    // The second half proves something only if the window is really closed before the tap.
    ASSERT_FALSE(recharge->IsOpened());
    Show(52, 0, 0);
    ASSERT_TRUE(Visible());
    TapWidget(W<BWUIWidget>("CharInfo/BtnRecharge"));
    // Neither state may show: an opening just begun would also mean that the tap got through.
    EXPECT_FALSE(recharge->IsOpening() || recharge->IsOpened());
}

} // namespace
