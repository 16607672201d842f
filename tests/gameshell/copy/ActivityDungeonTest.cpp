// The activity dungeons (caverns of time, hero trial) and the hero-stone and world screens: the list
// request of each kind, the count-downs of live rows for a table of remaining seconds (a cool-down run
// past zero reads as ready), the difficulty rows and their refusals, the node panel's cost, the
// stone's chapters and the jump to the dungeon map, and the world overlay's one notification.
#include "CopyFixture.h"

#include "ActivityDungeonController.h"
#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BWUIAtlasLabel.h"
#include "BWUIGridView.h"
#include "BWObserver.h"
#include "BWUIRichLabel.h"
#include "HeroStoneCopyController.h"
#include "LeadingActor.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::ActorFields;
using maintest::U32s;

namespace {

// The cases drive a screen from both ends: OpenScreen opens it through the controller manager,
// Play hands it a server reply built by ActivityList, and taps and label texts are then checked
// through layout paths. The cool-down entries come from Cool, so a row's state is the reply
// combined with that store.
class ActivityDungeonTest : public copytest::CopyFixture
{
protected:
    template <class T>
    T* OpenScreen(const char* window, BWBundle* bundle = nullptr)
    {
        // A helper that returns a value cannot use the ASSERT macros, so failures here are
        // recorded with EXPECT and the caller wraps the call in ASSERT_NE. A controller of the
        // wrong type gives null, while a failed opening is recorded but still returns the screen.
        GameControllerManager* screens = GameControllerManager::GetInstance();
        auto* screen = dynamic_cast<T*>(screens->GetController(window));
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return nullptr;
        }
        EXPECT_TRUE(screens->OpenController(window, bundle));
        EXPECT_TRUE(PumpOpen(screen));
        return screen;
    }

    static std::vector<uint8_t> Field(const std::string& s, size_t size)
    {
        // Text travels in a fixed-width field filled with zeros. At most size - 1 bytes are
        // copied, so a terminating zero is left even for an overlong string: "Difficulty" in 120
        // bytes is 10 characters and 110 zeros.
        std::vector<uint8_t> out(size, 0);
        std::memcpy(out.data(), s.data(), std::min(s.size(), size - 1));
        return out;
    }
    static void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

    // An 8018 of one open and one closed activity, two difficulties each: (1, node 20111, level 1) and
    // (5, node 20112, level 30).
    static std::vector<uint8_t> ActivityList(uint32_t first, uint32_t second, uint32_t attempts = 3)
    {
        // The last word is the number of activities and must match the two ids the loop below
        // writes.
        std::vector<uint8_t> body = U32s({ 8018, 10000, 2 });
        for (uint32_t id : { first, second }) {
            // The first id gets the open flag 1 and the second 0. The closing 2 counts the
            // difficulty blocks that follow, so it has to change together with the inner list. Two
            // equal ids would both come out open.
            Append(body, U32s({ id, id == first ? 1u : 0u, 2 }));
            // The pairs are difficulty number and node id. The numbers 1 and 5 are deliberately
            // not consecutive, so a row's index and its difficulty number differ: row 1 carries
            // number 5.
            for (const auto& d : { std::make_pair(1u, 20111u), std::make_pair(5u, 20112u) }) {
                Append(body, U32s({ 0, d.first, d.second }));
                Append(body, Field("Difficulty", 120));
                Append(body, Field("activity_difficulty_1.png", 120));
                // The third word is the required level, 1 for difficulty 1 and 30 for the other.
                // The cases choose actor levels around these two values.
                Append(body, U32s({ 0, 0, d.first == 1 ? 1u : 30u, 0, 0, 0 }));
            }
            // The attempts follow the difficulty blocks, once per activity. The default 3 is the
            // number the LeftTimes label is later expected to show.
            Append(body, U32s({ attempts, 0 }));
            Append(body, Field("activity_101.png", 120));
        }
        return body;
    }

    static void Cool(uint32_t activity, int seconds)
    {
        CoolingEntry entry;
        // Entries are keyed by type and id. The activity screens' rows belong to type 8, which is
        // also the type the count-down case asks for when it reads the entry back.
        entry.coolingType = 8;
        entry.coolingId = activity;
        entry.secondsLeft = seconds;
        Data<CoolingData>()->UpdateCooling(entry);
    }

    template <class T>
    static T* A(const std::string& tail)
    {
        // The prefix holds the caverns window and frame, so this works for that screen alone; the
        // hero trial cases spell out their full paths. A widget of another type comes back as
        // null.
        return dynamic_cast<T*>(Find(("CavernsOfTimeWnd/CavernsOfTimeFrame/" + tail).c_str()));
    }
};

