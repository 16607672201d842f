// The rune page and the reroll popup through taps: the six positions as rune, lock or nothing, the
// detail of a position without a known rune, a second hero without a rune at position 0 drawn as
// itself, the rune list in position order, the open request and its reply redrawing in place; the
// reroll requests, the replace refused with nothing offered, the close redrawing the page; and the
// rune extra text formatted from the table without trusting it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "BWUIRichLabel.h"
#include "BWUITableView.h"
#include "GameConfig.h"
#include "HeroScreensFixture.h"
#include "RuneConfig.h"
#include "RuneController.h"
#include "RuneData.h"
#include "RuneMessageProcesser.h"
#include "RuneRefreshController.h"
#include "RuleController.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

// This path and the two of the reroll popup below end in a slash because they are only prefixes.
// The paths of the detail and open panels have none, since those panels are looked up themselves
// and their children are reached by adding "/Name".
const std::string kTop = "RuneWnd/RuneFrame/PanelWindows/RightRunePanel/PanelRightTop/";
const std::string kBottom = "RuneWnd/RuneFrame/PanelWindows/RightRunePanel/PanelRightBottom";
const std::string kOpen = "RuneWnd/RuneFrame/PanelWindows/RightRunePanel/PanelRightBottomOpenRune";
const std::string kReplace = "RuneRefreshWnd/RuneRefreshFrame/PanelRuneRefresh/PanelRuneReplace/";
const std::string kButtons = "RuneRefreshWnd/RuneRefreshFrame/PanelRuneRefresh/PanelButton/";

// Builds an expected or played message body from pairs of byte width and value, lowest byte first.
// { 4, 13005 } is 0x32CD and becomes CD 32 00 00. A width must not exceed 8, because a larger one
// would shift a 64-bit value by its whole size.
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

// The entry id is made from the hero and the position, so hero 1101 at position 3 gets 11013. It
// stays unique while positions are below 10. A property of 0 makes a record whose rune is in no
// table.
RuneRecord Rune(uint64_t hero, unsigned int position, unsigned int property, unsigned int extra = 0,
                unsigned int offered = 0)
{
    RuneRecord r;
    r.entryId = hero * 10 + position;
    r.position = position;
    r.heroId = hero;
    r.runeId = property;
    r.extraId = extra;
    r.offeredRuneId = offered;
    return r;
}

