// The formation screen driven by taps: placing and removing heroes under the five-place and
// three-of-a-stand limits, the expedition's fallen heroes, the mode's buttons, the fight requests
// as the peer reads them, one request until its reply, a refusal or 30 s, the battle start with its
// closes, and the close reopening the opener.
#include <gtest/gtest.h>

#include <cstring>

#include "BaseDataConfig.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "BattleManager.h"
#include "BattleMessageProcesser.h"
#include "BattleReportConfig.h"
#include "CopyConfig.h"
#include "FormationController.h"
#include "FormationInfoData.h"
#include "GameMapManager.h"
#include "HeroScreensFixture.h"
#include "MapMessageProcesser.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIWidget;

namespace {

// Ends in a slash so that tails can be appended directly, as TapPath does. The close button and
// the stand filter button sit one level higher, under FormationFrame itself, so tests reach them
// by their full path.
const char* const kInner = "FormationWnd/FormationFrame/MainFrame/InnerFrame/";

// Builds an expected message body from pairs of width in bytes and value, lowest byte first. For
// example { 4, 8010 } gives 4A 1F 00 00, since 8010 is 0x1F4A. A value too large for its width
// loses its upper bytes without notice.
std::vector<uint8_t> Bytes(std::initializer_list<std::pair<int, uint64_t>> fields)
{
    std::vector<uint8_t> out;
    for (const auto& f : fields) {
        // The width must stay within 8, since shifting a 64-bit value by 64 or more is undefined.
        for (int i = 0; i < f.first; ++i) {
            out.push_back(uint8_t(f.second >> (8 * i)));
        }
    }
    return out;
}

// Gives each test eight owned heroes and helpers that act on the screen opened last. A stored
// formation has to be in place before Open, because the screen takes it up while opening; after
// that the heroes change by taps.
class FormationTest : public herotest::HeroScreensFixture
{
public:
    // The battle entry's tables: elite node 20001 of two waves on maps 4101 and 4102, the common copy
    // map 900 and the PK map 901.
    void PutBattleEntryTables()
    {
        Put("base_data.xml", "<b><d key=\"COPY_COMMON_MAP_ID\" value=\"900\"/><d key=\"COPY_PK_MAP_ID\" value=\"901\"/></b>");
        // A failed ASSERT here returns from this helper alone, and the calling test carries on
        // with half the tables.
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
        Put("copy_node.xml", "<r><n id=\"999\" start_wave=\"999\" end_wave=\"999\"/></r>");
        // Node 20001 has a row in the elite table and none in copy_node.xml, so a start that finds
        // its two waves must have read the elite table.
        Put("elite_copy_node.xml", "<r><n id=\"20001\" start_wave=\"40\" end_wave=\"41\"/></r>");
        // The wave ids fill the elite node's range from 40 to 41, which makes two waves with map
        // 4101 first.
        Put("copy_wave.xml", "<r><w wave_id=\"40\" map_id=\"4101\"/><w wave_id=\"41\" map_id=\"4102\"/></r>");
        Put("copy_section.xml", "<r><s id=\"999\"/></r>");
        Put("tbl_monster.xml", "<r><m id=\"999\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<CopyConfig>()->LoadSync());
    }

protected:
    void SetUp() override
    {
        HeroScreensFixture::SetUp();
        // A fatal failure in the base SetUp returns from the base function only, so it has to be
        // checked here before anything is built on it.
        if (HasFatalFailure()) {
            return;
        }
        // Stands: 101-103 front, 201-204 middle, 301 back.
        PutHeroes({ { 101, 1, 1, 1, 0, 0 }, { 102, 1, 1, 2, 0, 0 }, { 103, 1, 1, 1, 0, 0 }, { 201, 2, 2, 1, 0, 0 },
                    { 202, 2, 2, 1, 0, 0 }, { 203, 2, 2, 2, 0, 0 }, { 204, 2, 2, 1, 0, 0 }, { 301, 3, 3, 1, 0, 0 } });
        PutGoods("<o obj_id=\"5001\" name=\"Blade\" tex=\"icon_5001.png\" color=\"1\" type=\"4\" max=\"1\"/>");
        // The texts are short and distinct so that a toast or label names the rule that produced
        // it. "Combat %d" lets the combat sum be compared as a whole string.
        PutTexts({ { 20400008, "Combat %d" }, { 20400011, "front full" }, { 20400012, "middle full" },
                   { 20400013, "back full" }, { 20400014, "five at most" }, { 20400028, "no hero" } });
        // The close test expects four of these to open: CopyWnd, CavernsOfTimeWnd, HeroTrialWnd
        // and ExpeditionCopyWnd.
        StandIns({ "CopyWnd", "ArenaWnd", "ArenaCharDetailWnd", "CavernsOfTimeWnd", "HeroTrialWnd", "ExpeditionCopyWnd",
                   "ExpeditionDifficultyWnd", "TalentWnd" });
        // The list orders by combat, highest first: grid index i is hero kOrder[i].
        const unsigned int combat[] = { 900, 800, 700, 600, 500, 400, 300, 200 };
        // Runs parallel to combat[]. The order puts the middle heroes at grid indexes 0 to 3, the
        // front ones at 4 to 6 and the back one at 7; the tests' tap indexes depend on it.
        const unsigned int ids[] = { 201, 202, 203, 204, 101, 102, 103, 301 };
        for (int i = 0; i < 8; ++i) {
            Own(1000 + ids[i], ids[i], combat[i]);
        }
    }

    // Must follow the same rule as the ids passed to Own in SetUp: configuration 202 is owned as
    // 1202.
    static uint64_t DbId(unsigned int cfg) { return 1000 + cfg; }

    // Holds the keys every mode gets. Tests add their own keys or put one again before opening, as
    // the close test does with open_controller_id.
    BWBundle* Bundle(unsigned int mode)
    {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("formation_type", mode);
        bundle->PutInt32("open_controller_id", 17);
        bundle->PutUInt32("copy_node_id", 20001);
        return bundle;
    }

    // Saves a formation for the mode as if made earlier, one slot per hero in the order given.
    // Tests use it to have a hero placed without tapping.
    void Store(unsigned int mode, std::initializer_list<uint64_t> heroes)
    {
        FormationInfo info;
        info.type = mode;
        for (uint64_t id : heroes) {
            FormationSlot slot;
            slot.formationType = mode;
            slot.heroId = id;
            info.slots.push_back(slot);
        }
        DynamicData::GetInstance()->GetData<FormationInfoData>()->SetFormation(mode, info);
    }

    // Keeps the screen in the member the tap helpers use as well as returning it, so a test must
    // check the result before it taps.
    FormationController* Open(BWBundle* bundle)
    {
        formation = OpenScreen<FormationController>("Formation", bundle);
        return formation;
    }

    // A tap on the card of grid index i of the hero grid.
    void TapHero(int i)
    {
        // This ends only the helper, so the test goes on after a tap that could not be made.
        ASSERT_NE(formation, nullptr);
        // The index counts within the list as shown. With the front filter on, index 0 is hero 101
        // and no longer 201.
        BWUIWidget* button = Child<BWUIWidget>(Cell(formation->GetHeroGrid(), i), "BtnHero");
        ASSERT_NE(button, nullptr) << i;
        TapWidget(button);
        Frame(0);
    }
    void TapPath(const char* tail)
    {
        TapWidget(Find((std::string(kInner) + tail).c_str()));
        Frame(0);
    }

    // Reads the stands in place order, so one comparison checks both who is placed and how they
    // are sorted. A place whose hero is unknown counts as 0, which matches no stand.
    std::vector<int> PlacedStands()
    {
        std::vector<int> stands;
        for (const FormationSlot& place : formation->GetPlaces()) {
            const Hero* hero = Characters()->GetHero(place.heroId);
            stands.push_back(hero ? hero->GetStand() : 0);
        }
        return stands;
    }

    // Null until Open has run, and not reset when the screen closes. After RemoveUnusedController
    // a test has to call Open again before using it.
    FormationController* formation = nullptr;
};

// The taps are ordered so that each limit is met alone: the fourth middle hero comes while only
// three places are taken, and the sixth hero has a stand with room left.
TEST_F(FormationTest, TapsPlaceUpToFiveHeroesAndThreeOfAStandFrontLast)
{
    ASSERT_NE(Open(Bundle(1)), nullptr);
    ASSERT_EQ(formation->GetAllHeroes().size(), 8u);
    EXPECT_EQ(formation->GetAllHeroes()[0].GetCfgId(), 201u);

    TapHero(0);
    TapHero(1);
    TapHero(2);
    TapHero(3); // a fourth middle hero
    EXPECT_EQ(formation->GetPlaces().size(), 3u);
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "middle full");
    PassToast();