TEST_F(ActivityDungeonTest, EachScreenAsksForItsKindAndFindsItsPathsInTheFrame)
{
    MakeActor({});
    const struct {
        const char* window;
        const char* frame;
        const char* list;
        uint32_t kind;
    } cases[] = { { "CavernsOfTimeWnd", "CavernsOfTimeFrame", "CavernsOfTimeGrid", 100 },
                  { "HeroTrialWnd", "HeroTrialFrame", "HeroTrialGrid", 200 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // The peer's record runs on from one window to the next, so the check is on growth:
        // exactly one more frame of type 8000 than before this opening.
        const size_t before = peer.GetFramesOfType(8000).size();
        ASSERT_NE(OpenScreen<ActivityDungeonController>(c.window), nullptr);
        const auto frames = Sent(8000, before + 1);
        ASSERT_EQ(frames.size(), before + 1);
        // The request is the word 8017 followed by the kind, 100 for the caverns and 200 for the
        // hero trial. This is what tells the two windows apart, since both share one controller
        // class.
        EXPECT_EQ(frames.back().body, U32s({ 8017, c.kind }));
        // The window's name appears twice in a full path, once as the root and once as the list
        // panel inside the frame, as in HeroTrialWnd/HeroTrialFrame/HeroTrialWnd/BtnClose.
        const std::string f = std::string(c.window) + "/" + c.frame + "/";
        for (const std::string& tail : { std::string(c.window) + "/BtnClose", std::string(c.window) + "/" + c.list,
                                         std::string("DifficultWnd/Bkg/DifficultGrid"),
                                         std::string("DifficultWnd/Bkg/LeftTimesBkg/LeftTimes"),
                                         std::string("DifficultWnd/Bkg/BtnClose"), std::string("CopyNodeWnd/BtnFight"),
                                         std::string("CopyNodeWnd/CopyDefHeroGrid"), std::string("CopyNodeWnd/Cost"),
                                         std::string("CopyNodeWnd/Info_2"), std::string("CopyNodeWnd/BtnClose") }) {
            EXPECT_NE(Find((f + tail).c_str()), nullptr) << tail;
        }
        // Both sub-panels exist from the start but stay hidden until a tap asks for them, which is
        // why the paths above can be found before any list has arrived.
        EXPECT_FALSE(Find((f + "DifficultWnd").c_str())->isVisible());
        EXPECT_FALSE(Find((f + "CopyNodeWnd").c_str())->isVisible());
        GameControllerManager::GetInstance()->CloseController(c.window);
        Settle(2);
    }
}

TEST_F(ActivityDungeonTest, CountDownTextsForATableOfRemainingSeconds)
{
    struct Case
    {
        int remaining;
        const char* minutes;
        const char* seconds;
    };
    // 65 splits into 1 minute and 5 seconds, and 3599 into 59 and 59, the last value below an
    // hour. The -2 row fixes the rule that a negative remainder shows as zero instead of as a
    // negative number.
    const Case cases[] = { { 65, "01", "05" }, { 600, "10", "00" }, { 59, "00", "59" }, { 0, "00", "00" },
                           { -2, "00", "00" }, { 3599, "59", "59" } };
    for (const Case& c : cases) {
        // Both functions are static and need no open screen, so the split is checked here apart
        // from the labels that display it.
        EXPECT_EQ(ActivityDungeonController::MinutesText(c.remaining), c.minutes) << c.remaining;
        EXPECT_EQ(ActivityDungeonController::SecondsText(c.remaining), c.seconds) << c.remaining;
    }
}

TEST_F(ActivityDungeonTest, LiveRowsCountDownAndACoolDownRunPastZeroIsReady)
{
    ActorFields actor;
    actor.strength = 100;
    MakeActor(actor);
    // The cool-down store takes its base from the fake clock before an entry is written, so that
    // the 7 seconds added later are the time that counts against the entry.
    Data<CoolingData>()->SetBaseTime(commontest::FakeSeconds());
    // The entry is there before the screen opens and before the list arrives, so the row is
    // already cooling the first time its labels are read.
    Cool(101, 65);
    auto* screen = OpenScreen<ActivityDungeonController>("CavernsOfTimeWnd");
    ASSERT_NE(screen, nullptr);
    // Activity 101 becomes the open row 0 and 102 the closed row 1, following the order in the
    // reply.
    Play(8001, ActivityList(101, 102));
    auto* grid = A<BWUIGridView>("CavernsOfTimeWnd/CavernsOfTimeGrid");
    ASSERT_NE(grid, nullptr);
    BWUIWidget* row = grid->CellAtIndex(0);
    ASSERT_NE(row, nullptr);
    // The cell and its label are looked up at each call, so the reading does not depend on a cell
    // outliving a refresh of the grid.
    auto minute = [&] { return dynamic_cast<BWUIAtlasLabel*>(grid->CellAtIndex(0)->FindWidgetByName("Minute"))->GetText(); };
    auto second = [&] { return dynamic_cast<BWUIAtlasLabel*>(grid->CellAtIndex(0)->FindWidgetByName("Second"))->GetText(); };
    EXPECT_EQ(minute(), "01");
    EXPECT_EQ(second(), "05");
    // The closed row without an entry.
    EXPECT_EQ(dynamic_cast<BWUIAtlasLabel*>(grid->CellAtIndex(1)->FindWidgetByName("Second"))->GetText(), "00");

    // Cooling: the tap toasts and no difficulty opens.
    TapWidget(row->FindWidgetByName("BtnClick"));
    Frame(0);
    EXPECT_EQ(ShownToasts().back(), Text(20400051));
    EXPECT_FALSE(A<BWUIWidget>("DifficultWnd")->isVisible());

    // 5 s left, 7 s pass: -2 reads as ready.
    Calm();
    // This has the same type and id as the first entry and takes the place of its 65 seconds.
    Cool(101, 5);
    commontest::FakeSeconds() += 7;
    // The elapsed time comes from the clock and not from the argument: 5 - 7 gives the -2 expected
    // below, where subtracting 1.0 would leave 4.
    Data<CoolingData>()->Update(1.0f);
    // The two frames add up to 1.1 seconds of stepped time, more than one whole second, before the
    // count-down labels are read again.
    Frame(0.5f);
    Frame(0.6f);
    const CoolingEntry* entry = Data<CoolingData>()->GetCooling(8, 101);
    ASSERT_NE(entry, nullptr);
    // The stored value stays negative and only the texts stop at zero. Code that decides whether
    // an activity is ready must therefore accept values below zero as well.
    EXPECT_EQ(entry->secondsLeft, -2);
    EXPECT_EQ(minute(), "00");
    EXPECT_EQ(second(), "00");
    TapWidget(grid->CellAtIndex(0)->FindWidgetByName("BtnClick"));
    Frame(0);
    EXPECT_TRUE(A<BWUIWidget>("DifficultWnd")->isVisible());
    // The 3 is the attempts word of the reply, carried from the tapped row to the difficulty
    // panel.
    EXPECT_EQ(A<BWUIRichLabel>("DifficultWnd/Bkg/LeftTimesBkg/LeftTimes")->GetText(),
              GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20400030u, 3u));

    // The closed activity toasts.
    Calm();
    // The difficulty panel is closed first, so the next tap goes to the list behind it.
    TapWidget(A<BWUIWidget>("DifficultWnd/Bkg/BtnClose"));
    Frame(0);
    TapWidget(grid->CellAtIndex(1)->FindWidgetByName("BtnClick"));
    Frame(0);
    // A closed activity is refused with its own text, not the cooling one (20400051), although
    // this row has no cool-down at all.
    EXPECT_EQ(ShownToasts().back(), Text(20400036));
}