// Copies the record's memory as it stands, so a reply built with it carries the struct's own
// layout, padding included. That needs RuneRecord to stay trivially copyable.
std::vector<uint8_t> Bytes(const RuneRecord& r)
{
    std::vector<uint8_t> out(sizeof(RuneRecord));
    std::memcpy(out.data(), &r, sizeof(r));
    return out;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// Heroes 1101 (config 101) and 1102 (102). rune_property.xml: runes 1 and 2 (no row of id 0);
// rune_open.xml: positions 0..4, 3 and 4 opened from the start; position 5 has no row.
class RuneTest : public herotest::HeroScreensFixture
{
protected:
    // Tables, texts, pictures and heroes all go in before a case opens the page. A fatal failure
    // in the base SetUp only returns from that call, so it is asked for here before anything else
    // is built on it.
    void SetUp() override
    {
        HeroScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutHeroes({ { 101, 1, 1, 1, 0, 0 }, { 102, 2, 2, 1, 0, 0 } });
        PutTexts({ { 20620001, "Open it" }, { 20620003, "Seals %u" }, { 20620004, "Silver %u" }, { 20620005, "Level %u" },
                   { 20091003, "Nothing to take" } });
        // Read default_open with care: 0 marks a position that is open from the start (3 and 4), 1
        // one that must still be opened. Row ids are the position plus one. Extra 7 has a level
        // for class 1 (4) and class 3 (9), the classes of runes 1 and 2.
        PutRunes("<u id=\"1\" name=\"Might\" tex=\"rune_1.png\" class=\"1\" dscp=\"Strong.\"/>"
                 "<u id=\"2\" name=\"Stone\" tex=\"rune_2.png\" class=\"3\" dscp=\"Hard.\"/>",
                 "<o id=\"1\" pos=\"0\" default_open=\"1\"/><o id=\"2\" pos=\"1\" default_open=\"1\" silver_need=\"100\" "
                 "seal_need=\"2\" hero_lv_need=\"5\"/><o id=\"3\" pos=\"2\" default_open=\"1\"/>"
                 "<o id=\"4\" pos=\"3\" default_open=\"0\"/><o id=\"5\" pos=\"4\" default_open=\"0\"/>",
                 "<x id=\"7\" dscp=\"Volley +%u.\" class_to_lv_1=\"4\" class_to_lv_3=\"9\"/>");
        // Put before the page opens, because OpenScreen gives a plain grey picture to every image
        // of the layout that is not there yet. Red, blue and mid-grey are far enough apart for a
        // pixel read-back to tell them.
        AddImage("rune_1.png", 200, 40, 40);
        AddImage("rune_2.png", 40, 40, 200);
        AddImage("rune_lock.png", 120, 120, 120);
        AddImage("rune_level_digits.png", 250, 220, 90, 160, 24);
        // The cases count on 1101 being the first hero of the page and 1102 the second. Hero 1101
        // has the higher combat and star.
        Own(1101, 101, 500, 3);
        Own(1102, 102, 400, 1);
    }

    // Writes the three tables under fixed names and then loads them together, so all three must be
    // in place before LoadSync. A second call in a case replaces what SetUp wrote.
    void PutRunes(const std::string& properties, const std::string& open, const std::string& extras)
    {
        Put("rune_property.xml", "<root>" + properties + "</root>");
        Put("rune_open.xml", "<root>" + open + "</root>");
        Put("rune_extra.xml", "<root>" + extras + "</root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<RuneConfig>()->LoadSync());
    }

    // Writing a record through this does not redraw a page that is already open. Cases fill it
    // before Open, or rely on a reply or the popup's close to show the change.
    static RuneData* Runes() { return DynamicData::GetInstance()->GetData<RuneData>(); }

    // Keeps the controller in page for the later checks. It is null when the screen could not be
    // made, so cases assert on the result before they touch page.
    RuneController* Open()
    {
        page = OpenScreen<RuneController>("Rune", nullptr, 0);
        return page;
    }

    // The index stands twice in each of these paths: position 3 is PanelRune3/PanelRuneSurface3.
    static BWUIWidget* Surface(int i) { return Find((kTop + "PanelRune" + std::to_string(i) + "/PanelRuneSurface" + std::to_string(i)).c_str()); }
    static BWUIWidget* Select(int i) { return Find((kTop + "PanelRune" + std::to_string(i) + "/PanelRuneSelect" + std::to_string(i)).c_str()); }
    static BWUIWidget* SlotButton(int i)
    {
        return Find((kTop + "PanelRune" + std::to_string(i) + "/BtnChangeRuneSelect" + std::to_string(i)).c_str());
    }
    static std::string Label(const std::string& path)
    {
        auto* label = dynamic_cast<BWUIRichLabel*>(Find(path.c_str()));
        return label ? label->GetText() : "<none>";
    }
    // What each position shows: the picture's name, or "" when hidden.
    static std::vector<std::string> Positions()
    {
        std::vector<std::string> out;
        for (int i = 0; i < 6; ++i) {
            BWUIWidget* s = Surface(i);
            // A surface that is not found also reads as "", the same as a hidden one.
            out.push_back(s && s->IsVisible() ? s->GetSingleSpriteState().GetImage(0) : std::string());
        }
        return out;
    }

    // The request frames sent after the mark.
    void Mark() { m_mark = peer.GetFramesOfType(RuneMessageProcesser::kRequestType).size(); }
    // The peer's frames are counted from the start of the case, so the total asked for is the mark
    // plus the new ones. With a mark of 1 and a count of 2 it asks for 3 and drops the first. The
    // min keeps the erase inside the vector when fewer frames came than were marked.
    std::vector<GameServerPeer::Frame> SentSinceMark(size_t count = 1)
    {
        std::vector<GameServerPeer::Frame> frames = Sent(RuneMessageProcesser::kRequestType, m_mark + count);
        frames.erase(frames.begin(), frames.begin() + static_cast<long>(std::min(m_mark, frames.size())));
        return frames;
    }
    // Compares totals, so requests sent before the mark do not count against the case.
    bool NoneSinceMark()
    {
        NoneSent(RuneMessageProcesser::kRequestType);
        return peer.GetFramesOfType(RuneMessageProcesser::kRequestType).size() == m_mark;
    }

    RuneController* page = nullptr;
    size_t m_mark = 0;
};

TEST_F(RuneTest, PositionsShowARuneALockOrNothingAndAnUnknownRuneShowsAnEmptyDetail)
{
    Runes()->UpdateRune(Rune(1101, 0, 1, 7));
    Runes()->UpdateRune(Rune(1101, 2, 0));
    Runes()->UpdateRune(Rune(1101, 3, 2));
    ASSERT_NE(Open(), nullptr);
    // 0 a rune; 1 still to open; 2 a record without a property (no row of id 0): nothing; 3 a rune;
    // 4 open and empty: nothing; 5 without a row: a lock.
    EXPECT_EQ(Positions(), (std::vector<std::string>{ "rune_1.png", "rune_lock.png", "", "rune_2.png", "", "rune_lock.png" }));
    // The same surface is resized for what it shows: 80 wide for a rune, 132 by 130 for a lock.
    EXPECT_EQ(Surface(0)->GetSize().width, 80.0f);
    EXPECT_EQ(Surface(1)->GetSize().width, 132.0f);
    EXPECT_EQ(Surface(1)->GetSize().height, 130.0f);
    // On the surface: the red rune, the grey lock, and the panel's brown where nothing stands.
    Draw();
    const auto rune = Pixel(Centre(Surface(0)).x, Centre(Surface(0)).y);
    const auto lock = Pixel(Centre(Surface(1)).x, Centre(Surface(1)).y);
    // The surface of position 2 is hidden, so the slot's button gives the point to read.
    const auto empty = Pixel(Centre(SlotButton(2)).x, Centre(SlotButton(2)).y);
    // The rune picture is 200 red and 40 blue, a gap of 160, so a margin of 100 leaves room for
    // blending.
    EXPECT_GT(rune[0], rune[2] + 100);
    EXPECT_NEAR(lock[0], 120, 12);
    EXPECT_NEAR(lock[2], 120, 12);
    EXPECT_NEAR(empty[0], 60, 12);
    EXPECT_NEAR(empty[2], 40, 12);
    // Position 0 is selected: its rune with the extra text of class 1.
    EXPECT_TRUE(Select(0)->IsVisible());
    EXPECT_TRUE(Find(kBottom.c_str())->IsVisible());
    EXPECT_EQ(Label(kBottom + "/RichLabelRuneName"), "Might");
    // Rune 1 is of class 1, so extra 7 takes class_to_lv_1, which is 4, and its text follows the
    // rune's own after a line break.
    EXPECT_EQ(Label(kBottom + "/RichLabelRuneProperty"), "Strong.<br/>Volley +4.");

    TapWidget(SlotButton(2));
    Frame(0);
    EXPECT_TRUE(Select(2)->IsVisible());
    EXPECT_FALSE(Select(0)->IsVisible());
    EXPECT_TRUE(Find(kBottom.c_str())->IsVisible());
    // Position 2 has a record, so it keeps the detail panel and not the open panel. The picture is
    // hidden and both labels are emptied, so nothing of rune 1 stays behind from position 0.
    EXPECT_FALSE(Find((kBottom + "/PanelSelectRune/PanelSelectRuneSurface").c_str())->IsVisible());
    EXPECT_EQ(Label(kBottom + "/RichLabelRuneName"), "");
    EXPECT_EQ(Label(kBottom + "/RichLabelRuneProperty"), "");

    // A position still to open shows its conditions; the open button asks for it.
    TapWidget(SlotButton(1));
    Frame(0);
    EXPECT_FALSE(Find(kBottom.c_str())->IsVisible());
    EXPECT_TRUE(Find(kOpen.c_str())->IsVisible());
    // The three numbers come from the rune_open row of position 1, each put into its own text from
    // the text table.
    EXPECT_EQ(Label(kOpen + "/RichLabelOpenResCondi"), "Silver 100");
    EXPECT_EQ(Label(kOpen + "/RichLabelOpenPropCondi"), "Seals 2");
    EXPECT_EQ(Label(kOpen + "/RichLabelOpenHeroLvCondi"), "Level 5");
    Mark();
    TapWidget(Find((kOpen + "/BtnOpenRunePos").c_str()));
    const auto frames = SentSinceMark();
    ASSERT_EQ(frames.size(), 1u);
    // The body is the message number, the hero's 8-byte database id (not config id 101) and the
    // position, 16 bytes in all.
    EXPECT_EQ(frames[0].body, Le({ { 4, 13005 }, { 8, 1101 }, { 4, 1 } }));

    // The reply puts a rune there and the page redraws in place, on the same position.
    std::vector<uint8_t> reply = Le({ { 4, 13006 }, { 4, 10000 }, { 4, 900 }, { 4, 1 } });
    // The record is for position 1, the one just asked for and still selected, so the same
    // selection has to change from the open panel to the detail.
    Append(reply, Bytes(Rune(1101, 1, 2)));
    Append(reply, Le({ { 4, 0 }, { 4, 0 } }));
    Play(RuneMessageProcesser::kReplyType, reply);
    // No tap comes between the reply and these reads, so the redraw can only come from the reply.
    EXPECT_EQ(Positions()[1], "rune_2.png");
    EXPECT_EQ(page->GetSelectedPosition(), 1u);
    EXPECT_TRUE(Find(kBottom.c_str())->IsVisible());
    EXPECT_EQ(Label(kBottom + "/RichLabelRuneName"), "Stone");
}

// The first hero has a rune at position 0 and the second only at position 4. A page that kept the
// first hero's pictures or selection would show rune_1.png at position 0 or leave position 3
// selected.
TEST_F(RuneTest, AHeroWithoutARuneAtPositionZeroShowsItsOwnPositions)
{
    Runes()->UpdateRune(Rune(1101, 0, 1));
    Runes()->UpdateRune(Rune(1101, 3, 2));
    Runes()->UpdateRune(Rune(1102, 4, 2));
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(page->GetSelectedHero(), 1101u);
    // Moves the selection off 0 first, so the check after paging proves that it was reset.
    TapWidget(SlotButton(3));
    Frame(0);
    ASSERT_EQ(page->GetSelectedPosition(), 3u);
    TapWidget(Find("RuneWnd/RuneFrame/BtnPageNext"));
    Frame(0);
    EXPECT_EQ(page->GetPagedIndex(), 1);
    EXPECT_EQ(page->GetSelectedHero(), 1102u);
    EXPECT_EQ(page->GetSelectedPosition(), 0u);
    // Position 4 holds the only record. Position 3 is open from the start and empty, so it shows
    // nothing. Positions 0 to 2 have default_open 1 and 5 has no row, so they show locks.
    EXPECT_EQ(Positions(),
              (std::vector<std::string>{ "rune_lock.png", "rune_lock.png", "rune_lock.png", "", "rune_2.png", "rune_lock.png" }));
    EXPECT_TRUE(Select(0)->IsVisible());
    EXPECT_FALSE(Select(3)->IsVisible());
    // The next hero on the last one does nothing.
    TapWidget(Find("RuneWnd/RuneFrame/BtnPageNext"));
    // With two heroes index 1 is the last, and paging on neither wraps to 0 nor runs past the end.
    Frame(0);
    EXPECT_EQ(page->GetPagedIndex(), 1);
    // Opening position 0 goes to the hero on screen.
    Mark();
    // The tap selects position 1, which is still locked for this hero, and the request must name
    // 1102, not the hero the page opened with.
    TapWidget(SlotButton(1));
    Frame(0);
    TapWidget(Find((kOpen + "/BtnOpenRunePos").c_str()));
    const auto frames = SentSinceMark();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Le({ { 4, 13005 }, { 8, 1102 }, { 4, 1 } }));
}

TEST_F(RuneTest, ThePropertyListCountsTheRunesWithAPropertyInPositionOrder)
{
    // Written in the order 4, 1, 0, so a list in order of arrival would fail. The record at
    // position 1 has no property and is left out, which makes two cells of three records.
    Runes()->UpdateRune(Rune(1101, 4, 1, 7));
    Runes()->UpdateRune(Rune(1101, 1, 0));
    Runes()->UpdateRune(Rune(1101, 0, 2));
    ASSERT_NE(Open(), nullptr);
    TapWidget(Find("RuneWnd/RuneFrame/PanelWindows/LeftPanel/PanelHeroSurface/BtnTurnToProperty"));
    Frame(0);
    EXPECT_TRUE(Find("RuneWnd/RuneFrame/PanelWindows/RightPropertyPanel")->IsVisible());
    EXPECT_FALSE(Find("RuneWnd/RuneFrame/PanelWindows/RightRunePanel")->IsVisible());
    ember::brightwork::BWUITableView* table = page->GetPropertyTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(page->GetCellCount(table), 2);
    const std::vector<std::pair<std::string, std::string>> expected = { { "Stone", "Hard." },
                                                                        { "Might", "Strong.<br/>Volley +4." } };
    for (int i = 0; i < 2; ++i) {
        BWUIWidget* cell = table->CellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(Child<BWUIRichLabel>(cell, "RichLabelRunePropertyName")->GetText(), expected[i].first);
        EXPECT_EQ(Child<BWUIRichLabel>(cell, "RichLabelRuneDetail")->GetText(), expected[i].second);
    }
}

TEST_F(RuneTest, TheRuleButtonOpensTheRulePictureAndTheAvatarsPageTheHeroes)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(page->GetCellCount(page->GetAvatarTable()), 2);
    BWUIWidget* second = Child<BWUIWidget>(page->GetAvatarTable()->CellAtIndex(1), "BtnChangeAvatar");
    ASSERT_NE(second, nullptr);
    // The avatar button carries the config id in one user value and the database id in the other.
    // Tapping it selects the hero by position in the page, checked below by database id.
    EXPECT_EQ(second->GetUserIntB(), 102);
    EXPECT_EQ(second->GetUserInt64B(), 1102);
    TapWidget(second);
    Frame(0);
    EXPECT_EQ(page->GetSelectedHero(), 1102u);
    TapWidget(Find("RuneWnd/RuneFrame/BtnPageFormal"));
    Frame(0);
    EXPECT_EQ(page->GetSelectedHero(), 1101u);
    // The layout and the factory must be there before the tap, because the page opens the rule
    // window by name.
    Put("Rule.xml", commontest::ReadLayout("Rule.xml"));
    GameControllerManager::GetInstance()->RegisterControllerFactory(FindGameScreenFactoryMaker("RuleWnd")("Rule.xml", "RuleWnd"));
    TapWidget(Find("RuneWnd/RuneFrame/PanelWindows/RightRunePanel/RuneRule"));
    ASSERT_TRUE(WaitFor([] { return GameControllerManager::GetInstance()->GetController("RuleWnd")->IsOpened(); }));
    BWBundle* bundle = GameControllerManager::GetInstance()->GetController("RuleWnd")->GetBundle();
    ASSERT_NE(bundle, nullptr);
    // The rule window gets its content as rich text through the bundle, here a single image tag.
    // STREQ compares the characters, not the pointers.
    EXPECT_STREQ(bundle->GetString("rule_content"), "<img src='rune_rule_pic.png'></img>");
}

