// The daily sign-in through its layout and the loopback peer: the month asked at opening, the
// calendar's cells rounded up to whole rows of six, the rows a signed or unsigned today opens, and
// the award list of a doubled day and of a VIP share claimed later.
#include "../copy/CopyFixture.h"

#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIGridView.h"
#include "BWUIRichLabel.h"
#include "BWUITableView.h"
#include "DaySignController.h"
#include "DaySignData.h"
#include "ShowAwardController.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::U32s;

namespace {

// Each test feeds hand-built server replies to the real controller through Play, then reads the
// widgets back. The static builders below produce the reply bytes, and the helpers after them open
// the window, look up widgets and tap a row's button. Replies are played only after OpenDaySign
// has returned a window.
class DaySignTest : public copytest::CopyFixture
{
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        // A fatal assertion inside the base SetUp only leaves that function, so without this check
        // the set-up would carry on over a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        const std::string text = commontest::ReadLayout("DaySign.xml");
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            AddImage(text.substr(from, at + 4 - from), 90, 90, 90, 16, 16);
        }
        // Added by name rather than found in the layout text; the two icons carry the goods ids
        // 4001 and 4002 that the replies below use.
        for (const char* picture : { "icon_4001.png", "icon_4002.png", "daysign_vip_double_1.png" }) {
            AddImage(picture, 200, 160, 60, 16, 16);
        }
        Register("DaySign");
        Register("ShowAward");
    }

    struct Day
    {
        // The order matters twice: the tests fill a Day by position, and Entry writes the fields
        // in this order after the day number. In these tests 0, 0 is an unsigned day, 1, 2 a day
        // fully claimed, and 1, 1 a signed day whose VIP share is still open. vip is the level
        // from which the day doubles, 0 for a plain day.
        uint32_t signedFlag, state, goods, count, vip;
    };
    static std::vector<uint8_t> Entry(uint32_t day, const Day& d)
    {
        // An entry is 16 zero bytes followed by six 32-bit words, 40 bytes in all. Both replies
        // embed it, so a change to its layout changes both.
        std::vector<uint8_t> body(16, 0);
        const auto words = U32s({ day, d.signedFlag, d.state, d.goods, d.count, d.vip });
        body.insert(body.end(), words.begin(), words.end());
        return body;
    }
    // The month reply: every day unsigned and claimable but those given.
    static std::vector<uint8_t> Month(uint32_t days, uint32_t today, uint32_t signedToday,
                                      const std::map<uint32_t, Day>& given)
    {
        // Six header words, one entry per day in ascending order, then the flag for today: a
        // 30-day month takes 24 + 30 * 40 + 4 = 1228 bytes. The 12 is the month the calendar's
        // label is expected to show.
        std::vector<uint8_t> body = U32s({ 9104, 10000, 12, 2026, today, days });
        for (uint32_t d = 1; d <= days; ++d) {
            const auto it = given.find(d);
            const auto e = Entry(d, it != given.end() ? it->second : Day{ 0, 0, 4001, 1, 0 });
            body.insert(body.end(), e.begin(), e.end());
        }
        const auto tail = U32s({ signedToday });
        body.insert(body.end(), tail.begin(), tail.end());
        return body;
    }
    static std::vector<uint8_t> SignReply(uint32_t day, const Day& d)
    {
        // The entry in the middle carries the day as it stands after the claim, so callers pass
        // state 2 even when the month listed the day as open.
        std::vector<uint8_t> body = U32s({ 9106, 10000, 100, 1000, 60, 1 });
        const auto e = Entry(day, d);
        body.insert(body.end(), e.begin(), e.end());
        const auto tail = U32s({ 0, 1 });
        body.insert(body.end(), tail.begin(), tail.end());
        return body;
    }

    DaySignController* OpenDaySign()
    {
        GameControllerManager* screens = GameControllerManager::GetInstance();
        auto* days = dynamic_cast<DaySignController*>(screens->GetController("DaySignWnd"));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The null return lets the caller's own ASSERT_NE stop the test.
        EXPECT_NE(days, nullptr);
        if (!days) {
            return nullptr;
        }
        EXPECT_TRUE(screens->OpenController("DaySignWnd", nullptr));
        EXPECT_TRUE(PumpOpen(days));
        return days;
    }
    template <class T>
    static T* P(const std::string& tail)
    {
        // Gives null both when the path finds nothing and when the widget is of another type.
        return dynamic_cast<T*>(Find(("DaySignWnd/DaySignFrame/PanelWindows/" + tail).c_str()));
    }
    static BWUIWidget* RowPart(int index, const char* name)
    {
        // Rows count from 0, so day 2 is row 1. A missing table, row or part gives null instead of
        // a crash.
        auto* table = P<BWUITableView>("PanelDaySignMain/DaySignAwdView");
        BWUIWidget* row = table ? table->CellAtIndex(index) : nullptr;
        return row ? row->FindWidgetByName(name) : nullptr;
    }
    // A null widget counts as not shown, so a false result alone does not prove that the row
    // exists.
    static bool Shown(BWUIWidget* w) { return w && w->isVisible(); }
    // The award list and description the award window was handed.
    static std::pair<std::map<unsigned, unsigned>, std::string> Award()
    {
        GameControllerManager* screens = GameControllerManager::GetInstance();
        BWUIController* award = screens->HasController("ShowAwardWnd") ? screens->GetController("ShowAwardWnd") : nullptr;
        BWBundle* bundle = award ? award->GetBundle() : nullptr;
        // The cast from the bundle's pointer is unchecked: the map type here must match the one
        // the controller stores. The result is a copy, so it outlives the award window.
        auto* list = bundle ? static_cast<std::map<unsigned, unsigned>*>(bundle->GetPointer("award_list")) : nullptr;
        const char* dscp = bundle ? bundle->GetString("dscp") : nullptr;
        return { list ? *list : std::map<unsigned, unsigned>(), dscp ? dscp : "" };
    }
    void Sign(int row, const char* button)
    {
        // Waits out any toast before tapping, for at most 100 frames of 0.1, and then taps whether
        // or not one is still active.
        for (int i = 0; i < 100 && Toasts() && Toasts()->IsActive(); ++i) {
            Frame(0.1f);
        }
        TapWidget(RowPart(row, button));
        Frame(0);
    }
};

