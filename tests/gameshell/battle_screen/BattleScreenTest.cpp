// The battle screen with five own heroes: the clock and time bar read back from the surface, the
// cells following life and mana, a dead hero's grey avatar, full mana and big skills through taps,
// auto fight, the arena lock, the guide's step 17, the win with its stars, experience and awards,
// and the leaving buttons with the return screen they name and the peer's 8013.
#include <gtest/gtest.h>

#include "BWUIButton.h"
#include "BWUIGridView.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUIToggleButton.h"
#include "BattleScreenFixture.h"
#include "EMParticleSystemQuad.h"
#include "NewbieGuideConfig.h"
#include "NewbieGuideManager.h"
#include "ReportBattleInfoData.h"

using battletest::BattleScreenFixture;
using namespace ember::brightwork;

namespace {

// Drives the real Battle.xml screen over a battle layer holding five own heroes and one enemy, and
// reads results from widgets, drawn pixels, manager state and the messages the peer received.
// SetUp prepares the actor, profile, fighters, skill and hero records; Start then sets the battle
// type, opens the screen, enters the map and places the fighters. Start leaves the layer paused,
// so tests change life, mana and the clock by hand and let Frame carry the change to the screen.
// Posted notifications also need a Frame before their effect can be checked.
class BattleScreenTest : public BattleScreenFixture
{
protected:
    void SetUp() override
    {
        BattleScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The actor comes before the profile, because PutProfile stores the settings under the
        // leading actor's profile id.
        MakeActor(maintest::ActorFields());
        profile = PutProfile();
        // A strongly red picture, so the test of a dead hero can tell colour from grey.
        AddImage("hero_avatar_1.png", 200, 40, 40);
        FiveHeroes();
        PutUniqueSkill();
        CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
        for (uint64_t id = 1; id <= 5; ++id) {
            // The result screen needs the heroes' current level and experience. All five stand at
            // level 3 with 40 experience, whatever a test says they had before the battle.
            HeroRecord record;
            record.dbId = id;
            record.secondId = id;
            record.cfgId = 1;
            record.star = 2;
            record.level = 3;
            record.exp = 40;
            characters->UpdateHero(record, 0, 0);
        }
    }

    // Opens the screen for a battle type and enters the battle map once.
    BattleController* Start(unsigned int type = 1)
    {
        // Set before the screen opens, since the auto-fight switch and its lock depend on the type
        // at opening.
        BattleHeroManager::GetInstance()->SetBattleType(type);
        BattleController* battle = OpenBattle();
        if (!battle) {
            return nullptr;
        }
        // The layer makes the fighters when the battle begins, so the notification has to be
        // delivered by a frame before PlaceFiveHeroes can find them.
        Post("on_enter_map");
        Frame(0);
        PlaceFiveHeroes();
        // The screen's own behaviour is under test here: the fight's steps stand still.
        Layer()->SetPaused(true);
        BattleHeroManager::GetInstance()->SetBattleRunning(true);
        return battle;
    }

    BWUIWidget* CellPart(int index, const char* name)
    {
        auto* grid = B<BWUIGridView>("BattleInfoWnd/HeroBkg/HeroGrid");
        // Null when the grid, the cell or the part is absent. Cells count from 0, so hero 3 sits
        // in cell 2.
        BWUIWidget* cell = grid ? grid->CellAtIndex(index) : nullptr;
        return cell ? cell->FindWidgetByName(name) : nullptr;
    }

    std::vector<ember::EMParticleSystemQuad*> Particles(int index)
    {
        std::vector<ember::EMParticleSystemQuad*> found;
        BWUIWidget* avatar = CellPart(index, "HeroAvatar");
        ember::EMArray* nodes = avatar ? avatar->GetChildNodes() : nullptr;
        for (uint32_t i = 0; nodes && i < nodes->count(); ++i) {
            if (auto* p = dynamic_cast<ember::EMParticleSystemQuad*>(nodes->objectAtIndex(i))) {
                // The avatar can have other children; the full-mana particles are the ones tagged
                // with their cell's index.
                if (p->getTag() == index) {
                    found.push_back(p);
                }
            }
        }
        return found;
    }