    TapHero(4); // a front hero still goes in, after the middle ones
    TapHero(7); // the back hero goes first
    // Places are sorted by stand from back (3) to front (1), whatever the order of taps: the back
    // hero was tapped last and still comes first.
    EXPECT_EQ(PlacedStands(), (std::vector<int>{ 3, 2, 2, 2, 1 }));
    // Hero 102 would be only the second in front, so the stand limit cannot be what refuses it;
    // the five-place limit is.
    TapHero(5);
    EXPECT_EQ(formation->GetPlaces().size(), 5u);
    EXPECT_EQ(ShownToasts().back(), "five at most");
    PassToast();

    // A placed hero's tap removes it; tapping again puts it back where its stand goes.
    TapHero(7);
    EXPECT_EQ(PlacedStands(), (std::vector<int>{ 2, 2, 2, 1 }));
    TapHero(7);
    EXPECT_EQ(PlacedStands(), (std::vector<int>{ 3, 2, 2, 2, 1 }));
    // A placed card shows its tick; the combat line counts the places.
    EXPECT_TRUE(Child<BWUIWidget>(Cell(formation->GetHeroGrid(), 0), "Tick")->IsVisible());
    // Index 6 is hero 103, which was never placed.
    EXPECT_FALSE(Child<BWUIWidget>(Cell(formation->GetHeroGrid(), 6), "Tick")->IsVisible());
    auto* combat = dynamic_cast<ember::brightwork::BWUIRichLabel*>(Find((std::string(kInner) + "FormationHeroBkg/Combat").c_str()));
    ASSERT_NE(combat, nullptr);
    // The sum of the placed heroes 301, 201, 202, 203 and 101: 200 + 900 + 800 + 700 + 500 = 3100.
    EXPECT_EQ(combat->GetText(), "Combat 3100");

