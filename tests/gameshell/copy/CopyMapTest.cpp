// The dungeon map through its layout and the shipped tables: every path the screen finds, the chapter
// it opens on for a table of progress, node looks and stars read back from the surface, the task
// buttons kept in step with the task lists, and the reopening after a battle on a node's panel.
#include "CopyFixture.h"

#include "BWBundle.h"
#include "BWUIGridView.h"
#include "BWUIRichLabel.h"
#include "CharacterManager.h"
#include "LeadingActor.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::ActorFields;

namespace {

// The class adds nothing to the fixture; it gives these cases a suite name of their own.
class CopyMapTest : public copytest::CopyFixture
{
};

bool IsGrey(const std::array<uint8_t, 4>& p)
{
    // Neighbouring channels must differ by less than 12, which leaves room for blending. Red and
    // blue are not compared directly, so (100, 111, 122) still counts as grey. Alpha is ignored.
    return std::abs(int(p[0]) - int(p[1])) < 12 && std::abs(int(p[1]) - int(p[2])) < 12;
}

TEST_F(CopyMapTest, EveryPathTheScreensFindResolvesWithItsType)
{
    MakeActor({});
    ASSERT_NE(OpenCopy(), nullptr);
    // These lambdas capture nothing, so they convert to the plain function pointer the table
    // holds. A cast of null is null again, so a missing widget fails in the same way as one of the
    // wrong type.
    auto grid = [](BWUIWidget* w) { return dynamic_cast<BWUIGridView*>(w) != nullptr; };
    auto rich = [](BWUIWidget* w) { return dynamic_cast<BWUIRichLabel*>(w) != nullptr; };
    auto button = [](BWUIWidget* w) { return dynamic_cast<BWUIButton*>(w) != nullptr; };
    auto any = [](BWUIWidget* w) { return w != nullptr; };
    struct Case
    {
        const char* path;
        bool (*is)(BWUIWidget*);
    };
    const Case cases[] = {
        { "CopyMapWnd/CopyMapGrid", [](BWUIWidget* w) { return dynamic_cast<BWUIPageGridView*>(w) != nullptr; } },
        { "CopyMapWnd/TitleBkg/Section", rich }, { "CopyMapWnd/TitleBkg/Name", rich },
        { "CopyMapWnd/BtnAbyss", button }, { "CopyMapWnd/BtnClose", button }, { "CopyMapWnd/BtnNormal", button },
        { "CopyMapWnd/BtnElite", button }, { "CopyMapWnd/BtnVipFormal", button }, { "CopyMapWnd/BtnVipNext", button },
        { "CopyMapWnd/ImgNormal_1", any }, { "CopyMapWnd/ImgElite_2", any },
        { "CopyNodeWnd/CopyDefHeroGrid", grid }, { "CopyNodeWnd/CopyAwardGrid", grid }, { "CopyNodeWnd/Name", rich },
        { "CopyNodeWnd/Dscp", rich }, { "CopyNodeWnd/Cost", rich }, { "CopyNodeWnd/Tickets", rich },
        { "CopyNodeWnd/LeftTimesPanel/LeftTimes", rich }, { "CopyNodeWnd/LeftTimesPanel/BtnBuyLeftTimes", button },
        { "CopyNodeWnd/star_3", any }, { "CopyNodeWnd/BtnRushTen", button }, { "CopyNodeWnd/BtnRush", button },
        { "CopyNodeWnd/BtnFight", button }, { "CopyNodeWnd/BtnBuyTickets", button }, { "CopyNodeWnd/BtnClose", button },
        { "CopyNodeWnd/Info_1", rich }, { "CopyNodeWnd/Info_2", rich }, { "CopyNodeWnd/BossInfo/Boss123Img", any },
        { "RushWnd/Bkg/InfoBkg/RushAwardGrid", grid }, { "RushWnd/Bkg/InfoBkg/BtnClose", button },
        { "TaskDetailWnd/Bg/DetailGrid", grid }, { "TaskDetailWnd/Bg/Icon_bg/Box", any },
        { "TaskDetailWnd/Bg/Icon_bg/Icon", any }, { "TaskDetailWnd/Bg/Icon_bg/ClassPanel", any },
        { "TaskDetailWnd/Bg/Name", rich }, { "TaskDetailWnd/Bg/Dscp", rich }, { "TaskDetailWnd/Bg/Detail_bg/Detail", rich },
        { "TaskDetailWnd/close", button },
    };
    for (const Case& c : cases) {
        // The widget is fetched by its base type and the row's check decides on the exact one, so
        // one loop covers grids, labels and buttons.
        EXPECT_TRUE(c.is(C<BWUIWidget>(c.path))) << c.path;
    }
    // The mirrored arrow.
    EXPECT_FLOAT_EQ(C<BWUIWidget>("CopyMapWnd/BtnVipNext")->getScaleX(), -1.0f);
    // The cells' parts.
    for (const char* part : { "Map", "Road" }) {
        // The parts are looked for in the template cell and not in a filled one, so the check
        // needs no rows in the grid.
        EXPECT_NE(C<BWUIPageGridView>("CopyMapWnd/CopyMapGrid")->GetTemplateCell()->FindWidgetByName(part), nullptr) << part;
    }
    for (const char* part : { "ImgBox_1", "Img_1", "ClassPanel_1", "ImgBox_2", "Img_2", "ClassPanel_2", "BtnLookInfo" }) {
        EXPECT_NE(C<BWUIGridView>("CopyNodeWnd/CopyDefHeroGrid")->GetTemplateCell()->FindWidgetByName(part), nullptr) << part;
    }
    for (const char* part : { "TitleBkg", "RushNums", "Exp", "Silver", "AwardBkg", "Dscp", "ImgBox", "Img", "NumBkg",
                              "Num", "ColorPanel" }) {
        EXPECT_NE(C<BWUIGridView>("RushWnd/Bkg/InfoBkg/RushAwardGrid")->GetTemplateCell()->FindWidgetByName(part), nullptr)
            << part;
    }
    for (const char* part : { "Silver", "Gold", "Exp", "Icon_bg", "Box", "Icon", "ClassPanel", "Num" }) {
        EXPECT_NE(C<BWUIGridView>("TaskDetailWnd/Bg/DetailGrid")->GetTemplateCell()->FindWidgetByName(part), nullptr) << part;
    }
}

TEST_F(CopyMapTest, TheMapOpensOnTheChapterOfTheFurthestNode)
{
    struct Case
    {
        const char* name;
        uint32_t level;
        uint32_t mapId;
        std::vector<uint32_t> passed;
        // Sections count from 1 and the grid's pages from 0, so section 2 is expected on page 1
        // below.
        uint32_t section;
        uint32_t pages;
        bool nextArrow;
    };
    // The last two rows differ only in the level, 5 against 1. With the same five nodes passed on
    // the same map, the level alone keeps chapter 2 shut, and the next arrow is shown in its
    // place.
    const Case cases[] = {
        { "no progress", 1, 1001, {}, 1, 1, false },
        { "inside chapter 1", 1, 1001, { 10001, 10002 }, 1, 1, false },
        { "chapter 1 ended, chapter 2 open", 5, 1002, { 10001, 10002, 10003, 10004, 10005 }, 2, 2, false },
        { "chapter 1 ended, chapter 2 locked by level", 1, 1002, { 10001, 10002, 10003, 10004, 10005 }, 1, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Progress lives in a shared store that outlasts the row, so it is emptied before the next
        // set of nodes is passed.
        Data<CopyInfoData>()->_Clear();
        GameMapManager::GetInstance()->SetShownMapId(c.mapId);
        LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
        // The actor is made once and kept; later rows change just its level.
        if (!actor) {
            actor = MakeActor({});
        }
        actor->SetLevel(c.level);
        for (size_t i = 0; i < c.passed.size(); ++i) {
            // Only the last node in the list is marked as the furthest, which is what the opening
            // chapter follows.
            Pass(c.passed[i], 2, i + 1 == c.passed.size());
        }
        CopyController* copy = OpenCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetCurrentSection(), c.section);
        EXPECT_EQ(copy->GetPageCount(), c.pages);
        auto* grid = C<BWUIPageGridView>("CopyMapWnd/CopyMapGrid");
        EXPECT_EQ(grid->GetCurrentPage(), int(c.section) - 1);
        EXPECT_EQ(C<BWUIWidget>("CopyMapWnd/BtnVipNext")->isVisible(), c.nextArrow);
        EXPECT_EQ(C<BWUIRichLabel>("CopyMapWnd/TitleBkg/Section")->GetText(),
                  GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20400027u, c.section));
        GameControllerManager::GetInstance()->CloseController("CopyWnd");
        Settle(2);
        // Without this the next row could open the same controller again and start from the
        // chapter it last showed.
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

// The finished first chapter's arrow past the last open page says why the next chapter is shut, or
// offers to travel where it lies; it never turns to a page that is not there.
TEST_F(CopyMapTest, TheArrowPastTheLastOpenChapterSaysWhyOrWhereTheNextOneIs)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    struct Case
    {
        const char* name;
        uint32_t level;
        std::string toast;
        std::string box;
    };
    // Both rows stay on map 1001, and one level separates them. At 4 the toast names the required
    // level 5; at 5 the level is met and the box offers the travel to Redrock instead.
    const Case cases[] = {
        { "below chapter 2's level", 4, language->GetFormatString(20500194u, 5u), "" },
        { "its level reached, on another map", 5, "", language->GetFormatString(20500193u, "Redrock") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data<CopyInfoData>()->_Clear();
        GameMapManager::GetInstance()->SetShownMapId(1001);
        LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
        if (!actor) {
            actor = MakeActor({});
        }
        actor->SetLevel(c.level);
        // The five nodes are the whole first chapter, so the arrow no longer waits for progress in
        // it.
        for (uint32_t node = 10001; node <= 10005; ++node) {
            Pass(node, 2, node == 10005);
        }
        CopyController* copy = OpenCopy();
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->GetPageCount(), 1u);
        ASSERT_TRUE(C<BWUIWidget>("CopyMapWnd/BtnVipNext")->isVisible());
        // Toasts pile up over the rows, so the number before the tap is kept; otherwise an old
        // toast could pass for the new one.
        const size_t toasts = ShownToasts().size();
        TapWidget(C<BWUIWidget>("CopyMapWnd/BtnVipNext"));
        Settle(2);
        EXPECT_EQ(C<BWUIPageGridView>("CopyMapWnd/CopyMapGrid")->GetCurrentPage(), 0);
        if (!c.toast.empty()) {
            ASSERT_GT(ShownToasts().size(), toasts);
            EXPECT_EQ(ShownToasts().back(), c.toast);
        }
        // The first row expects an empty text here, which proves that the toast came without a
        // box.
        EXPECT_EQ(BoxText(), c.box);
        // Not now: the box closes and the map stays.
        if (c.box.empty()) {
            Calm();
        } else {
            ASSERT_NE(Boxes(), nullptr);
            // Answer 1 declines the offer, so the map has to stay open on its page; button 0 would
            // be the confirmation.
            EXPECT_TRUE(Boxes()->Answer(1));
            Settle(3);
            EXPECT_EQ(BoxText(), "");
        }
        GameControllerManager::GetInstance()->CloseController("CopyWnd");
        Settle(2);
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(CopyMapTest, WithoutProgressOnlyTheFirstNodeIsColouredOpenAndLit)
{
    MakeActor({});
    ASSERT_NE(OpenCopy(), nullptr);
    for (uint32_t node = 10001; node <= 10005; ++node) {
        BWUIWidget* button = NodeButton(0, node);
        ASSERT_NE(button, nullptr) << node;
        // The first user value says whether the button reacts to a tap, and the second holds the
        // node id it stands for.
        EXPECT_EQ(button->GetUserIntA(), node == 10001 ? 1 : 0) << node;
        EXPECT_EQ(button->GetUserIntB(), int(node));
    }
    BWUIWidget* light = Road(0)->FindWidgetByName("FocusLight");
    ASSERT_NE(light, nullptr);
    // The light is centred on the node: the node starts at 80 and its picture is 64 wide, the
    // light's is 40, so 80 + 32 - 20 = 92.
    EXPECT_NEAR(light->getPositionX(), 80 + 64 / 2 - 40 / 2, 0.5f);
    // y = page height - tex_y - height.
    EXPECT_FLOAT_EQ(NodeButton(0, 10001)->getPositionY(), 500.0f - 320.0f - 64.0f);
    Settle(2);
    Draw();
    // The first road node in its yellow, the second (a main node, red when open) greyed.
    const EMCoord first = Centre(NodeButton(0, 10001));
    const EMCoord second = Centre(NodeButton(0, 10002));
    // The light reaches 20 to either side of the node's centre. The probe is moved out to that
    // edge, still inside the node picture, which reaches 32.
    const auto lit = Pixel(first.x + 20, first.y - 20);
    // The open picture is (240, 200, 40), so strong red with little blue means it was drawn in
    // colour. Greying would bring the channels close together.
    EXPECT_GT(lit[0], 180);
    EXPECT_LT(lit[2], 100);
    EXPECT_TRUE(IsGrey(Pixel(second.x, second.y))) << int(Pixel(second.x, second.y)[0]);
}

TEST_F(CopyMapTest, APassedRoadNodeIsGreyAndDeadAPassedMainNodeKeepsColourAndStars)
{
    MakeActor({});
    // Road node 10001 is passed with full stars but is not the furthest, while main node 10002 has
    // two stars and is. One opening then shows both kinds of passed node side by side.
    Pass(10001, 3, false);
    Pass(10002, 2, true);
    ASSERT_NE(OpenCopy(), nullptr);
    BWUIWidget* road = NodeButton(0, 10001);
    BWUIWidget* main = NodeButton(0, 10002);
    ASSERT_NE(road, nullptr);
    ASSERT_NE(main, nullptr);
    // A passed road node no longer reacts, while a passed main node can still be tapped to fight
    // it again.
    EXPECT_EQ(road->GetUserIntA(), 0);
    EXPECT_EQ(main->GetUserIntA(), 1);
    EXPECT_EQ(NodeButton(0, 10003)->GetUserIntA(), 1) << "the next node";
    // Two of three stars shown on the main node, none on the road node.
    ASSERT_NE(main->FindWidgetByName("2"), nullptr);
    // The stars are children named from 0, so two stars means that "0" and "1" are shown and "2"
    // is there but hidden.
    EXPECT_TRUE(main->FindWidgetByName("0")->isVisible());
    EXPECT_TRUE(main->FindWidgetByName("1")->isVisible());
    EXPECT_FALSE(main->FindWidgetByName("2")->isVisible());
    // A road node has no star widgets at all, not just hidden ones, although it was passed with
    // three.
    EXPECT_EQ(road->FindWidgetByName("0"), nullptr);
    Settle(2);
    Draw();
    const EMCoord c = Centre(main);
    // The picture is 96 high and reaches 48 from its centre, so a point 20 away is still on it.
    const auto colour = Pixel(c.x, c.y + 20);
    EXPECT_GT(colour[0], 180);
    EXPECT_LT(colour[1], 100);
    EXPECT_TRUE(IsGrey(Pixel(Centre(road).x, Centre(road).y)));
    // A star, green, at the main node's foot.
    BWUIWidget* star = main->FindWidgetByName("0");
    // The star picture is 24 by 24, so (12, 12) in its own space is its middle, turned into
    // surface coordinates for the probe.
    const EMCoord s = star->convertToWorldSpace(EMCoord(12, 12));
    EXPECT_GT(Pixel(s.x, s.y)[1], 180);
    // Tapping the grey road node does nothing.
    TapWidget(road);
    Frame(0);
    EXPECT_FALSE(C<BWUIWidget>("CopyNodeWnd")->isVisible());
}

TEST_F(CopyMapTest, TaskButtonsFollowTheTaskListsAndAStaleOneGoesWithARefill)
{
    MakeActor({});
    TaskEntry entry;
    entry.entryId = 3;
    entry.taskId = 3;
    entry.state = 1;
    Data<TaskData>()->AddTask(entry);
    CopyController* copy = OpenCopy();
    ASSERT_NE(copy, nullptr);
    // The task's button shares its parent with the node buttons, so its tag is moved up by 100000:
    // 110001 here, beside 10001 for the node.
    BWUIWidget* task = dynamic_cast<BWUIWidget*>(Road(0)->getChildByTag(10001 + 100000));
    ASSERT_NE(task, nullptr);
    // The task's state 1 appears on the button as the value 2, so the two numbers are not
    // interchangeable.
    EXPECT_EQ(task->GetUserIntA(), 2);
    // The lookup for another node of the same page must find nothing, as the one task in the list
    // belongs to node 10001.
    EXPECT_EQ(Road(0)->getChildByTag(10005 + 100000), nullptr);
    // The task bubble of a task in progress.
    TapWidget(task);
    Frame(0);
    EXPECT_TRUE(C<BWUIWidget>("TaskDetailWnd")->isVisible());
    EXPECT_EQ(C<BWUIRichLabel>("TaskDetailWnd/Bg/Name")->GetText(), "The Den Mouth");
    // Its silver, its goods and the experience books.
    EXPECT_EQ(C<BWUIGridView>("TaskDetailWnd/Bg/DetailGrid")->GetIndexCount(), 3);
    // Outside the bubble.
    Tap(20, 20);
    Frame(0);
    EXPECT_FALSE(C<BWUIWidget>("TaskDetailWnd")->isVisible());

    Data<TaskData>()->RemoveTask(3);
    // The road is filled again from the task list as it is now. The old task button has to go, and
    // the node button beside it has to be there afterwards.
    copy->RefreshMapPage();
    EXPECT_EQ(Road(0)->getChildByTag(10001 + 100000), nullptr);
    EXPECT_NE(NodeButton(0, 10001), nullptr);
}

TEST_F(CopyMapTest, AfterABattleTheMapReopensOnTheNodesChapterWithItsPanel)
{
    ActorFields actor;
    actor.level = 5;
    MakeActor(actor);
    // Chapter 2 needs both level 5 and its own map 1002, as in the opening table; without them its
    // page would not be there to return to.
    GameMapManager::GetInstance()->SetShownMapId(1002);
    // The step jumps from 10005 to 10101, so seven nodes are passed: the five of chapter 1 and the
    // first two of chapter 2. Counting straight on would also record ids 10006 to 10100.
    for (uint32_t node = 10001; node <= 10102; node = node == 10005 ? 10101 : node + 1) {
        Pass(node, 3, node == 10102);
    }
    BWBundle* bundle = BWBundle::Create();
    // Type 0 is the normal map, the same value GetCopyType gives for it. The node id then decides
    // the chapter, and the last key asks for the node's panel to be open.
    bundle->PutUInt32("replay_copy_type", 0);
    bundle->PutUInt32("replay_copy_node_id", 10102);
    bundle->PutUInt32("replay_copy_node_wnd_open", 1);
    CopyController* copy = OpenCopy(bundle);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCurrentSection(), 2u);
    EXPECT_EQ(C<BWUIPageGridView>("CopyMapWnd/CopyMapGrid")->GetCurrentPage(), 1);
    EXPECT_EQ(copy->GetSelectedNode(), 10102u);
    EXPECT_TRUE(C<BWUIWidget>("CopyNodeWnd")->isVisible());
    // The node panel takes the map panel's place instead of lying over it, and closing it brings
    // the map back.
    EXPECT_FALSE(C<BWUIWidget>("CopyMapWnd")->isVisible());
    EXPECT_EQ(C<BWUIRichLabel>("CopyNodeWnd/Name")->GetText(), "Dust Path");
    TapWidget(C<BWUIWidget>("CopyNodeWnd/BtnClose"));
    Frame(0);
    EXPECT_TRUE(C<BWUIWidget>("CopyMapWnd")->isVisible());
}

TEST_F(CopyMapTest, TheEliteTabToastsUntilTheFirstEliteNodesPredecessorIsPassed)
{
    ActorFields actor;
    // Level 5 is kept for the whole case, so the change from refusal to opening comes from the
    // passed nodes alone.
    actor.level = 5;
    MakeActor(actor);
    CopyController* copy = OpenCopy();
    ASSERT_NE(copy, nullptr);
    TapWidget(C<BWUIWidget>("CopyMapWnd/BtnElite"));
    Frame(0);
    EXPECT_EQ(copy->GetCopyType(), 0);
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), Text(20400052));
    // The refused tap must leave the tab pictures alone too, so the normal tab still has its
    // selected look.
    EXPECT_TRUE(C<BWUIWidget>("CopyMapWnd/ImgNormal_2")->isVisible());
    Calm();

    for (uint32_t node = 10001; node <= 10005; ++node) {
        Pass(node, 3, node == 10005);
    }
    // The map has stayed open since the refusal, so the tab has to read the progress at the tap
    // and not what was there when the screen opened.
    TapWidget(C<BWUIWidget>("CopyMapWnd/BtnElite"));
    Frame(0);
    EXPECT_EQ(copy->GetCopyType(), 1);
    // Elite chapters have section numbers of their own: the first one is 11, yet it lies on page 0
    // of the grid, where the next check finds node 20111.
    EXPECT_EQ(copy->GetCurrentSection(), 11u);
    EXPECT_TRUE(C<BWUIWidget>("CopyMapWnd/ImgElite_2")->isVisible());
    EXPECT_EQ(NodeButton(0, 20111)->GetUserIntA(), 1);
}

} // namespace