    ProfileRecord* profile = nullptr;
};

TEST_F(BattleScreenTest, EveryPathOfTheScreenAndOfItsCellsResolves)
{
    ASSERT_NE(nullptr, OpenBattle());
    const char* paths[] = {
        "BattleInfoWnd", "BattleInfoWnd/HeroBkg/HeroGrid", "BattleInfoWnd/BtnAutoFight", "BattleInfoWnd/BtnAutoFightLock",
        "BattleInfoWnd/TimeLeft", "BattleInfoWnd/TimeLeft/Time", "BattleInfoWnd/TimeLeft/TimeLeftProgress",
        "BattleInfoWnd/Round", "BattleInfoWnd/SilverInfo", "BattleInfoWnd/SilverInfo/Silver", "BattleInfoWnd/AwardInfo",
        "BattleInfoWnd/AwardInfo/Award", "BattleInfoWnd/AwardrIcon", "BattleInfoWnd/BtnNext", "BattleInfoWnd/BtnPause",
        "BattleInfoWnd/BtnWriteReport", "BattleInfoWnd/BtnPassBattle", "BattleInfoWnd/BtnShowSkillName", "PauseWnd", "PauseWnd/Title",
        "PauseWnd/BtnSound", "PauseWnd/WordSound", "PauseWnd/BtnResume", "PauseWnd/BtnBack2Map", "WinWnd",
        "WinWnd/Star_1", "WinWnd/Star_2", "WinWnd/Star_3", "WinWnd/WinLight_1", "WinWnd/BigYellowBar/ExpPanel/EXPNum",
        "WinWnd/BigYellowBar/ExpPanel/EXP", "WinWnd/BigYellowBar/Silver", "WinWnd/BigYellowBar/ExpPanel/EXPProgress",
        "WinWnd/BtnReplay", "WinWnd/BtnNextStage", "WinWnd/HeroBkg/ResultHeroGrid", "WinWnd/AwardBkg/AwardGrid",
        "LoseWnd", "LoseWnd/LoseWord", "LoseWnd/BtnBack2Map",
    };
    for (const char* path : paths) {
        EXPECT_NE(nullptr, B<BWUIWidget>(path)) << path;
    }
    // The cells' parts, with a star widget for every star hero_star.xml knows (and star 0).
    const std::string stars = commontest::ReadResource("config/hero_star.xml");
    // The highest star in the real table decides how many star widgets a cell must have, so adding
    // a star there without a widget in the layout fails here.
    unsigned top = 0;
    for (size_t at = stars.find("star=\""); at != std::string::npos; at = stars.find("star=\"", at + 1)) {
        // Skips the six characters of star=" and lets stoul stop at the closing quote.
        top = std::max(top, static_cast<unsigned>(std::stoul(stars.substr(at + 6))));
    }
    std::vector<std::string> heroParts = { "HpCell", "MpCell", "BtnPlayBigSkill", "FullMpBox", "HeroAvatar",
                                           "HeroStarBkg", "ClassLevelPanel", "AvatarPanel" };
    for (unsigned k = 0; k <= top; ++k) {
        heroParts.push_back("Star" + std::to_string(k));
    }
    struct Grid
    {
        const char* path;
        std::vector<std::string> parts;
    };
    const Grid grids[] = {
        { "BattleInfoWnd/HeroBkg/HeroGrid", heroParts },
        { "WinWnd/HeroBkg/ResultHeroGrid", { "CellPanel", "ExpCell", "Exp", "HeroAvatar", "Star0", "ClassLevelPanel" } },
        { "WinWnd/AwardBkg/AwardGrid", { "CellPanel", "Obj_Img", "PackageCell_Bkg", "Num", "Cell_Frame" } },
    };
    for (const Grid& g : grids) {
        auto* grid = B<BWUIGridView>(g.path);
        ASSERT_NE(nullptr, grid) << g.path;
        // The template is checked instead of a live cell, because no battle has started and the
        // grids need not hold cells yet.
        ASSERT_NE(nullptr, grid->GetTemplateCell()) << g.path;
        for (const std::string& part : g.parts) {
            EXPECT_NE(nullptr, grid->GetTemplateCell()->FindWidgetByName(part.c_str())) << g.path << " " << part;
        }
    }
}

TEST_F(BattleScreenTest, TheClockShowsMinutesAndSecondsAndTheTimeBarIsClampedOnTheSurface)
{
    BattleController* battle = Start();
    ASSERT_NE(nullptr, battle);
    auto* time = B<BWUIRichLabel>("BattleInfoWnd/TimeLeft/Time");
    ASSERT_NE(nullptr, time);
    struct Case
    {
        unsigned seconds;
        const char* text;
        bool barShown;
    };
    // The wave's first clock step counts at once; then the clock runs out; a reset brings 90 back.
    const Case cases[] = { { 89, "01:29", true }, { 0, "00:00", false }, { 90, "01:30", true } };
    // One of the 90 seconds is gone at the first check, so the bar stands at about 98.9 percent.
    const float full = 100.0f * 89 / 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.seconds == 0) {
            // A hundred steps of one second are more than the 89 left, so this also checks that
            // the clock stops at 0 and doesn't wrap below it.
            for (int i = 0; i < 100; ++i) {
                Layer()->TickClock(1.0f);
            }
        } else if (c.seconds == 90) {
            Layer()->Reset();
        }
        ASSERT_EQ(c.seconds, Layer()->GetRemainingSeconds());
        Frame(0.01f);
        EXPECT_EQ(c.text, time->GetText());
        const float percent = c.seconds == 89 ? full : c.barShown ? 100.0f : 0.0f;
        EXPECT_FLOAT_EQ(percent, B<BWUIProgressView>("BattleInfoWnd/TimeLeft/TimeLeftProgress")->GetPercentage());
        Draw();
        // The bar's middle and, when full, its right end.
        EXPECT_EQ(c.barShown ? 90 : 0, Pixel(480, 583)[0]);
        // At 98.9 percent the fill ends just short of the full width, so the right end is only
        // checked when the bar is full or empty.
        if (c.seconds != 89) {
            EXPECT_EQ(c.barShown ? 90 : 0, Pixel(596, 583)[0]);
        }
    }
}