TEST(DaySignCalendarTest, TheCalendarRoundsUpToWholeRowsOfSix)
{
    // The edges of the rounding: 0 stays 0 instead of taking an empty row, 30 is already five full
    // rows, and 31 spills one day into a sixth row, giving 36.
    const std::pair<size_t, int> cases[] = { { 0, 0 }, { 1, 6 }, { 28, 30 }, { 30, 30 }, { 31, 36 } };
    for (const auto& c : cases) {
        EXPECT_EQ(DaySignController::CalendarCells(c.first), c.second) << c.first;
    }
}

TEST_F(DaySignTest, ThirtyOneDaysFillThirtySixCellsTheLastFiveBlank)
{
    MakeActor({});
    ASSERT_NE(OpenDaySign(), nullptr);
    const auto asked = Sent(9101);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].body, U32s({ 9103 }));
    Play(9102, Month(31, 10, 0, { { 1, { 1, 2, 4001, 1, 0 } }, { 2, { 1, 2, 4001, 1, 0 } } }));
    auto* calendar = P<BWUIGridView>("PanelDaySignMain/DaySignView");
    ASSERT_NE(calendar, nullptr);
    // The last row has to be scrolled into view before its cells can be read. Index 30 holds day
    // 31; 31 to 35 are cells with their background hidden.
    calendar->ScrollToIndex(35, false);
    Frame(0);
    for (int i = 30; i < 36; ++i) {
        BWUIWidget* cell = calendar->CellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->FindWidgetByName("PanelDaySignItemBg")->isVisible(), i == 30) << i;
    }
    calendar->ScrollToIndex(0, false);
    Frame(0);
    // Days 1 and 2 signed and stamped; 3 to 9 missed and masked; today open.
    EXPECT_TRUE(calendar->CellAtIndex(0)->FindWidgetByName("sign")->isVisible());
    EXPECT_TRUE(calendar->CellAtIndex(4)->FindWidgetByName("mask")->isVisible());
    EXPECT_FALSE(calendar->CellAtIndex(9)->FindWidgetByName("mask")->isVisible());
    // The count of days signed, 1 and 2, and not today's number, which is 10.
    EXPECT_EQ(P<BWUIAtlasLabel>("PanelDaySignMain/word/cur_day")->GetText(), "2");
    EXPECT_EQ(P<BWUIAtlasLabel>("PanelDaySignMain/word/all_day")->GetText(), "31");
    EXPECT_EQ(P<BWUIAtlasLabel>("PanelDaySignMain/month_bg/month_word/month")->GetText(), "12");
}