TEST_F(ActivityDungeonTest, DifficultyRowsShowCostDescriptionAndRefuseATooLowLevel)
{
    ActorFields actor;
    actor.strength = 100;
    // Level 3 lies between the two required levels, so one reply gives both outcomes: 1 is met and
    // 30 is not.
    actor.level = 3;
    MakeActor(actor);
    ASSERT_NE(OpenScreen<ActivityDungeonController>("CavernsOfTimeWnd"), nullptr);
    Play(8001, ActivityList(101, 102));
    auto* grid = A<BWUIGridView>("CavernsOfTimeWnd/CavernsOfTimeGrid");
    TapWidget(grid->CellAtIndex(0)->FindWidgetByName("BtnClick"));
    Frame(0);
    auto* rows = A<BWUIGridView>("DifficultWnd/Bkg/DifficultGrid");
    ASSERT_EQ(rows->GetIndexCount(), 2);
    BWUIWidget* easy = rows->CellAtIndex(0);
    BWUIWidget* hard = rows->CellAtIndex(1);
    ASSERT_NE(easy, nullptr);
    ASSERT_NE(hard, nullptr);
    // Node 20111 costs 6, and the level-30 row shows its level instead of a cost.
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(easy->FindWidgetByName("CostNum"))->GetText(), "6");
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(easy->FindWidgetByName("Dscp"))->GetText(), Text(20400031));
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(hard->FindWidgetByName("CostNum"))->GetText(),
              GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20400038u, 30u));
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(hard->FindWidgetByName("Dscp"))->GetText(), Text(20400035));
    // The label that normally holds the cost is reused for the level text, so the cost's picture
    // has to go with it.
    EXPECT_FALSE(hard->FindWidgetByName("CostChicken")->isVisible());

    TapWidget(hard->FindWidgetByName("BtnFight"));
    Frame(0);
    EXPECT_EQ(ShownToasts().back(), Text(20400037));
    // The refusal has to stop before the node panel opens; a toast alone would not prove that.
    EXPECT_FALSE(A<BWUIWidget>("CopyNodeWnd")->isVisible());

    Calm();
    TapWidget(easy->FindWidgetByName("BtnFight"));
    Frame(0);
    EXPECT_TRUE(A<BWUIWidget>("CopyNodeWnd")->isVisible());
    // The node panel shows the same cost as the tapped row, since both belong to node 20111.
    EXPECT_EQ(A<BWUIRichLabel>("CopyNodeWnd/Cost")->GetText(), "6");
    EXPECT_EQ(A<BWUIRichLabel>("CopyNodeWnd/Name")->GetText(), "Den Warden");
    EXPECT_EQ(A<BWUIGridView>("CopyNodeWnd/CopyDefHeroGrid")->GetIndexCount(), 3);
}

