// The hero roster through taps: the soul stones' line and bar at and below the need, the recruit
// box and its request, the recruit reply opening the reveal with or without the roster reloading,
// the titled empty locked section, the equipment place states, and owned and unowned avatars read
// back from the surface.
#include <gtest/gtest.h>

#include "BWUIProgressView.h"
#include "CharacterMessageProcesser.h"
#include "EquipConfig.h"
#include "HeroListController.h"
#include "HeroScreensFixture.h"
#include "MessageBoxController.h"
#include "ShowHeroController.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIWidget;

namespace {

// Packs each pair of byte width and value in order, lowest byte first, with no padding between
// fields. For example { 4, 7012 } gives 64 1B 00 00, since 7012 is 0x1B64. Value bytes above the
// width are dropped, and a width must not exceed 8 because a 64-bit value cannot be shifted
// further.
std::vector<uint8_t> Le(std::initializer_list<std::pair<int, uint64_t>> fields)
{
    std::vector<uint8_t> out;
    for (const auto& f : fields) {
        for (int i = 0; i < f.first; ++i) {
            out.push_back(uint8_t(f.second >> (8 * i)));
        }
    }
    return out;
}

// 101 owned (front); 102 recruitable at one star for 10 stones (item 9102); 301 recruitable at two
// stars, measured against 20 stones (item 9301); 201 locked.
class HeroListTest : public herotest::HeroScreensFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base SetUp returns only from that function, so the failure
        // is checked here before anything is built on the fixture.
        HeroScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutHeroes({ { 101, 1, 1, 1, 0, 0 }, { 102, 2, 2, 1, 1, 1203 }, { 201, 2, 3, 1, 1, 0 }, { 301, 3, 3, 1, 2, 0 } });
        PutTexts({ { HeroListController::kStonesReadyText, "Ready" }, { HeroListController::kRecruitText, "Recruit for %u?" },
                   { 20000100, "x" } });
        StandIns({ "HeroStoneCopyWnd", "HeroDetailWnd", "LotteryWnd" });
        PutGoods("<o obj_id=\"9102\" name=\"Stone\" tex=\"icon_9102.png\" color=\"1\" type=\"5\" max=\"999\"/>"
                 "<o obj_id=\"9301\" name=\"Stone\" tex=\"icon_9301.png\" color=\"1\" type=\"5\" max=\"999\"/>");
        // Hero 101 gets database id 1101. Owned cards and the detail window are identified by this
        // id, while cards of heroes not owned are found by config id.
        Own(1101, 101, 500, 1);
    }

    HeroListController* Open()
    {
        // The pointer is kept in the member so that Card, AmountText and Bar read the roster
        // opened last. It may be null, so callers assert on the result before touching the grid.
        roster = OpenScreen<HeroListController>("HeroList", nullptr, 0);
        if (roster) {
            Frame(0.01f); // the delayed reload
        }
        return roster;
    }
    BWUIWidget* Card(int index) { return Cell(roster->GetGrid(), index); }
    // The visible card of a hero not owned, by its config id.
    BWUIWidget* CardOf(unsigned int heroId)
    {
        // The bound of 32 is well above the four heroes configured here, and an index without a
        // button or bundle is passed over. An owned hero gives null, which the recruit test uses
        // to show that 102 has left the cards of heroes not owned.
        for (int i = 0; i < 32; ++i) {
            BWUIWidget* button = Child<BWUIWidget>(Card(i), "BtnHero");
            auto* user = button ? dynamic_cast<BWBundle*>(button->GetUserObject()) : nullptr;
            if (user && user->GetUInt32("hero_config_id") == heroId) {
                return Card(i);
            }
        }
        return nullptr;
    }
    // The assertion ends only this helper, so a test goes on after a missing button with the
    // failure recorded. The frame of zero length runs the screen once after the tap without moving
    // time on.
    void TapCard(int index)
    {
        BWUIWidget* button = Child<BWUIWidget>(Card(index), "BtnHero");
        ASSERT_NE(button, nullptr) << index;
        TapWidget(button);
        Frame(0);
    }
    std::string AmountText(int index)
    {
        auto* label = Child<ember::brightwork::BWUIRichLabel>(Card(index), "StornAmount");
        // The marker matches no expected text, so a missing label shows up as a failed comparison
        // and not as a null access.
        return label ? label->GetText() : "<none>";
    }
    float Bar(int index)
    {
        auto* bar = Child<ember::brightwork::BWUIProgressView>(Card(index), "ProgressBar");
        // -1 lies outside the 0 to 100 range of the bar, so a missing bar cannot pass for an empty
        // one.
        return bar ? bar->GetPercentage() : -1.0f;
    }

    // Reassigned by each Open. The tests that close the roster inside a loop open it again before
    // reading this.
    HeroListController* roster = nullptr;
};

