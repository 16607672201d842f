// The mail screen through taps: newest first, a selection's content request behind its waiting
// window and the content shown on its answer, the selection kept at its index when a newer mail
// arrives, five attachments laid out four and one with the content row measured as it fills and
// the measure leaving the screen's pixels alone, the remaining time in days and hours (an expired
// mail reads 0 hours), the take request, and the empty list.
#include <gtest/gtest.h>

#include <cstring>

#include "BWUIButton.h"
#include "EMArray.h"
#include "BWUIRichLabel.h"
#include "BWUITableView.h"
#include "CommunicateController.h"
#include "MailController.h"
#include "MailData.h"
#include "MailMessageProcesser.h"
#include "StoreScreensFixture.h"

using ember::brightwork::BWUIWidget;

namespace {

const char* const kFrame = "MailWnd/MailFrame/";

std::string F(const char* tail)
{
    return std::string(kFrame) + tail;
}

class MailTest : public storetest::StoreScreensFixture
{
protected:
    void SetUp() override
    {
        StoreScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        PutGoods("<o obj_id=\"4001\" name=\"Healing Herb\" tex=\"icon_4001.png\" dscp=\"Herb.\" color=\"1\" type=\"1\" "
                 "max=\"99\" price=\"10\"/>");
        RegisterScreen("Mail");
    }

    static MailData* Mails() { return DynamicData::GetInstance()->GetData<MailData>(); }

    // A mail sent `age` seconds before the fake clock, expiring `left` seconds after it.
    static void PutMail(uint64_t id, const char* title, long age, long left, const char* content = "",
                        std::vector<std::pair<uint32_t, uint32_t>> goods = {})
    {
        MailEntry mail;
        mail.mailId = id;
        std::strncpy(mail.senderName, "System", sizeof(mail.senderName) - 1);
        std::strncpy(mail.title, title, sizeof(mail.title) - 1);
        std::strncpy(mail.content, content, sizeof(mail.content) - 1);
        mail.sendTime = static_cast<uint32_t>(commontest::FakeSeconds() - age);
        mail.mailWord3 = static_cast<uint32_t>(commontest::FakeSeconds() + left);
        for (const auto& g : goods) {
            mail.attachments[g.first] = g.second;
        }
        Mails()->AddMail(mail);
    }

    MailController* Open()
    {
        EXPECT_TRUE(GameControllerManager::GetInstance()->OpenControllerWithEffect("MailWnd", 1, nullptr));
        screen = dynamic_cast<MailController*>(GameControllerManager::GetInstance()->GetController("MailWnd"));
        EXPECT_NE(screen, nullptr);
        if (screen) {
            EXPECT_TRUE(PumpOpen(screen));
            Settle();
        }
        return screen;
    }
    BWUIWidget* Row(int index, const char* name)
    {
        BWUIWidget* bg = Child<BWUIWidget>(screen->GetMailTable()->CellAtIndex(index), "bg");
        return Child<BWUIWidget>(bg, name);
    }
    std::string RowText(int index, const char* name)
    {
        auto* label = dynamic_cast<ember::brightwork::BWUIRichLabel*>(Row(index, name));
        return label ? label->GetText() : "<none>";
    }
    BWUIWidget* ContentCell() { return screen->GetContentTable()->CellAtIndex(0); }

    MailController* screen = nullptr;
};

TEST_F(MailTest, NewestFirstAndASelectionFetchesItsContentBehindItsWaitingWindow)
{
    PutMail(11, "Older", 7200, 90000, "Already read text.");
    PutMail(0x100000012ull, "Newer", 60, 90000);
    const size_t from = Mark(MailMessageProcesser::kRequestType);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(RowText(0, "title"), "Newer");
    EXPECT_EQ(RowText(1, "title"), "Older");
    EXPECT_EQ(RowText(0, "sender"), "From: System");
    // Opening selects index 0, whose content is still empty: it is asked for.
    auto words = Words(MailMessageProcesser::kRequestType, from);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0], (std::vector<uint32_t>{ 2406, 0x12, 0x1 }));
    ASSERT_NE(Waiting(), nullptr);
    EXPECT_TRUE(Waiting()->IsWaiting(MailController::kContentWaitMode));
    // The answer: its text and one attachment.
    std::vector<uint8_t> reply = storetest::U32s({ 2416, 0x12, 0x1 });
    std::string text(256, '\0');
    std::memcpy(&text[0], "Welcome back.", 13);
    reply.insert(reply.end(), text.begin(), text.end());
    const std::vector<uint8_t> pairs = storetest::U32s({ 1, 4001, 2 });
    reply.insert(reply.end(), pairs.begin(), pairs.end());
    Play(2401, reply);
    Settle();
    EXPECT_FALSE(Waiting()->IsWaiting(MailController::kContentWaitMode));
    EXPECT_EQ(LabelText(F("content_bg/title").c_str()), "Newer");
    EXPECT_EQ(Child<ember::brightwork::BWUIRichLabel>(ContentCell(), "content")->GetText(), "Welcome back.");
    EXPECT_TRUE(Shown(F("content_bg/get").c_str()));
    // The older one has its text: selecting it asks for nothing.
    const size_t before = Mark(MailMessageProcesser::kRequestType);
    TapWidget(Row(1, "BtnClick"));
    Settle();
    EXPECT_EQ(Mark(MailMessageProcesser::kRequestType), before);
    EXPECT_EQ(screen->GetSelectedIndex(), 1u);
    EXPECT_TRUE(Row(1, "bg_sel")->IsVisible());
    EXPECT_FALSE(Row(0, "bg_sel")->IsVisible());
    EXPECT_FALSE(Shown(F("content_bg/get").c_str()));
    // A newer mail arrives: the selection stays at index 1, which now holds "Newer".
    PutMail(13, "Newest", 0, 90000, "Hot off the press.");
    PostNotificationNow("on_mail_changed");
    Settle();
    EXPECT_EQ(screen->GetSelectedIndex(), 1u);
    EXPECT_EQ(RowText(0, "title"), "Newest");
    EXPECT_EQ(LabelText(F("content_bg/title").c_str()), "Newer");
}