// Opens the reroll popup the way a player does, from the rune page, so these cases also cover the
// bundle the page hands over.
class RuneRefreshTest : public RuneTest
{
protected:
    // The rune goes in before the page opens, so position 0 is selected with its detail and
    // refresh button showing. It returns a value, so it can only use EXPECT; the caller asserts
    // that the popup is not null.
    RuneRefreshController* OpenRefresh()
    {
        Runes()->UpdateRune(Rune(1101, 0, 1, 7));
        EXPECT_NE(Open(), nullptr);
        const std::string text = commontest::ReadLayout("RuneRefresh.xml");
        Put("RuneRefresh.xml", text);
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            FindGameScreenFactoryMaker("RuneRefreshWnd")("RuneRefresh.xml", "RuneRefreshWnd"));
        TapWidget(Find((kBottom + "/BtnRefreshRune").c_str()));
        auto* popup = dynamic_cast<RuneRefreshController*>(GameControllerManager::GetInstance()->GetController("RuneRefreshWnd"));
        EXPECT_NE(popup, nullptr);
        if (popup) {
            EXPECT_TRUE(WaitFor([popup] { return popup->IsOpened(); }));
            Settle();
        }
        return popup;
    }
};

// Walks the popup through its states in order: nothing offered, both rerolls asked for, an offer
// received, the offer taken. Each step relies on the one before it.
TEST_F(RuneRefreshTest, TheRerollsSendTheirCurrencyAndTheReplyRedrawsBothSides)
{
    RuneRefreshController* popup = OpenRefresh();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetBundle()->GetUInt64("select_hero_db_id"), 1101u);
    EXPECT_EQ(popup->GetBundle()->GetUInt32("select_rune_pos"), 0u);
    EXPECT_EQ(Label(kReplace + "PanelCurRune/RichLabelCurRuneName"), "Might");
    EXPECT_EQ(Label(kReplace + "PanelCurRune/RichLabelCurRuneProperty"), "Strong.<br/>Volley +4.");
    // An empty offer is written as a single space here, unlike the page's detail, which uses an
    // empty string.
    EXPECT_EQ(Label(kReplace + "PanelNewRune/RichLabelNewRuneName"), " ");
    EXPECT_EQ(Label(kReplace + "PanelNewRune/RichLabelNewRuneProperty"), " ");
    EXPECT_FALSE(Find((kReplace + "PanelNewRune/PanelNewRunePic/PanelNewRuneSurface").c_str())->IsVisible());

    // Replace with nothing offered: the error's toast, nothing sent.
    Mark();
    TapWidget(Find((kButtons + "BtnRuneReplace").c_str()));
    // The toast has to finish opening before the next taps, or they would be swallowed and the
    // reroll requests would not go out.
    PassToast();
    EXPECT_TRUE(NoneSinceMark());
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "Nothing to take" }));

    TapWidget(Find((kButtons + "BtnSilverRefresh").c_str()));
    TapWidget(Find((kButtons + "BtnGoldRefresh").c_str()));
    // The mark taken before the refused replace still holds, since that tap sent nothing. The two
    // frames differ only in the last field: 0 for silver, 1 for gold.
    const auto frames = SentSinceMark(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].body, Le({ { 4, 13007 }, { 8, 1101 }, { 4, 0 }, { 4, 0 } }));
    EXPECT_EQ(frames[1].body, Le({ { 4, 13007 }, { 8, 1101 }, { 4, 0 }, { 4, 1 } }));

    std::vector<uint8_t> reply = Le({ { 4, 13008 }, { 4, 10000 }, { 4, 100 }, { 4, 700 }, { 4, 1 } });
    // The current rune stays 1 and only the offered one is set, to 2.
    Append(reply, Bytes(Rune(1101, 0, 1, 7, 2)));
    Play(RuneMessageProcesser::kReplyType, reply);
    EXPECT_EQ(Label(kReplace + "PanelNewRune/RichLabelNewRuneName"), "Stone");
    // The current rune's extra 7 is not carried over to the offered side. With rune 2 of class 3
    // it would have added "Volley +9.".
    EXPECT_EQ(Label(kReplace + "PanelNewRune/RichLabelNewRuneProperty"), "Hard.");
    EXPECT_TRUE(Find((kReplace + "PanelNewRune/PanelNewRunePic/PanelNewRuneSurface").c_str())->IsVisible());

    Mark();
    TapWidget(Find((kButtons + "BtnRuneReplace").c_str()));
    const auto kept = SentSinceMark();
    ASSERT_EQ(kept.size(), 1u);
    // The same button now sends, as there is an offer to take. The body has the hero and position
    // but no currency field.
    EXPECT_EQ(kept[0].body, Le({ { 4, 13009 }, { 8, 1101 }, { 4, 0 } }));
}