TEST_F(HeroListTest, TheStoneLineAndBarMeasureTheStonesAgainstEveryStarUpToTheStartingOne)
{
    struct Case
    {
        unsigned int have;
        const char* text;
        float bar;
        bool opensStoneCopy;
    };
    // The bar is the held share of the 20 stones: 19 gives 19 * 100 / 20 = 95 and 10 gives 50. At
    // exactly 20 the count gives way to the ready text, and a tap leads to the recruit box, not to
    // the stone window.
    const Case cases[] = { { 19, "19 / 20", 95.0f, true }, { 10, "10 / 20", 50.0f, true }, { 20, "Ready", 100.0f, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.have);
        // The count is set before the roster opens so that the cards are built from it. The record
        // of opened windows is emptied as well, or the entry from the pass before would satisfy
        // the wait below at once.
        Stones(9301, c.have);
        maintest::Opened().clear();
        ASSERT_NE(Open(), nullptr);
        // Recruitable first (301 reaches its one-star record), then the owned hero.
        ASSERT_EQ(roster->GetCellCount(roster->GetGrid(), 0), 2);
        EXPECT_EQ(AmountText(0), c.text);
        EXPECT_FLOAT_EQ(Bar(0), c.bar);
        TapCard(0);
        if (c.opensStoneCopy) {
            // The window does not have to be open by the time the tap returns, so its bundle is
            // read only after the record shows it.
            ASSERT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
            EXPECT_EQ(maintest::Opened(), (std::vector<std::string>{ "HeroStoneCopyWnd" }));
            BWBundle* bundle = GameControllerManager::GetInstance()->GetController("HeroStoneCopyWnd")->GetBundle();
            ASSERT_NE(bundle, nullptr);
            EXPECT_EQ(bundle->GetUInt32("sel_hero_cfg_id"), 301u);
            GameControllerManager::GetInstance()->CloseController("HeroStoneCopyWnd");
        } else {
            ASSERT_TRUE(PumpOpen(Boxes()));
            EXPECT_EQ(Boxes()->GetBoxes().back().text, "Recruit for 200?");
            // BtnN turns the offer down. BtnY is the button that sends the request, as
            // RecruitThroughTheBox shows.
            TapWidget(Find("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnN"));
        }
        // The roster is closed and unused controllers are removed between passes, so that the next
        // Open starts from the new stone count and not from the previous screen.
        Settle();
        GameControllerManager::GetInstance()->CloseController("HeroListWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

class HeroRecruitTest : public HeroListTest
{
protected:
    // 7012: result, silver, no items, the new hero 102, its skills (count given), no runes.
    std::vector<uint8_t> Recruited(uint32_t skills)
    {
        // The head is five 4-byte fields, 20 bytes, and its last field announces the one hero
        // record that follows.
        std::vector<uint8_t> body = Le({ { 4, 7012 }, { 4, 10000 }, { 4, 900 }, { 4, 0 }, { 4, 1 } });
        // One hero record takes 48 bytes: database id 1102, config id 102, another 8-byte field,
        // then seven 4-byte fields.
        const std::vector<uint8_t> hero = Le({ { 8, 1102 }, { 4, 102 }, { 8, 1 }, { 4, 1 }, { 4, 1 }, { 4, 1 }, { 4, 0 },
                                               { 4, 300 }, { 4, 0 }, { 4, 0 } });
        body.insert(body.end(), hero.begin(), hero.end());
        const std::vector<uint8_t> count = Le({ { 4, skills } });
        body.insert(body.end(), count.begin(), count.end());
        for (uint32_t i = 0; i < skills; ++i) {
            // Each skill record takes 32 bytes. Its first field differs per skill, and the third
            // carries 1102, the database id of the new hero.
            const std::vector<uint8_t> skill = Le({ { 8, 5000 + i }, { 8, 1 }, { 8, 1102 }, { 4, 1003 }, { 4, 1 } });
            body.insert(body.end(), skill.begin(), skill.end());
        }
        // The rune count is written only after skills. Recruited(0) therefore ends at the skill
        // count with 20 + 48 + 4 = 72 bytes, while Recruited(1) adds 32 + 4 and has 108. The two
        // reply tests differ in just this.
        if (skills) {
            const std::vector<uint8_t> runes = Le({ { 4, 0 } });
            body.insert(body.end(), runes.begin(), runes.end());
        }
        return body;
    }
    // Takes the recruit up to the point where the reply is due; the test then plays the reply
    // itself. Ten stones are exactly what hero 102 needs at one star. A failed assertion here
    // returns only from this helper, not from the calling test.
    void RecruitThroughTheBox()
    {
        Stones(9102, 10);
        ASSERT_NE(Open(), nullptr);
        // 102 is the first recruitable hero.
        TapCard(0);
        ASSERT_TRUE(PumpOpen(Boxes()));
        EXPECT_EQ(Boxes()->GetBoxes().back().text, "Recruit for 100?");
        TapWidget(Find("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY"));
        Frame(0);
        const auto frames = Sent(CharacterMessageProcesser::kHeroRequestType);
        // One confirmation must send exactly one request, whose 8-byte body is 7011 followed by
        // the config id, since the hero has no database id yet.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].body, Le({ { 4, 7011 }, { 4, 102 } }));
        Put("ShowHero.xml", commontest::ReadLayout("ShowHero.xml"));
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            FindGameScreenFactoryMaker("ShowHeroWnd")("ShowHero.xml", "ShowHeroWnd"));
    }
    ShowHeroController* Reveal()
    {
        GameControllerManager* manager = GameControllerManager::GetInstance();
        // HasController is asked first, so a reveal that was never opened gives null without going
        // through GetController. Registering the factory alone does not count as opened.
        return manager->HasController("ShowHeroWnd") ? dynamic_cast<ShowHeroController*>(manager->GetController("ShowHeroWnd"))
                                                     : nullptr;
    }
};

TEST_F(HeroRecruitTest, AReplyWithSkillsOpensTheRevealAndTheRosterListsTheNewHero)
{
    RecruitThroughTheBox();
    // Two cells before the reply are the recruitable 102 and the owned 101; two cells after it are
    // both owned. The count stays the same, so the bundles have to be checked as well.
    ASSERT_EQ(roster->GetCellCount(roster->GetGrid(), 0), 2);
    Play(7001, Recruited(1));
    Frame(0);
    ASSERT_NE(Reveal(), nullptr);
    EXPECT_TRUE(Reveal()->IsActive());
    EXPECT_EQ(Reveal()->GetBundle()->GetUInt32("hero_star"), 1u);
    EXPECT_STREQ(Reveal()->GetBundle()->GetString("hero_name"), "Hero102");
    // The new hero moved from the recruitable to the owned heroes; the reloaded grid shows it.
    EXPECT_EQ(Characters()->GetRecruitableHeroCount(), 0u);
    EXPECT_EQ(roster->GetCellCount(roster->GetGrid(), 0), 2);
    EXPECT_EQ(CardOf(102), nullptr);
    // The new card is looked for by database id in either cell, so the test does not depend on the
    // order of the owned heroes.
    bool shown = false;
    for (int i = 0; i < 2; ++i) {
        BWUIWidget* button = Child<BWUIWidget>(Card(i), "BtnHero");
        auto* user = button ? dynamic_cast<BWBundle*>(button->GetUserObject()) : nullptr;
        shown = shown || (user && user->GetUInt64("hero_db_id") == 1102);
    }
    EXPECT_TRUE(shown);
}

// The shorter reply still stores the hero and opens the reveal, but 102 stays counted as
// recruitable: the count is 1 here and 0 after a reply with a skill.
TEST_F(HeroRecruitTest, AReplyWithoutSkillsOpensOnlyTheReveal)
{
    RecruitThroughTheBox();
    Play(7001, Recruited(0));
    Frame(0);
    ASSERT_NE(Reveal(), nullptr);
    EXPECT_TRUE(Reveal()->IsActive());
    EXPECT_NE(Characters()->GetHero(1102), nullptr);
    EXPECT_EQ(Characters()->GetRecruitableHeroCount(), 1u) << "the lists are not rebuilt";
}

TEST_F(HeroRecruitTest, AReplyWhileTheRosterIsClosedOpensNoReveal)
{
    // The factory is registered although no reveal is expected, so its absence comes from the
    // closed roster and not from a window that could not be created.
    Put("ShowHero.xml", commontest::ReadLayout("ShowHero.xml"));
    GameControllerManager::GetInstance()->RegisterControllerFactory(
        FindGameScreenFactoryMaker("ShowHeroWnd")("ShowHero.xml", "ShowHeroWnd"));
    Play(7001, Recruited(1));
    Frame(0);
    EXPECT_EQ(Reveal(), nullptr);
    EXPECT_NE(Characters()->GetHero(1102), nullptr);
}

TEST_F(HeroListTest, WithoutLockedHeroesTheTitledSectionStaysEmpty)
{
    // With 101 from SetUp these make all four configured heroes owned, which leaves nothing for
    // the second section.
    Own(1102, 102, 400);
    Own(1201, 201, 300);
    Own(1301, 301, 200);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(roster->GetCellCount(roster->GetGrid(), 0), 4);
    EXPECT_EQ(roster->GetCellCount(roster->GetGrid(), 1), 0);
    // One line of four cards and the title line.
    EXPECT_EQ(roster->GetGrid()->GetLineCount(), 2u);
}

TEST_F(HeroListTest, EachEquipmentPlaceShowsItsPieceOrWhatCanBeDone)
{
    PutGoods("<o obj_id=\"5001\" name=\"Blade\" tex=\"icon_5001.png\" color=\"1\" type=\"4\" max=\"1\" lv_limit=\"5\"/>"
             "<o obj_id=\"5002\" name=\"Cap\" tex=\"icon_5002.png\" color=\"1\" type=\"4\" max=\"1\" lv_limit=\"5\"/>"
             "<o obj_id=\"4002\" name=\"Ore\" tex=\"icon_4002.png\" color=\"1\" type=\"2\" max=\"99\"/>"
             "<o obj_id=\"4001\" name=\"Herb\" tex=\"icon_4001.png\" color=\"1\" type=\"1\" max=\"99\"/>");
    Put("equipment_compound.xml", commontest::ReadResource("config/equipment_compound.xml"));
    Put("equipment_property.xml", commontest::ReadResource("config/equipment_property.xml"));
    // The equipment tables are loaded after both files are put in place and before the first
    // roster opens, since the place states depend on them.
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<EquipConfig>()->LoadSync());
    struct Case
    {
        const char* name;
        unsigned int level;
        unsigned int held5001;
        unsigned int ore;
        bool worn;
        const char* state; // "" none
    };
    // Blade 5001 has level limit 5, so a hero of level 1 holding it gets the first icon and one of
    // level 5 gets the second, the limit itself being enough. With no blade held, three pieces of
    // ore 4002 allow making it and two do not. A worn piece shows its own icon and no state.
    const Case cases[] = {
        { "held below its level", 1, 1, 0, false, "hd_equip_i.png" },
        { "held at its level", 5, 1, 0, false, "hd_equip_a.png" },
        { "makeable at a low level", 1, 0, 3, false, "hd_equip_a.png" },
        { "neither", 1, 0, 2, false, "" },
        { "worn", 1, 0, 0, true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Level, blade count and ore count are all set again on every pass, zeros included, so
        // nothing carries over from the case before.
        Own(1101, 101, 500, 1, 10000, c.level);
        Stones(5001, c.held5001);
        Stones(4002, c.ore);
        HeroEquipEntry entry;
        entry.equipId = 88;
        entry.secondId = 1;
        entry.heroId = 1101;
        // Position 0 is the place drawn by StateIcon0 and EquipIcon0. A goodsId of 0 leaves it
        // empty, and the entry is sent for unworn cases too.
        entry.position = 0;
        entry.goodsId = c.worn ? 5001 : 0;
        Characters()->UpdateHeroEquip(entry);
        ASSERT_NE(Open(), nullptr);
        // No hero stones are held in this test, so nothing is recruitable and the first card is
        // the owned hero 101.
        BWUIWidget* card = Card(0);
        auto* state = Child<BWUIWidget>(card, "StateIcon0");
        auto* icon = Child<BWUIWidget>(card, "EquipIcon0");
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->IsVisible(), c.state[0] != 0);
        if (c.state[0]) {
            EXPECT_EQ(state->GetSingleSpriteState().GetImage(0), c.state);
        }
        EXPECT_EQ(icon->IsVisible(), c.worn);
        if (c.worn) {
            EXPECT_EQ(icon->GetSingleSpriteState().GetImage(0), "icon_5001.png");
        }
        GameControllerManager::GetInstance()->CloseController("HeroListWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(HeroListTest, AnOwnedAvatarKeepsItsColoursAndAHeroNotOwnedIsDrawnGrey)
{
    ASSERT_NE(Open(), nullptr);
    // The owned hero first (nothing recruitable), then the locked heroes after the title line.
    ASSERT_EQ(roster->GetCellCount(roster->GetGrid(), 1), 3);
    // The surface must be drawn before its pixels can be read back.
    Draw();
    BWUIWidget* owned = Child<BWUIWidget>(Card(0), "HeroAvatar");
    BWUIWidget* locked = Child<BWUIWidget>(CardOf(201), "HeroAvatar");
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(locked, nullptr);
    // One pixel at the centre of each avatar is compared by its red and green channels. The owned
    // one must have red more than 100 above green, while grey keeps the two within 30 of each
    // other.
    const auto o = Pixel(Centre(owned).x, Centre(owned).y);
    const auto l = Pixel(Centre(locked).x, Centre(locked).y);
    EXPECT_GT(o[0], o[1] + 100) << "red stays red";
    EXPECT_LT(std::abs(int(l[0]) - int(l[1])), 30) << "grey";
}

TEST_F(HeroListTest, TappingAnOwnedHeroOpensItsDetailWithItsDatabaseId)
{
    ASSERT_NE(Open(), nullptr);
    // Cleared after the roster is open, so the record holds only what the tap itself opens.
    maintest::Opened().clear();
    TapCard(0);
    ASSERT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    EXPECT_EQ(maintest::Opened(), (std::vector<std::string>{ "HeroDetailWnd" }));
    BWBundle* bundle = GameControllerManager::GetInstance()->GetController("HeroDetailWnd")->GetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetUInt64("sel_hero_db_id"), 1101u);
    EXPECT_EQ(bundle->GetUInt32("hero_position"), 4u);
}

} // namespace