TEST_F(BattleScreenTest, CellsFollowLifeAndManaAndADeadHeroGreysAtTheNextRefresh)
{
    BattleController* battle = Start();
    ASSERT_NE(nullptr, battle);
    ASSERT_EQ(5u, battle->GetDisplayedHeroes().size());
    EXPECT_EQ(1, battle->GetPlayerCamp());
    // The layer holds the enemy as well, while the screen shows cells only for the five heroes of
    // the player's camp.
    EXPECT_EQ(6u, Layer()->GetHeroes().size());
    EXPECT_FALSE(Layer()->IsStopped());
    // Five cells of a fifth of the grid each.
    EXPECT_FLOAT_EQ(192.0f, B<BWUIGridView>("BattleInfoWnd/HeroBkg/HeroGrid")->GetHorizontalGridSize().width);
    // The avatars' pictures load; the refresh runs every 0.01 s.
    for (int i = 0; i < 5; ++i) {
        Frame(0.01f);
    }
    Draw();
    // Cells are 192 wide, so x = 240 lies 48 into the second cell, on the avatar of hero 2.
    const auto before = Pixel(192 + 48, 72);
    EXPECT_EQ(200, before[0]);
    EXPECT_EQ(40, before[1]);
    // The fighters have 100 life and 100 mana at most, so these values read directly as
    // percentages.
    Hero(1)->SetLife(50);
    Hero(1)->SetMana(25);
    Hero(2)->SetLife(0);
    Frame(0.01f);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(50.0f, dynamic_cast<BWUIProgressView*>(CellPart(0, "HpCell"))->GetPercentage());
    EXPECT_FLOAT_EQ(25.0f, dynamic_cast<BWUIProgressView*>(CellPart(0, "MpCell"))->GetPercentage());
    EXPECT_FLOAT_EQ(0.0f, dynamic_cast<BWUIProgressView*>(CellPart(1, "HpCell"))->GetPercentage());
    Draw();
    const auto grey = Pixel(192 + 48, 72);
    // Three equal channels mean grey, and the check for more than 0 rules out a picture that has
    // vanished or turned black.
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    EXPECT_GT(grey[0], 0);
    // The living keep their colours.
    EXPECT_EQ(before, Pixel(48, 72));
}