    // A tap on a place card removes that hero.
    BWUIWidget* place = Child<BWUIWidget>(Cell(formation->GetPlaceGrid(), 0), "BtnHero");
    // Place 0 holds the back hero, so removing it leaves the three middle heroes and the front
    // one.
    ASSERT_NE(place, nullptr);
    TapWidget(place);
    Frame(0);
    EXPECT_EQ(PlacedStands(), (std::vector<int>{ 2, 2, 2, 1 }));
}

TEST_F(FormationTest, AnExpeditionDropsAndRefusesFallenHeroesAndMarksThemDead)
{
    // Owning the same hero again replaces its data: the combat stays 900, so it keeps grid index
    // 0, while the life falls to 0.
    Own(DbId(201), 201, 900, 1, 0); // no life left
    // The fallen hero is stored first, so the check that one place remains also shows that the
    // living one moved up to place 0.
    Store(3, { DbId(201), DbId(202) });
    ASSERT_NE(Open(Bundle(3)), nullptr);
    ASSERT_EQ(formation->GetPlaces().size(), 1u) << "the fallen hero is dropped on opening";
    EXPECT_EQ(formation->GetPlaces()[0].heroId, DbId(202));
    // The fallen hero stays in the list and is marked there; losing its place does not hide its
    // card.
    BWUIWidget* card = Cell(formation->GetHeroGrid(), 0);
    ASSERT_NE(Child<BWUIWidget>(card, "Dead"), nullptr);
    EXPECT_TRUE(Child<BWUIWidget>(card, "Dead")->IsVisible());
    EXPECT_TRUE(Child<BWUIWidget>(card, "HpCell")->IsVisible());
    EXPECT_FALSE(Child<BWUIWidget>(Cell(formation->GetHeroGrid(), 1), "Dead")->IsVisible());
    TapHero(0);
    EXPECT_EQ(formation->GetPlaces().size(), 1u) << "a fallen hero cannot be placed";
}

TEST_F(FormationTest, TheModeChoosesFightOrTheDefenceSave)
{
    // Mode 2 is the defence formation. Mode 1 stands for the modes that fight, and in each mode
    // exactly one of the two buttons is visible.
    for (unsigned int mode : { 2u, 1u }) {
        SCOPED_TRACE(mode);
        ASSERT_NE(Open(Bundle(mode)), nullptr);
        EXPECT_EQ(Find((std::string(kInner) + "Btn_ConfirmChangeFormation").c_str())->IsVisible(), mode == 2);
        EXPECT_EQ(Find((std::string(kInner) + "BtnFight").c_str())->IsVisible(), mode != 2);
        // Each round closes the screen, lets the close finish and then drops the unused
        // controller, so that the next Open starts with a new screen.
        GameControllerManager::GetInstance()->CloseController("FormationWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

// One mode with the message type and the exact body its Fight tap must produce.
struct FightCase
{
    const char* name;
    unsigned int mode;
    // Goes into the bundle as record_db_id. In mode 4 a value of 0 gives the plain challenge, and
    // 77 gives the revenge request with the record at its end.
    uint64_t record;
    uint16_t type;
    std::vector<uint8_t> body;
};

// The hero block is five ids of 8 bytes, with zeros for the free places. The mode's own fields go
// before it, except in the arena, where the opponent and the record follow it.
TEST_F(FormationTest, FightSendsTheModesRequestWithTheHeroIdBlock)
{
    const uint64_t hero = DbId(202);
    // The lengths follow from the fields: the dungeon body is 4 + 4 + 40 = 48 bytes, and revenge
    // is 4 + 40 + 8 + 8 = 60. The activity sends its mode, 101, where the dungeon sends the node
    // id.
    const std::vector<FightCase> cases = {
        { "dungeon", 1, 0, 8000, Bytes({ { 4, 8010 }, { 4, 20001 }, { 8, hero }, { 8, 0 }, { 8, 0 }, { 8, 0 }, { 8, 0 } }) },
        { "activity", 101, 0, 8000,
          Bytes({ { 4, 8019 }, { 4, 101 }, { 4, 2 }, { 8, hero }, { 8, 0 }, { 8, 0 }, { 8, 0 }, { 8, 0 } }) },
        { "expedition", 3, 0, 19001,
          Bytes({ { 4, 19005 }, { 4, 20001 }, { 4, 3 }, { 8, hero }, { 8, 0 }, { 8, 0 }, { 8, 0 }, { 8, 0 } }) },
        { "challenge", 4, 0, 14001,
          Bytes({ { 4, 14007 }, { 8, hero }, { 8, 0 }, { 8, 0 }, { 8, 0 }, { 8, 0 }, { 8, 555 } }) },
        { "revenge", 4, 77, 14001,
          Bytes({ { 4, 14024 }, { 8, hero }, { 8, 0 }, { 8, 0 }, { 8, 0 }, { 8, 0 }, { 8, 555 }, { 8, 77 } }) },
    };
    for (const FightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.mode, { hero });
        BWBundle* bundle = Bundle(c.mode);
        // The extra keys go into every case, so the bodies also show that a mode sends its own
        // values and ignores the others'.
        bundle->PutUInt32("activity_difficult", 2);
        bundle->PutInt32("copy_difficult", 3);
        bundle->PutUInt64("challenge_db_id", 555);
        bundle->PutUInt64("record_db_id", c.record);
        ASSERT_NE(Open(bundle), nullptr);
        // Several cases share a message type, 8000 or 14001, and the peer keeps earlier frames, so
        // each case counts from what is already there.
        const size_t before = peer.GetFramesOfType(c.type).size();
        TapPath("BtnFight");
        const auto frames = Sent(c.type, before + 1);
        ASSERT_EQ(frames.size(), before + 1);
        EXPECT_EQ(frames.back().body, c.body);
        // The battle type is the formation mode itself, also for the activity's 101.
        EXPECT_EQ(BattleHeroManager::GetInstance()->GetBattleType(), c.mode);
        GameControllerManager::GetInstance()->CloseController("FormationWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

// The opening guide's first dungeon fight (guide 0 at step 16, stage 2 not yet finished) is the
// shipped scripted fight: the fight marks the battle a replay and moves the guide to step 17; the
// same fight once stage 2 is finished is a real fight.
TEST_F(FormationTest, TheOpeningGuidesFirstFightIsTheScriptedReplay)
{
    // The scripted fight is read from the shipped report, so the test needs that resource and not
    // a made-up table.
    Put("Report_NGFight_1.xml", commontest::ReadResource("config/Report_NGFight_1.xml"));
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BattleReportConfig>()->LoadSync());
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // The first round has stage 2 open, the second has it finished; everything else about the
    // guide is set back to the same state.
    for (int finished : { 0, 1 }) {
        SCOPED_TRACE(finished);
        guide->SetGuideActive(1);
        guide->SetGuideId(0);
        guide->SetStepId(16);
        guide->SetGuideFlag(2, finished);
        BattleHeroManager::GetInstance()->SetReplay(!finished);
        Store(1, { DbId(202) });
        ASSERT_NE(Open(Bundle(1)), nullptr);
        TapPath("BtnFight");
        EXPECT_EQ(BattleHeroManager::GetInstance()->IsReplay(), finished == 0);
        // The step goes from 16 to 17 in both rounds, so the replay flag is what tells the two
        // fights apart.
        EXPECT_EQ(guide->GetStepId(), 17);
        GameControllerManager::GetInstance()->CloseController("FormationWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(FormationTest, TheDefenceSaveSendsEvenWithoutAPlaceAndFightSendsNothingInThatMode)
{
    ASSERT_NE(Open(Bundle(2)), nullptr);
    TapPath("Btn_ConfirmChangeFormation");
    const auto frames = Sent(14001);
    ASSERT_EQ(frames.size(), 1u);
    // An empty defence is a valid save: five zero ids after the operation, 44 bytes in all. Fight,
    // by contrast, refuses an empty formation with a toast.
    EXPECT_EQ(frames[0].body, Bytes({ { 4, 14011 }, { 8, 0 }, { 8, 0 }, { 8, 0 }, { 8, 0 }, { 8, 0 } }));
    TapHero(0);
    // Fight is hidden in mode 2; its handler sends nothing either.
    formation->GetPlaces();
    EXPECT_TRUE(NoneSent(8000));
}

// Follows one screen through the three ways a wait ends or holds: no request was sent, a refusal
// came back, or time ran out. The clock is the faked one, so the 30 s cost no real waiting.
TEST_F(FormationTest, AFightRequestWaitsForItsReplyARefusalOrThirtySeconds)
{
    ASSERT_NE(Open(Bundle(1)), nullptr);
    TapPath("BtnFight");
    EXPECT_EQ(ShownToasts().back(), "no hero");
    // A tap refused for want of a hero must not start the wait, or the valid tap that follows
    // would be swallowed.
    EXPECT_FALSE(formation->IsWaitingForFight());
    PassToast();
    TapHero(0);
    TapPath("BtnFight"); // sent at once after the toast
    ASSERT_EQ(Sent(8000).size(), 1u);
    EXPECT_TRUE(formation->IsWaitingForFight());
    TapPath("BtnFight");
    EXPECT_TRUE(NoneSent(8000) || peer.GetFramesOfType(8000).size() == 1u);
    EXPECT_EQ(peer.GetFramesOfType(8000).size(), 1u) << "nothing while the reply is awaited";

    // A refused start (8011 with another result) lets Fight send again.
    Play(BattleMessageProcesser::kReplyType, Bytes({ { 4, BattleMessageProcesser::kOpBattleStart }, { 4, 10042 } }));
    // 10042 differs from the 10000 a successful start carries, so the wait ends although no battle
    // begins.
    EXPECT_FALSE(formation->IsWaitingForFight());
    TapPath("BtnFight");
    EXPECT_EQ(Sent(8000, 2).size(), 2u);

    // No answer for 30 s: the next tap sends.
    commontest::FakeSeconds() += 29;
    TapPath("BtnFight");
    // Flushing the queue and waiting a while for one more frame makes the unchanged count
    // meaningful; without this the check could simply look too early.
    Network::GetInstance()->SendQueued();
    peer.WaitForFrames(peer.GetFrames().size() + 1, 150);
    EXPECT_EQ(peer.GetFramesOfType(8000).size(), 2u);
    // 29 + 1 = 30 s since the second request. The limit itself already counts as expired.
    commontest::FakeSeconds() += 1;
    TapPath("BtnFight");
    EXPECT_EQ(Sent(8000, 3).size(), 3u);
}

// Reads the map id from an enter-map request. A body of any other size gives 0, which matches no
// map the tests expect, so a malformed request fails the comparison.
uint32_t MapOf(const GameServerPeer::Frame& frame)
{
    uint32_t map = 0;
    if (frame.body.size() == sizeof(map)) {
        std::memcpy(&map, frame.body.data(), sizeof(map));
    }
    return map;
}

TEST_F(FormationTest, TheStartReplyEntersTheBattleOnceAndClosesThePreparationScreens)
{
    PutBattleEntryTables();
    Store(1, { DbId(202) });
    BWBundle* bundle = Bundle(1);
    // Together with node 20001 this picks the elite table, where the node's waves are.
    bundle->PutInt32("copy_type", 1);
    ASSERT_NE(Open(bundle), nullptr);
    TapPath("BtnFight");
    ASSERT_EQ(Sent(8000).size(), 1u);
    formation->EnterBattle(2);
    // The second call stands for a repeated start reply. It must add no second map request, which
    // the entry count below checks.
    formation->EnterBattle(2);
    Settle();
    EXPECT_EQ(BattleManager::GetInstance()->GetWaveCount(), 2u) << "copy_type 1 is the elite table";
    EXPECT_EQ(BattleManager::GetInstance()->GetCurrentWaveMapId(), 4101u);
    const auto entries = Sent(MapMessageProcesser::kEnterBattleMapType);
    ASSERT_EQ(entries.size(), 1u) << "the closed screen takes no second start";
    // The request names the common copy map from base_data.xml, while the wave's own map 4101 is
    // kept by the battle manager.
    EXPECT_EQ(MapOf(entries[0]), 900u);
    EXPECT_FALSE(formation->IsOpened());
}

TEST_F(FormationTest, ThePeersStartReplyReachesTheOpenScreenWhichClosesForTheBattle)
{
    PutBattleEntryTables();
    // The start needs the map scene's battle layer; with no map loaded in it the battle manager
    // refuses the dungeon, and the preparation screens close all the same.
    ASSERT_NE(GameMapManager::GetInstance()->GetMapScene(), nullptr);
    Store(1, { DbId(202) });
    BWBundle* bundle = Bundle(1);
    bundle->PutInt32("copy_type", 1);
    ASSERT_NE(Open(bundle), nullptr);
    TapPath("BtnFight");
    ASSERT_EQ(Sent(8000).size(), 1u);
    // Lays out one fighter: 28 bytes of fields, zeros up to 144, then a skill count of 0, so 148
    // bytes in all. The zero count means no skill data follows before the next fighter.
    auto fighter = [](uint64_t id, uint32_t wave) {
        std::vector<uint8_t> b = Bytes({ { 8, id }, { 4, 0 }, { 4, 100101 }, { 4, 1 }, { 4, wave }, { 4, 100 } });
        b.resize(144, 0);
        const std::vector<uint8_t> noSkills = Bytes({ { 4, 0 } });
        b.insert(b.end(), noSkills.begin(), noSkills.end());
        return b;
    };
    std::vector<uint8_t> body = Bytes({ { 4, 8011 }, { 4, 10000 }, { 4, 0xB0 }, { 4, 0 }, { 4, 2 } });
    for (const auto& f : { fighter(DbId(202), 0), fighter(900, 1) }) {
        body.insert(body.end(), f.begin(), f.end());
    }
    const std::vector<uint8_t> tail = Bytes({ { 4, 0 }, { 4, 30 } });
    body.insert(body.end(), tail.begin(), tail.end());
    // Checked just before the reply is played, so that the closed screen afterwards can be put
    // down to the reply.
    ASSERT_TRUE(formation->IsOpened());
    Play(8001, body);
    EXPECT_EQ(DynamicData::GetInstance()->GetData<BattleInfoData>()->GetHeroes().size(), 2u);
    Settle();
    EXPECT_FALSE(formation->IsOpened());
    // A second start meanwhile enters nothing: the screen took its one.
    formation->EnterBattle(2);
    EXPECT_TRUE(Sent(MapMessageProcesser::kEnterBattleMapType).empty());
}

TEST_F(FormationTest, TheArenaAndExpeditionStartsEnterThePkMap)
{
    PutBattleEntryTables();
    // The peer's frames add up over the rounds, so the expected count does too: 1 after the arena,
    // 2 after the expedition.
    size_t entered = 0;
    for (unsigned int mode : { 4u, 3u }) {
        SCOPED_TRACE(mode);
        ASSERT_NE(Open(Bundle(mode)), nullptr);
        // Entering the battle closes the screen by itself, which is why this loop settles and
        // removes the controller without closing it first.
        formation->EnterBattle(1);
        Settle();
        const auto entries = Sent(MapMessageProcesser::kEnterBattleMapType, ++entered);
        ASSERT_EQ(entries.size(), entered);
        EXPECT_EQ(MapOf(entries.back()), 901u) << "the PK map, never the dungeon's";
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(FormationTest, TheCloseReopensTheOpenerWithTheReplayKeys)
{
    // The opener is named by its controller type; past the retired type 50 as before it.
    struct Case
    {
        // Goes into the bundle as open_controller_id and must lead to the window named beside it.
        int32_t type;
        const char* window;
    };
    for (const Case& c : { Case{ 17, "CopyWnd" }, Case{ 54, "CavernsOfTimeWnd" }, Case{ 55, "HeroTrialWnd" },
                           Case{ 69, "ExpeditionCopyWnd" } }) {
        SCOPED_TRACE(c.window);
        BWBundle* bundle = Bundle(1);
        bundle->PutInt32("copy_type", 1);
        // Replaces the 17 that Bundle already put under this key.
        bundle->PutInt32("open_controller_id", c.type);
        ASSERT_NE(Open(bundle), nullptr);
        // Emptied after the formation screen has opened, so the list afterwards holds just what
        // the close opens.
        maintest::Opened().clear();
        TapWidget(Find("FormationWnd/FormationFrame/BtnClose"));
        EXPECT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
        EXPECT_FALSE(formation->IsOpened());
        // Compares the whole list, so a second window opened along with the right one would fail
        // too.
        ASSERT_EQ(maintest::Opened(), (std::vector<std::string>{ c.window }));
        BWBundle* replay = GameControllerManager::GetInstance()->GetController(c.window)->GetBundle();
        ASSERT_NE(replay, nullptr);
        // The opener gets the values under new names: copy_type comes back as replay_copy_type,
        // and the node id put in by Bundle as replay_copy_node_id.
        EXPECT_EQ(replay->GetUInt32("replay_copy_type"), 1u);
        EXPECT_EQ(replay->GetUInt32("replay_copy_node_id"), 20001u);
        GameControllerManager::GetInstance()->CloseController(c.window);
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(FormationTest, AFilterListsOnlyItsStandAndAPlacedAvatarIsDrawnGrey)
{
    ASSERT_NE(Open(Bundle(1)), nullptr);
    TapWidget(Find("FormationWnd/FormationFrame/BtnHeroF"));
    Frame(0);
    EXPECT_EQ(formation->GetStandFilter(), 1u);
    // The filtered list keeps the order by combat: 500, 400 and 300 for heroes 101, 102 and 103.
    EXPECT_EQ(formation->GetStandList(), (std::vector<uint64_t>{ DbId(101), DbId(102), DbId(103) }));
    TapHero(0);
    // The pixels below come from a drawn frame, so the tap's effect has to be drawn before they
    // are read.
    Draw();
    BWUIWidget* avatar = Child<BWUIWidget>(Cell(formation->GetHeroGrid(), 0), "HeroAvatar");
    BWUIWidget* other = Child<BWUIWidget>(Cell(formation->GetHeroGrid(), 1), "HeroAvatar");
    ASSERT_NE(avatar, nullptr);
    const auto placed = Pixel(Centre(avatar).x, Centre(avatar).y);
    const auto free = Pixel(Centre(other).x, Centre(other).y);
    // Grey means nearly equal channels. The free avatar must have over 100 more red than green,
    // the placed one a difference under 30, which leaves room for rounding in the drawing.
    EXPECT_GT(free[0], free[1] + 100) << "an unplaced avatar keeps its red";
    EXPECT_LT(std::abs(int(placed[0]) - int(placed[1])), 30) << "a placed avatar is grey";
}

} // namespace