TEST_F(DaySignTest, RowsOpenUpToTheNextDayWhileTodayIsUnsignedAndToTodaysWhenSigned)
{
    MakeActor({});
    ASSERT_NE(OpenDaySign(), nullptr);
    // Today is 10 but only day 1 is signed, so the row to claim is day 2: progress follows the
    // days signed, not the calendar date.
    Play(9102, Month(30, 10, 0, { { 1, { 1, 2, 4001, 1, 0 } } }));
    EXPECT_TRUE(Shown(RowPart(0, "BtnCanGeted")));
    EXPECT_TRUE(Shown(RowPart(1, "BtnCanGet")));
    EXPECT_TRUE(Shown(RowPart(1, "can_get_bg")));
    // This also proves that row 2 exists, so the hidden button checked next really is hidden and
    // not merely missing.
    EXPECT_TRUE(Shown(RowPart(2, "sign_day_bg")));
    EXPECT_FALSE(Shown(RowPart(2, "BtnCanGet")));
    EXPECT_EQ(dynamic_cast<BWUIAtlasLabel*>(RowPart(1, "AtlasLabelObjNum"))->GetText(), "/1");
    // The award names itself beside its picture and count.
    EXPECT_EQ(dynamic_cast<ember::brightwork::BWUIRichLabel*>(RowPart(1, "RichLabelObjName"))->GetText(), "Healing Herb");
    // Today signed: the rows end at today's, which stays in view.
    Play(9102, Month(30, 10, 1, { { 1, { 1, 2, 4001, 1, 0 } }, { 2, { 1, 2, 4001, 1, 0 } } }));
    EXPECT_TRUE(Shown(RowPart(1, "BtnCanGeted")));
    EXPECT_TRUE(Shown(RowPart(2, "sign_day_bg")));
    EXPECT_FALSE(Shown(RowPart(2, "BtnCanGet")));
}

TEST_F(DaySignTest, ADoubledDayListsTwiceItsCountAndAVipShareOnceWithItsText)
{
    maintest::ActorFields fields;
    MakeActor(fields);
    ASSERT_NE(OpenDaySign(), nullptr);
    // VIP level 1 reached: day 2 doubles from VIP 1.
    CharacterManager::GetInstance()->GetLeadingActor()->SetVipLevel(1);
    Play(9102, Month(30, 10, 0, { { 1, { 1, 2, 4001, 1, 0 } }, { 2, { 0, 0, 4002, 3, 1 } } }));
    EXPECT_TRUE(Shown(RowPart(1, "ImgObjVip")));
    Sign(1, "BtnCanGet");
    const auto frames = Sent(9101, 2);
    // The first 9101 frame is the month request sent at opening; the claim is the second.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].body, U32s({ 9105, 2 }));
    Play(9102, SignReply(2, { 1, 2, 4002, 3, 1 }));
    auto award = Award();
    // Day 2 gives 3 of goods 4002 and the actor has reached its VIP level, so the list holds 3 * 2
    // = 6.
    EXPECT_EQ(award.first, (std::map<unsigned, unsigned>{ { 4002, 6 } }));
    EXPECT_EQ(award.second, "");
    BWUIController* shown = GameControllerManager::GetInstance()->GetController("ShowAwardWnd");
    // The first award window is opened fully, closed and removed before the second claim, so that
    // the later Award() does not read this list again. The pointer must not be used after the
    // removal.
    ASSERT_TRUE(PumpOpen(shown));
    GameControllerManager::GetInstance()->CloseController("ShowAwardWnd");
    ASSERT_TRUE(WaitFor([shown] { return !shown->IsActive(); }));
    GameControllerManager::GetInstance()->RemoveUnusedController();

    // Day 2 signed below its level kept its VIP share: claimed now, the single count and its text. (A
    // month reply keeps the days already held, so the month starts afresh.)
    Data<DaySignData>()->_Clear();
    Play(9102, Month(30, 11, 0, { { 1, { 1, 2, 4001, 1, 0 } }, { 2, { 1, 1, 4002, 3, 1 } } }));
    // The table scrolled to day 3, the one to sign next; day 2's row is brought back into view.
    P<BWUITableView>("PanelDaySignMain/DaySignAwdView")->ScrollToIndex(0, false);
    Frame(0);
    ASSERT_TRUE(Shown(RowPart(1, "BtnGetVip")));
    EXPECT_TRUE(Shown(RowPart(1, "can_get_bg")));
    Sign(1, "BtnGetVip");
    const auto again = Sent(9101, 3);
    ASSERT_EQ(again.size(), 3u);
    // The late claim sends the same request as the first one; only the day's held state, 1 instead
    // of 0, makes the award 3 with a text rather than 6 without.
    EXPECT_EQ(again[2].body, U32s({ 9105, 2 }));
    Play(9102, SignReply(2, { 1, 2, 4002, 3, 1 }));
    award = Award();
    EXPECT_EQ(award.first, (std::map<unsigned, unsigned>{ { 4002, 3 } }));
    EXPECT_EQ(award.second, GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20600006u, 1u));
}

TEST_F(DaySignTest, AVipShareBelowItsLevelShowsItsButtonWithoutTheClaimableBackground)
{
    MakeActor({});
    ASSERT_NE(OpenDaySign(), nullptr);
    // Day 1 is signed with its share open from VIP 3, a level this actor has not reached. The
    // previous test shows the other side, where the level is reached and the background appears
    // with the button.
    Play(9102, Month(30, 10, 1, { { 1, { 1, 1, 4002, 2, 3 } } }));
    EXPECT_TRUE(Shown(RowPart(0, "BtnGetVip")));
    EXPECT_FALSE(Shown(RowPart(0, "can_get_bg")));
}

} // namespace