TEST_F(BattleScreenTest, FullManaShowsTheParticlesATapFiresOnlyWithAnEnemyInRangeAndNeverUnderAutoFight)
{
    BattleController* battle = Start();
    ASSERT_NE(nullptr, battle);
    // Each cell carries two particle systems from the start, hidden until its hero's mana is full.
    ASSERT_EQ(2u, Particles(2).size());
    for (auto* p : Particles(2)) {
        EXPECT_FALSE(p->isVisible());
    }
    Hero(3)->SetMana(100);
    battle->ShowFullMp(3, 1);
    for (auto* p : Particles(2)) {
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(p->isActive());
    }
    // The enemy stands 800 away, the range is 150: nothing fires, the marks stay.
    TapWidget(CellPart(2, "BtnPlayBigSkill"));
    Frame(0);
    EXPECT_NE(5, Hero(3)->GetState());
    for (auto* p : Particles(2)) {
        EXPECT_TRUE(p->isVisible());
    }
    // Under auto fight a tap does nothing, even with the enemy in range.
    Hero(90)->GetView()->setPosition(ember::EMCoord(200, 300));
    B<BWUIToggleButton>("BattleInfoWnd/BtnAutoFight")->SetPressedSilent(true, true);
    TapWidget(CellPart(2, "BtnPlayBigSkill"));
    EXPECT_NE(5, Hero(3)->GetState());
    B<BWUIToggleButton>("BattleInfoWnd/BtnAutoFight")->SetPressedSilent(false, true);
    // The first tap with every condition met: full mana, an enemy in range, auto fight off and a
    // running wave. The cast sets state 5 and the pose, leaves 10 mana and hides the particles.
    TapWidget(CellPart(2, "BtnPlayBigSkill"));
    EXPECT_EQ(5, Hero(3)->GetState());
    EXPECT_TRUE(Hero(3)->IsBigSkillPose());
    EXPECT_EQ(10u, Hero(3)->GetMana());
    for (auto* p : Particles(2)) {
        EXPECT_FALSE(p->isVisible());
    }
    // In its pose it does not fire again (a cast would set the mana to 10).
    Hero(3)->SetMana(100);
    TapWidget(CellPart(2, "BtnPlayBigSkill"));
    EXPECT_EQ(100u, Hero(3)->GetMana());
    // Between waves nothing fires either.
    Layer()->StopWave();
    // The pose and state are cleared and the mana is still 100, so the stopped wave is the one
    // thing left that can refuse the tap.
    Hero(3)->SetBigSkillPose(false);
    Hero(3)->SetState(0);
    TapWidget(CellPart(2, "BtnPlayBigSkill"));
    EXPECT_EQ(0, Hero(3)->GetState());
    EXPECT_EQ(100u, Hero(3)->GetMana());
}

TEST_F(BattleScreenTest, AnArenaBattleOpensLockedOnAutoFightAndADungeonOneFollowsTheProfile)
{
    profile->autoFight = true;
    struct Case
    {
        unsigned type;
        bool selected;
        bool locked;
        bool replayShown;
    };
    // The cases run in this order on one profile that begins with auto fight on. The arena type 4
    // opens selected and locked and offers no replay; of the three, only type 1 shows the replay
    // button.
    const Case cases[] = { { 4, true, true, false }, { 1, true, false, true }, { 101, false, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        BattleHeroManager::GetInstance()->SetBattleType(c.type);
        BattleController* battle = OpenBattle();
        ASSERT_NE(nullptr, battle);
        auto* toggle = B<BWUIToggleButton>("BattleInfoWnd/BtnAutoFight");
        EXPECT_EQ(c.selected, battle->IsAutoFight());
        EXPECT_EQ(c.locked, B<BWUIWidget>("BattleInfoWnd/BtnAutoFightLock")->IsVisible());
        EXPECT_EQ(c.replayShown, B<BWUIWidget>("WinWnd/BtnReplay")->IsVisible());
        TapWidget(toggle);
        Frame(0);
        // A locked switch stays on after the tap. The others flip: type 1 goes from on to off,
        // type 101 from off to on.
        EXPECT_EQ(c.locked ? true : !c.selected, battle->IsAutoFight());
        // The screen is closed and settled so that the next case opens it anew under its own
        // battle type.
        ASSERT_TRUE(GameControllerManager::GetInstance()->CloseController("BattleWnd"));
        Settle();
    }
}

TEST_F(BattleScreenTest, GuideStepSeventeenPointsAtTheFirstHeroWhoseManaFilled)
{
    Put("newbieguide_cfg.xml", commontest::ReadResource("config/newbieguide_cfg.xml"));
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->LoadSync());
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // The guide is put on step 17 before Start, because the screen already hides buttons for it
    // while opening.
    guide->SetGuideId(0);
    guide->SetStepId(17);
    guide->SetGuideActive(1);
    BattleController* battle = Start();
    ASSERT_NE(nullptr, battle);
    // Start leaves the layer paused. It has to run here, or the check that the guide stops the
    // tick would prove nothing.
    Layer()->SetPaused(false);
    ASSERT_TRUE(Scheduled(schedule_selector(BattleLayer::Tick)));
    // The opening guide hides the switch and the pause.
    EXPECT_FALSE(B<BWUIWidget>("BattleInfoWnd/BtnAutoFight")->IsVisible());
    EXPECT_FALSE(B<BWUIWidget>("BattleInfoWnd/BtnPause")->IsVisible());
    NewbieGuideStep* step = GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->GetGuideStep(0, 17);
    ASSERT_NE(nullptr, step);
    // Hero 4 sits in cell 3, so the screen writes 3 into the guide step's control index, stops the
    // layer's tick and has the guide show its dialog.
    battle->ShowFullMp(4, 1);
    EXPECT_EQ(3, step->ControlIndex);
    EXPECT_EQ(4u, battle->GetFirstFullMpHero());
    EXPECT_FALSE(Scheduled(schedule_selector(BattleLayer::Tick)));
    ASSERT_FALSE(guide->GetShownDialogs().empty());
    EXPECT_EQ(7u, guide->GetShownDialogs().back().id);
    // The first hero is remembered: another hero filling up, or hero 4 losing its mark, must not
    // move the guide's pointer.
    battle->ShowFullMp(2, 1);
    battle->ShowFullMp(4, 0);
    battle->ShowFullMp(1, 1);
    EXPECT_EQ(3, step->ControlIndex);
    EXPECT_EQ(4u, battle->GetFirstFullMpHero());
}