TEST_F(RuneRefreshTest, TheCloseRedrawsTheRunePage)
{
    RuneRefreshController* popup = OpenRefresh();
    ASSERT_NE(popup, nullptr);
    // The rune changed under the page (as a kept reroll leaves it): the close redraws it.
    Runes()->UpdateRune(Rune(1101, 0, 2));
    // The old name is still there after the data changed, which shows that the redraw checked
    // below comes from the close.
    EXPECT_EQ(Label(kBottom + "/RichLabelRuneName"), "Might");
    TapWidget(Find("RuneRefreshWnd/RuneRefreshFrame/BtnClose"));
    Frame(0);
    EXPECT_EQ(Positions()[0], "rune_2.png");
    EXPECT_EQ(Label(kBottom + "/RichLabelRuneName"), "Stone");
}

// Adds nothing to RuneTest but a suite name of its own. The cases need the loaded config, not an
// open page.
class RuneExtraTextTest : public RuneTest
{
};

// Calls AppendRuneExtraText directly with pairs of extra and class, against tables that replace
// those of SetUp. Row 1 has levels at both ends of the class range, 1 and 8.
TEST_F(RuneExtraTextTest, TheTableTextIsFormattedWithItsOneLevelAndNeverTrusted)
{
    // At 700 characters the text shows whether anything is cut on the way. Extra 3 must come out
    // whole, with its level 5 at the end.
    const std::string longText(700, 'x');
    // A file without records would empty all three tables.
    PutRunes("<u id=\"1\" name=\"Might\" tex=\"rune_1.png\" class=\"1\"/>", "<o id=\"1\" pos=\"0\"/>",
             "<x id=\"1\" dscp=\"+%u levels\" class_to_lv_1=\"4\" class_to_lv_8=\"8\"/>"
             "<x id=\"2\" dscp=\"%s and %n\" class_to_lv_1=\"4\"/>"
             "<x id=\"3\" dscp=\"" + longText + "%u\" class_to_lv_2=\"5\"/>");
    // One call and its result. The flag logged tells whether the call must also print its line to
    // standard output, which only the text with unfitting conversions does.
    struct Case
    {
        unsigned int extra;
        unsigned int runeClass;
        std::string text;
        bool logged;
    };
    const Case cases[] = {
        { 1, 1, "A<br/>+4 levels", false },
        { 1, 8, "A<br/>+8 levels", false },
        // Outside 1..8 the text goes in as written.
        { 1, 9, "A<br/>+%u levels", false },
        { 1, 0, "A<br/>+%u levels", false },
        // Conversions the one number does not fit are copied as written, with the line.
        { 2, 1, "A<br/>%s and %n", true },
        // Longer than any fixed buffer: whole.
        { 3, 2, "A<br/>" + longText + "5", false },
        { 9, 1, "A", false },
    };
    for (const Case& c : cases) {
        // Names the failing row by extra and class together: extra 2 with class 1 gives 21.
        SCOPED_TRACE(c.extra * 10 + c.runeClass);
        // The capture starts and ends within each round, because gtest allows only one capture of
        // standard output at a time, and so each log belongs to one row.
        testing::internal::CaptureStdout();
        // Starts from "A" to show that the text is added to and not replaced. Extra 9 has no row
        // and must leave it just "A", without a stray line break.
        std::string text = "A";
        AppendRuneExtraText(c.extra, c.runeClass, text);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(text, c.text);
        // Both directions are checked: a missing line fails where one is due, and so does a line
        // where none is. The captured log is printed on failure.
        EXPECT_EQ(log.find("Rune Extra") != std::string::npos, c.logged) << log;
    }
}

} // namespace