TEST_F(ActivityDungeonTest, ADifficultyNumberWithoutItsOwnTextShowsTheCommonOne)
{
    ActorFields actor;
    // Level 40 is above the 30 of the second difficulty, so this time its row shows a cost and the
    // picture instead of a level.
    actor.level = 40;
    MakeActor(actor);
    ASSERT_NE(OpenScreen<ActivityDungeonController>("HeroTrialWnd"), nullptr);
    Play(8001, ActivityList(201, 202));
    auto* grid = dynamic_cast<BWUIGridView*>(Find("HeroTrialWnd/HeroTrialFrame/HeroTrialWnd/HeroTrialGrid"));
    ASSERT_NE(grid, nullptr);
    TapWidget(grid->CellAtIndex(0)->FindWidgetByName("BtnClick"));
    Frame(0);
    auto* rows = dynamic_cast<BWUIGridView*>(Find("HeroTrialWnd/HeroTrialFrame/DifficultWnd/Bkg/DifficultGrid"));
    // Row 1 carries difficulty number 5. Its description is the same text 20400035 that the
    // caverns show for that number.
    BWUIWidget* five = rows->CellAtIndex(1);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(five->FindWidgetByName("Dscp"))->GetText(), Text(20400035));
    EXPECT_TRUE(five->FindWidgetByName("CostChicken")->isVisible());
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(five->FindWidgetByName("CostNum"))->GetText(), "12");
}