TEST_F(BattleScreenTest, AThreeStarWinPopsTheStarsThenTheResultCellsThenTheAwards)
{
    PutLevels("<l level=\"1\" exp=\"100\" hero_exp=\"100\"/><l level=\"2\" exp=\"200\" hero_exp=\"200\"/>"
              "<l level=\"3\" exp=\"300\" hero_exp=\"300\"/><l level=\"4\" exp=\"400\" hero_exp=\"400\"/>");
    Put("obj.xml", "<r><o obj_id=\"500\" name=\"Potion\" type=\"1\" color=\"2\" tex=\"potion.png\"/>"
                   "<o obj_id=\"501\" name=\"Soul\" type=\"3\" color=\"9\" tex=\"soul.png\"/></r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<GoodsConfig>()->LoadSync());
    AddImage("potion.png", 10, 200, 10);
    AddImage("soul.png", 10, 10, 200);
    BattleInfoData* info = DynamicData::GetInstance()->GetData<BattleInfoData>();
    info->SetPlayerLevelBefore(1);
    info->SetPlayerExpBefore(50);
    // A loss is allowed: the player's label shows the bare number, while a hero's line adds EXP
    // and a plus sign for gains.
    info->SetPlayerExpGained(-5);
    info->SetSilverGained(120);
    // Hero 1 went from level 1 to its current 3; hero 2 lost 5 at its level.
    info->SetHeroLevelBefore(1, 1);
    info->SetHeroExpGained(1, 500);
    info->SetHeroLevelBefore(2, 3);
    info->SetHeroExpGained(2, -5);
    BattleController* battle = Start();
    ASSERT_NE(nullptr, battle);
    // The third argument is the goods id and the last the amount, so the first cell shows 3
    // potions.
    battle->AddAwardEntry(1, 0, 500, 0, 0, 3);
    battle->AddAwardEntry(2, 0, 501, 0, 0, 1);
    battle->SetStars(3);
    Post("on_battle_win");
    Frame(0);
    EXPECT_TRUE(B<BWUIWidget>("WinWnd")->IsVisible());
    EXPECT_FALSE(B<BWUIWidget>("BattleInfoWnd")->IsVisible());
    EXPECT_EQ("-5", B<BWUIRichLabel>("WinWnd/BigYellowBar/ExpPanel/EXPNum")->GetText());
    EXPECT_EQ("120", B<BWUIRichLabel>("WinWnd/BigYellowBar/Silver")->GetText());
    BWUIImageView* stars[] = { B<BWUIImageView>("WinWnd/Star_1"), B<BWUIImageView>("WinWnd/Star_2"),
                               B<BWUIImageView>("WinWnd/Star_3") };
    // The pops' first step (scale 0 at once) starts their clocks.
    Frame(0);
    // A value of -1 means not seen yet, so each time is written once, at the first frame where the
    // widget appears.
    float shownAt[3] = { -1, -1, -1 };
    float resultAt = -1;
    float awardAt = -1;
    auto* resultGrid = B<BWUIGridView>("WinWnd/HeroBkg/ResultHeroGrid");
    auto* awardGrid = B<BWUIGridView>("WinWnd/AwardBkg/AwardGrid");
    // Eighty frames of 0.05 s cover 4 s. The awards are due at about 1.8 + 0.8 + 0.4 + 0.5 = 3.5
    // s, so the whole sequence fits.
    for (int frame = 1; frame <= 80; ++frame) {
        Frame(0.05f);
        const float t = frame * 0.05f;
        for (int i = 0; i < 3; ++i) {
            if (shownAt[i] < 0 && stars[i]->getScale() > 0.0f) {
                shownAt[i] = t;
            }
        }
        // Looked up again on every frame, because the grid gets its cells only after the stars
        // have popped.
        BWUIWidget* firstResult = resultGrid->CellAtIndex(0);
        BWUIWidget* panel = firstResult ? firstResult->FindWidgetByName("CellPanel") : nullptr;
        if (resultAt < 0 && panel && panel->IsVisible()) {
            resultAt = t;
        }
        BWUIWidget* firstAward = awardGrid->CellAtIndex(0);
        BWUIWidget* awardPanel = firstAward ? firstAward->FindWidgetByName("CellPanel") : nullptr;
        if (awardAt < 0 && awardPanel && awardPanel->IsVisible()) {
            awardAt = t;
        }
    }
    // The stars start 0.2 s apart. Times are seen in frames of 0.05 s, so the tolerance allows one
    // frame plus rounding.
    EXPECT_NEAR(0.5f, shownAt[0], 0.06f);
    EXPECT_NEAR(0.7f, shownAt[1], 0.06f);
    EXPECT_NEAR(0.9f, shownAt[2], 0.06f);
    // The last star's pop ends at 1.3 s; the first result cell pops 0.5 s later.
    EXPECT_NEAR(1.8f, resultAt, 0.11f);
    // The awards follow once the last of the five has popped (0.8 s and a 0.4 s pop later).
    EXPECT_NEAR(resultAt + 0.8f + 0.4f + 0.5f, awardAt, 0.2f);
    // Experience labels and bars: hero 1 starts from hero_exp(1) + 40 - 500 = -360 below level 3.
    ASSERT_EQ(5u, battle->GetResultAnimators().size());
    EXPECT_EQ("EXP+500", resultGrid->CellAtIndex(0)->FindWidgetByName("Exp") ?
                             dynamic_cast<BWUIRichLabel*>(resultGrid->CellAtIndex(0)->FindWidgetByName("Exp"))->GetText() : "");
    EXPECT_EQ("EXP-5", dynamic_cast<BWUIRichLabel*>(resultGrid->CellAtIndex(1)->FindWidgetByName("Exp"))->GetText());
    // Awards: a type-3 goods shows neither background nor frame; the others their quality frame.
    BWUIWidget* potion = awardGrid->CellAtIndex(0);
    BWUIWidget* soul = awardGrid->CellAtIndex(1);
    ASSERT_NE(nullptr, potion);
    ASSERT_NE(nullptr, soul);
    EXPECT_TRUE(potion->FindWidgetByName("PackageCell_Bkg")->IsVisible());
    EXPECT_TRUE(potion->FindWidgetByName("Cell_Frame")->IsVisible());
    EXPECT_FALSE(soul->FindWidgetByName("PackageCell_Bkg")->IsVisible());
    EXPECT_FALSE(soul->FindWidgetByName("Cell_Frame")->IsVisible());
    EXPECT_EQ("3", dynamic_cast<BWUIRichLabel*>(potion->FindWidgetByName("Num"))->GetText());
}

TEST_F(BattleScreenTest, AReplaysResultCellsAreTheStartsOwnHeroesWithWhatTheResultPaidThem)
{
    PutLevels("<l level=\"1\" exp=\"100\" hero_exp=\"100\"/><l level=\"2\" exp=\"200\" hero_exp=\"200\"/>"
              "<l level=\"3\" exp=\"300\" hero_exp=\"300\"/><l level=\"4\" exp=\"400\" hero_exp=\"400\"/>");
    BattleController* battle = Start();
    ASSERT_NE(nullptr, battle);
    // The scripted fight shows the report's two fighters, which the player does not own; the start
    // listed the player's five, and the result paid those.
    std::vector<BattleReportHero> shown(2);
    for (size_t i = 0; i < shown.size(); ++i) {
        // Ids 1000 and 1001 lie outside the player's 1 to 5, so result cells built from the shown
        // fighters would be noticed.
        shown[i].dbId = i + 1000;
        shown[i].cfgId = 1;
        shown[i].camp = 1;
    }
    DynamicData::GetInstance()->GetData<ReportBattleInfoData>()->SetHeroes(shown);
    BattleHeroManager::GetInstance()->SetReplay(true);
    // With replay on, the cells are filled from the report, so two heroes are shown although the
    // battle data still lists five own ones.
    battle->RefreshHeroCells(0);
    ASSERT_EQ(2u, battle->GetDisplayedHeroes().size());
    BattleInfoData* info = DynamicData::GetInstance()->GetData<BattleInfoData>();
    info->SetPlayerLevelBefore(1);
    for (uint64_t id = 1; id <= 5; ++id) {
        info->SetHeroLevelBefore(id, 3);
        // A different amount for each hero, 10 to 50, so a cell paired with the wrong hero fails
        // its label check.
        info->SetHeroExpGained(id, int32_t(10 * id));
    }
    battle->SetStars(3);
    Post("on_battle_win");
    // Three seconds in total, well past the 1.8 s at which the first result cell appears.
    for (int i = 0; i < 60; ++i) {
        Frame(0.05f);
    }
    ASSERT_EQ(5u, battle->GetResultHeroes().size());
    auto* grid = B<BWUIGridView>("WinWnd/HeroBkg/ResultHeroGrid");
    for (int i = 0; i < 5; ++i) {
        BWUIWidget* cell = grid->CellAtIndex(i);
        auto* exp = cell ? dynamic_cast<BWUIRichLabel*>(cell->FindWidgetByName("Exp")) : nullptr;
        ASSERT_NE(nullptr, exp) << i;
        EXPECT_EQ("EXP+" + std::to_string(10 * (i + 1)), exp->GetText()) << i;
    }
    // No sixth cell: neither the enemy nor the report's fighters are added to the five.
    EXPECT_EQ(nullptr, grid->CellAtIndex(5));
    BattleHeroManager::GetInstance()->SetReplay(false);
}

TEST_F(BattleScreenTest, AWinThatPaysNoExperienceOrSilverShowsNoRowForThem)
{
    PutLevels("<l level=\"1\" exp=\"100\" hero_exp=\"100\"/><l level=\"2\" exp=\"200\" hero_exp=\"200\"/>");
    struct Case
    {
        int32_t exp;
        int32_t silver;
        bool heroPaid;
    };
    // An arena or expedition win (nothing of either), a trial's (both), and silver alone.
    const Case cases[] = { { 0, 0, false }, { 30, 100, true }, { 0, 40, false } };
    // One screen serves all three wins, so each case also checks that rows hidden or shown by the
    // previous one are set anew.
    BattleController* battle = Start();
    ASSERT_NE(nullptr, battle);
    for (const Case& c : cases) {
        BattleInfoData* info = DynamicData::GetInstance()->GetData<BattleInfoData>();
        // Drops the previous case's payments; without it, hero 1's experience from the second case
        // would still be there in the third.
        info->ClearResult();
        info->SetPlayerLevelBefore(1);
        info->SetPlayerExpGained(c.exp);
        info->SetSilverGained(c.silver);
        if (c.heroPaid) {
            info->SetHeroLevelBefore(1, 1);
            info->SetHeroExpGained(1, 20);
        }
        battle->SetStars(3);
        Post("on_battle_win");
        for (int i = 0; i < 60; ++i) {
            Frame(0.05f);
        }
        const std::string at = std::to_string(c.exp) + "/" + std::to_string(c.silver);
        // The yellow bar is shown when either amount is paid, and inside it the experience panel
        // and the silver each follow their own amount. For 0/40 the bar and silver show, the panel
        // doesn't.
        EXPECT_EQ(c.exp != 0 || c.silver != 0, B<BWUIWidget>("WinWnd/BigYellowBar")->IsVisible()) << at;
        EXPECT_EQ(c.exp != 0, B<BWUIWidget>("WinWnd/BigYellowBar/ExpPanel")->IsVisible()) << at;
        EXPECT_EQ(c.silver != 0, B<BWUIWidget>("WinWnd/BigYellowBar/Silver")->IsVisible()) << at;
        EXPECT_EQ(c.silver != 0, B<BWUIWidget>("WinWnd/BigYellowBar/SilverIcon")->IsVisible()) << at;
        // Hero 1 shows its line only when the result paid it; hero 2 never was.
        BWUIWidget* first = B<BWUIGridView>("WinWnd/HeroBkg/ResultHeroGrid")->CellAtIndex(0);
        BWUIWidget* second = B<BWUIGridView>("WinWnd/HeroBkg/ResultHeroGrid")->CellAtIndex(1);
        ASSERT_NE(nullptr, first) << at;
        ASSERT_NE(nullptr, second) << at;
        EXPECT_EQ(c.heroPaid, first->FindWidgetByName("Exp")->IsVisible()) << at;
        EXPECT_EQ(c.heroPaid, first->FindWidgetByName("ExpCell")->IsVisible()) << at;
        EXPECT_FALSE(second->FindWidgetByName("Exp")->IsVisible()) << at;
    }
}

TEST_F(BattleScreenTest, NoStarsNeverReloadTheResultCells)
{
    PutLevels("<l level=\"1\" exp=\"100\" hero_exp=\"100\"/>");
    BattleController* battle = Start();
    ASSERT_NE(nullptr, battle);
    // The result cells wait for the last star's pop to end. Without stars there is no such end, so
    // they are never loaded.
    battle->SetStars(0);
    Post("on_battle_win");
    // The same three seconds would bring the cells up after a three-star win, so an empty grid
    // here isn't just a matter of waiting too little.
    for (int i = 0; i < 60; ++i) {
        Frame(0.05f);
    }
    EXPECT_TRUE(battle->GetResultAnimators().empty());
    EXPECT_EQ(nullptr, B<BWUIGridView>("WinWnd/HeroBkg/ResultHeroGrid")->CellAtIndex(0));
}

TEST_F(BattleScreenTest, EachLeavingButtonNamesItsReturnScreenAndLeavesTheBattleMap)
{
    PutLevels("<l level=\"1\" exp=\"100\" hero_exp=\"100\"/>");
    BattleController* battle = Start();
    ASSERT_NE(nullptr, battle);
    struct Case
    {
        const char* button;
        unsigned type;
        int code;
        bool replayNode;
        bool reopenNode;
    };
    // Columns: button, battle type, return window code, and the flags for replaying the node and
    // reopening its window. Both flags stay off for every type but 1, and there the next-stage
    // button sets only the first. Types 101 and 102 share code 54, and 201 to 203 share 55.
    const Case cases[] = {
        { "PauseWnd/BtnBack2Map", 1, 17, true, true },  { "PauseWnd/BtnBack2Map", 4, 32, false, false },
        { "PauseWnd/BtnBack2Map", 101, 54, false, false }, { "PauseWnd/BtnBack2Map", 202, 55, false, false },
        { "PauseWnd/BtnBack2Map", 3, 69, false, false }, { "LoseWnd/BtnBack2Map", 1, 17, true, true },
        { "LoseWnd/BtnBack2Map", 3, 69, false, false }, { "LoseWnd/BtnBack2Map", 102, 54, false, false },
        { "LoseWnd/BtnBack2Map", 203, 55, false, false }, { "WinWnd/BtnReplay", 1, 17, true, true },
        { "WinWnd/BtnNextStage", 1, 17, true, false }, { "WinWnd/BtnNextStage", 4, 32, false, false },
        { "WinWnd/BtnNextStage", 201, 55, false, false },
    };
    // Counts across all cases, so each button must add exactly one 8013 to those already received.
    size_t leaves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.type));
        BattleHeroManager* manager = BattleHeroManager::GetInstance();
        manager->SetBattleType(c.type);
        // The manager outlives the case, so its results are cleared first; otherwise a button that
        // sets nothing would pass on the values of the one before.
        manager->SetReturnWindow(0);
        manager->SetReplayCopyNode(false);
        manager->SetReplayCopyNodeWndOpen(false);
        manager->SetBattleRunning(true);
        const std::string button = c.button;
        // True only when the name starts with the panel, as rfind may match at position 0 alone.
        if (button.rfind("PauseWnd", 0) == 0) {
            // The previous case's leaving reset the layer and unscheduled its steps, so the battle
            // is started again to give the pause button a running tick to stop.
            Layer()->SetWave(0);
            Layer()->StartBattle();
            ASSERT_TRUE(Scheduled(schedule_selector(BattleLayer::Tick)));
            TapWidget(B<BWUIWidget>("BattleInfoWnd/BtnPause"));
            EXPECT_FALSE(Scheduled(schedule_selector(BattleLayer::Tick)));
        } else if (button.rfind("LoseWnd", 0) == 0) {
            Post("on_battle_lose");
        } else {
            Post("on_battle_win");
        }
        // Delivers the posted win or lose so that its panel is up before the button is tapped. The
        // frame after the tap lets the leaving take effect.
        Frame(0);
        TapWidget(B<BWUIWidget>(c.button));
        Frame(0);
        EXPECT_EQ(c.code, manager->GetReturnWindow());
        EXPECT_EQ(c.replayNode, manager->IsReplayCopyNode());
        EXPECT_EQ(c.reopenNode, manager->IsReplayCopyNodeWndOpen());
        ++leaves;
        EXPECT_EQ(leaves, Sent(8013, leaves).size());
        // Leaving reset the layer: no fighters, nothing scheduled.
        EXPECT_TRUE(Layer()->GetHeroes().empty());
        EXPECT_TRUE(Layer()->IsStopped());
        // The panels go back to the fight for the next case.
        for (const char* panel : { "PauseWnd", "LoseWnd", "WinWnd" }) {
            // The screen stays open through all the cases, so the panels are put back by hand; a
            // panel left up could cover the pause button of the next case.
            B<BWUIWidget>(panel)->SetVisible(false);
        }
        B<BWUIWidget>("BattleInfoWnd")->SetVisible(true);
    }
    // The auto-fight state went into the profile for the dungeon.
    EXPECT_FALSE(profile->autoFight);
}

} // namespace