TEST_F(MailTest, FiveAttachmentsLayOutFourAndOneAndTheRowIsMeasuredAsItFills)
{
    PutMail(21, "Gifts", 10, 90000, "Five gifts for you.",
            { { 4001, 1 }, { 4002, 2 }, { 4003, 3 }, { 4004, 4 }, { 4005, 5 } });
    ASSERT_NE(Open(), nullptr);
    BWUIWidget* cell = ContentCell();
    ASSERT_NE(cell, nullptr);
    BWUIWidget* award = Child<BWUIWidget>(cell, "award_bg");
    BWUIWidget* items = Child<BWUIWidget>(award, "item_bg");
    ASSERT_NE(items, nullptr);
    // award_bg 420 wide: g = (420 - 320) / 5 = 20, f = 10; two rows: 10 + 2 x 90.
    EXPECT_FLOAT_EQ(items->GetSize().height, 10 + 2 * (10 + 80));
    std::vector<ember::EMCoord> places;
    ember::EMArray* children = items->getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        auto* button = dynamic_cast<ember::brightwork::BWUIButton*>(children->objectAtIndex(i));
        if (button) {
            places.emplace_back(button->GetOffsetLeft(), button->GetOffsetTop());
        }
    }
    ASSERT_EQ(places.size(), 5u);
    const float xs[] = { 20, 120, 220, 320, 20 };
    const float ys[] = { 10, 10, 10, 10, 100 };
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_FLOAT_EQ(places[i].x, xs[i]) << i;
        EXPECT_FLOAT_EQ(places[i].y, ys[i]) << i;
    }
    const float filled = screen->FillContentCell(cell, screen->GetContentTable(), 0, 0);
    Draw();
    const ember::EMCoord probe = Centre(Child<BWUIWidget>(cell, "content"));
    const auto before = Pixel(probe.x, probe.y);
    const float measured =
        screen->FillContentCell(screen->GetContentTable()->GetTemplateCell(), screen->GetContentTable(), 0, 1);
    EXPECT_FLOAT_EQ(measured, filled);
    EXPECT_FLOAT_EQ(screen->GetRowHeight(screen->GetContentTable(), 0), filled);
    Draw();
    EXPECT_EQ(Pixel(probe.x, probe.y), before);
    EXPECT_EQ(Child<ember::brightwork::BWUIRichLabel>(cell, "overdue_date")->GetText(),
              "Take the attachments before 1970-1-13 14:46:40");
}

TEST_F(MailTest, TheRemainingTimeReadsDaysOrStartedHoursAndZeroOncePast)
{
    struct Case
    {
        long left;
        const char* text;
    };
    const Case cases[] = { { 3540, "1 hours left" }, { 7200, "2 hours left" }, { 90000, "1 days left" },
                           { 1, "1 hours left" }, { -60, "0 hours left" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        Mails()->_Clear();
        PutMail(31, "Timed", 10, c.left, "Text.");
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(RowText(0, "left_time"), c.text);
        GameControllerManager::GetInstance()->CloseController("MailWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
    // The clock stepped past a mail's expiry.
    Mails()->_Clear();
    PutMail(32, "Soon", 10, 3540, "Text.");
    commontest::FakeSeconds() += 4000;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(RowText(0, "left_time"), "0 hours left");
}

TEST_F(MailTest, TakeSendsItsRequestAndAnEmptyListShowsItsWord)
{
    PutMail(0x200000041ull, "Gift", 10, 90000, "For you.", { { 4001, 3 } });
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Shown(F("content_bg/get").c_str()));
    const size_t from = Mark(MailMessageProcesser::kRequestType);
    TapWidget(Find(F("content_bg/get").c_str()));
    Frame(0);
    const auto words = Words(MailMessageProcesser::kRequestType, from);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0], (std::vector<uint32_t>{ 2404, 0x41, 0x2 }));
    EXPECT_TRUE(Waiting()->IsWaiting(MailController::kTakeWaitMode));

    Mails()->_Clear();
    PostNotificationNow("on_mail_changed");
    Settle();
    EXPECT_TRUE(Shown(F("list_bg").c_str()));
    EXPECT_TRUE(Shown(F("list_bg/empty_word").c_str()));
    EXPECT_FALSE(Shown(F("content_bg/get").c_str()));
    EXPECT_EQ(LabelText(F("content_bg/title").c_str()), "");
    // The taken mail's text, attachments and expiry went with it.
    EXPECT_EQ(screen->GetContentTable()->GetRowCount(), 0);
    EXPECT_EQ(ContentCell(), nullptr);
}

} // namespace