TEST_F(ActivityDungeonTest, StoneRowsShowTheirChaptersAndTheFurthestNodeOpensTheMapOnIt)
{
    // The chapter is the id's third digit plus one: 10205 has a 2 and gives 3, 20112 has a 1 and
    // gives 2, 10001 has a 0 and gives 1.
    const struct {
        uint32_t node;
        uint32_t chapter;
    } chapters[] = { { 10205, 3 }, { 20112, 2 }, { 10001, 1 }, { 10105, 2 } };
    for (const auto& c : chapters) {
        EXPECT_EQ(HeroStoneCopyController::ChapterOf(c.node), c.chapter) << c.node;
    }
    // An id too short for a third digit: its chapter's position + 1, read within the id.
    std::string nodes = commontest::ReadResource("config/copy_node.xml");
    // The seven characters of the closing tag are replaced by the extra row and the tag again, so
    // the table stays well formed.
    nodes.replace(nodes.find("</root>"), 7, "<n id=\"42\" big_copy_id=\"2\" name=\"Short\"/></root>");
    Put("copy_node.xml", nodes);
    // A second load parses on top of the first: start from empty tables.
    GameConfig::GetInstance()->GetConfig<CopyConfig>()->_ClearConfigFileDatas();
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<CopyConfig>()->LoadSync());
    // 42 was just added under big_copy_id 2 and gives 2. 7 has no row added here and falls back to
    // chapter 1.
    EXPECT_EQ(HeroStoneCopyController::ChapterOf(42), 2u);
    EXPECT_EQ(HeroStoneCopyController::ChapterOf(7), 1u);
    MakeActor({});
    // Of the three nodes the stone lists, this makes 10001 the one that may be opened and leaves
    // the other two ahead of the player's progress.
    Pass(10001, 3, true);
    BWBundle* bundle = BWBundle::Create();
    // The screen is told the hero through its opening bundle and finds that hero's stone, 4101,
    // and the nodes listing it by itself.
    bundle->PutUInt32("sel_hero_cfg_id", 100001);
    auto* stones = OpenScreen<HeroStoneCopyController>("HeroStoneCopyWnd", bundle);
    ASSERT_NE(stones, nullptr);
    EXPECT_EQ(stones->GetStone(), 4101u);
    EXPECT_EQ(stones->GetNodes(), (std::vector<uint32_t>{ 10205, 20112, 10001 }));
    const std::string p = "HeroStoneCopyWnd/HeroStoneCopyFrame/PanelHeroStoneCopy/";
    // The prefix ends in a slash for joining, so it is cut off to name the panel itself.
    EXPECT_TRUE(Find(p.substr(0, p.size() - 1).c_str())->isVisible());
    EXPECT_FALSE(Find((p + "Label_Copy_Tip").c_str())->isVisible());
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(Find((p + "Label_Num").c_str()))->GetText(), "Stones 0/10");
    Settle(1);
    auto* grid = dynamic_cast<BWUIGridView*>(Find((p + "AllCopies").c_str()));
    ASSERT_NE(grid, nullptr);
    // Cells follow the order of GetNodes, so index 1 is 20112, an elite node of chapter 2. Its
    // name gets the extra text 20500181 at the end.
    BWUIWidget* elite = grid->CellAtIndex(1);
    ASSERT_NE(elite, nullptr);
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(elite->FindWidgetByName("Label_Chapter"))->GetText(),
              GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20500124u, 2u));
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(elite->FindWidgetByName("Label_Chapter_Name"))->GetText(),
              "Pack Leader" + Text(20500181));
    // A plain fight's row (the den mouth, no picture of its own) shows the map's crossed swords.
    BWUIWidget* plain = grid->CellAtIndex(2);
    ASSERT_NE(plain, nullptr);
    BWUIWidget* icon = plain->FindWidgetByName("Icon_Copy");
    ASSERT_NE(icon, nullptr);
    // The picture is read for the look the widget has at this moment, because a sprite state can
    // hold a different image for another look.
    EXPECT_EQ(icon->GetSingleSpriteState().GetImage(icon->GetLook()), "copy_elite_1.png");

    // One further than the furthest node: toast, nothing opens.
    TapWidget(grid->CellAtIndex(0)->FindWidgetByName("Btn_Copy_Item"));
    Frame(0);
    // Index 0 is node 10205, which lies beyond the furthest node 10001.
    EXPECT_EQ(ShownToasts().back(), Text(20500126));
    EXPECT_TRUE(stones->IsOpened());
    Calm();
    // The furthest node: the dungeon map on its panel, also when no dungeon map was made before.
    GameControllerManager* screens = GameControllerManager::GetInstance();
    ASSERT_FALSE(screens->HasController("CopyWnd"));
    TapWidget(grid->CellAtIndex(2)->FindWidgetByName("Btn_Copy_Item"));
    // The tap itself creates the map's controller; opening it takes further frames, hence PumpOpen
    // before anything is read from it.
    ASSERT_TRUE(screens->HasController("CopyWnd"));
    auto* copy = dynamic_cast<CopyController*>(screens->GetController("CopyWnd"));
    ASSERT_TRUE(PumpOpen(copy));
    EXPECT_EQ(copy->GetSelectedNode(), 10001u);
    EXPECT_TRUE(C<BWUIWidget>("CopyNodeWnd")->isVisible());
}

TEST_F(ActivityDungeonTest, TheWorldReturnPostsOneCloseAndLeavesTheOverlayOpen)
{
    MakeActor({});
    auto* world = OpenScreen<GameController>("WorldWnd");
    ASSERT_NE(world, nullptr);
    int closes = 0;
    struct Observer : BWObserver
    {
        // The counter is a pointer set after construction, so it must be assigned before the
        // observer is registered.
        int* count;
        void OnNotification(const char* name, EMObject*) override
        {
            if (std::string(name) == "close_world_map") {
                ++*count;
            }
        }
    } observer;
    observer.count = &closes;
    BWNotificationCenter::GetInstance()->AddObserver(&observer, "close_world_map");
    TapWidget(Find("WorldWnd/WorldFrame/BtnReturn"));
    // Two frames are run, so that a second notification posted a frame late would be counted too.
    Frame(0);
    Frame(0);
    // The observer lives on this function's stack and has to be unregistered before the function
    // returns. No ASSERT stands between adding and removing it, as that could return early and
    // leave a dangling pointer in the centre.
    BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&observer);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(world->IsOpened());
}

} // namespace
