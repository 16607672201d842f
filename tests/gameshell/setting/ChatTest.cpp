// The chat screen on its layout against the loopback game-server peer: a typed line sent as 1100
// with target 0 and send type 1, the chat ban (unsigned, for ever first, "not below now" refused),
// the view channel's filter and lines shown as typed (no picture asked for) with the height the
// chat data measured.
#include <cstring>
#include <string>

#include "../role/RoleFixture.h"
#include "BWUIRichLabel.h"
#include "BWUITableView.h"
#include "BWUITextField.h"
#include "ChatController.h"
#include "ChatData.h"
#include "DynamicData.h"
#include "EMClock.h"
#include "EMTextureCache.h"
#include "MessageBoxController.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Drives the chat screen for a leading actor whose record the test writes itself, then checks what
// reaches the peer and what the table shows. The sending tests set the ban time through Actor,
// fill the field and send by a tap or by Send, with TrySend folding the outcome into one string.
// The view test leaves the network out: it adds records to ChatData and dispatches the
// notifications before it counts rows. In each test the actor is made before the screen opens.
class ChatTest : public roletest::RoleFixture
{
protected:
    void SetUp() override
    {
        RoleFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before more is built on the fixture.
        if (HasFatalFailure()) {
            return;
        }
        PutTexts({ { 20400055, "Banned" }, { 20400054, "Wait %u %u %u" }, { 20000130, "Me" },
                   { 20000129, "%s|%s|%s|%s|%s|%s|%s" } });
    }
    static uint32_t Now()
    {
        emTimeval clock;
        EMClock::gettimeofday(&clock, nullptr);
        return static_cast<uint32_t>(clock.tv_sec);
    }
    // The leading actor 9 with its chat-ban time.
    void Actor(uint32_t ban)
    {
        // Zeroed first, so the four bytes of the name are followed by a zero. The id lies at byte
        // 0 and the ban time at byte 184.
        uint8_t record[LeadingActor::kRecordSize] = {};
        const uint64_t id = 9;
        std::memcpy(record, &id, 8);
        std::memcpy(record + 16, "Ayla", 4);
        maintest::PutU32(record, 132, 1);
        maintest::PutU32(record, 184, ban);
        CharacterManager::GetInstance()->CreateLeadingActor(record);
    }
    std::string BoxText()
    {
        // With no box the result is empty, so a refusal that shows nothing cannot pass for one of
        // the expected texts.
        if (!Boxes() || !Boxes()->HasCurrent()) {
            return "";
        }
        const auto boxes = Boxes()->GetBoxes();
        return boxes.empty() ? "" : boxes[0].text;
    }
    // Sends "@hello" under the ban: the box shown, or "sent".
    std::string TrySend(uint32_t ban)
    {
        Actor(ban);
        ChatController* chat = OpenScreen<ChatController>("Chat");
        EXPECT_NE(chat, nullptr);
        if (!chat) {
            return "";
        }
        chat->GetChatField()->SetText("@hello");
        const bool sent = chat->Send();
        Settle();
        // A plain "sent" means that no box came up either; a line that goes out and still raises a
        // box gives "sent+box" and fails the comparison.
        return sent ? (BoxText().empty() ? "sent" : "sent+box") : BoxText();
    }
    static bool Cached(const char* name)
    {
        return EMTextureCache::sharedTextureCache()->textureForPath(name) != nullptr;
    }
    void TapPath(const char* path)
    {
        TapWidget(Find(path));
        Settle();
    }
};

} // namespace

TEST_F(ChatTest, ATypedLineGoesOutWithTargetZeroAndSendTypeOneAndTheFieldEmpties)
{
    Actor(0);
    ChatController* chat = OpenScreen<ChatController>("Chat");
    ASSERT_NE(chat, nullptr);
    // The channel viewed and the send type are separate values: the screen opens on 5, yet the
    // line below goes out with type 1.
    EXPECT_EQ(5u, chat->GetViewChannel());
    ASSERT_NE(chat->GetChatField(), nullptr);
    EXPECT_TRUE(chat->GetChatField()->isVisible());
    chat->GetChatField()->SetText("hi");
    TapPath("ChatWnd/ChatFrame/ChatMain/BtnSend");
    const auto frames = Sent(1100);
    ASSERT_EQ(frames.size(), 1u);
    // 23 bytes, low byte first: the actor's id 9 in eight, the target 0 in eight, the send type 1
    // in four, then the text with its closing zero.
    const std::vector<uint8_t> body = { 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'h', 'i', 0 };
    EXPECT_EQ(frames[0].body, body);
    EXPECT_STREQ("", chat->GetChatField()->GetText());
}

TEST_F(ChatTest, AForEverBanIsTestedFirst)
{
    // As an unsigned time this value is also later than now, so a plain comparison would give a
    // "Wait" text; read as signed it would be -1, long over, and the line would go out.
    EXPECT_EQ("Banned", TrySend(0xFFFFFFFFu));
}

TEST_F(ChatTest, ABanInTheFutureShowsTheTimeLeft)
{
    // 3725 s is 1 x 3600 + 2 x 60 + 5, shown as hours, minutes and seconds.
    EXPECT_EQ("Wait 1 2 5", TrySend(Now() + 3725));
}

TEST_F(ChatTest, ABanEndingThisSecondStillRefuses)
{
    EXPECT_EQ("Wait 0 0 0", TrySend(Now()));
}

TEST_F(ChatTest, AnEndedBanSends)
{
    EXPECT_EQ("sent", TrySend(Now() - 5));
    EXPECT_EQ(Sent(1100).size(), 1u);
}

TEST_F(ChatTest, TheViewChannelFiltersAndLinesShowAsTypedAtTheirMeasuredHeight)
{
    Picture("x.png", 200, 40, 40);
    Actor(0);
    ChatController* chat = OpenScreen<ChatController>("Chat");
    ASSERT_NE(chat, nullptr);
    ChatData* data = DynamicData::GetInstance()->GetData<ChatData>();
    ASSERT_NE(data, nullptr);
    TapPath("ChatWnd/ChatFrame/ChatMain/BtnChannelG");
    EXPECT_EQ(2u, chat->GetViewChannel());
    BWUITableView* table = chat->GetChatTable();
    ASSERT_NE(table, nullptr);
    ChatRecord line;
    line.channel = 1;
    line.senderId = 5;
    line.senderName = "Bo";
    line.text = "<b>x";
    ChatData::MeasureRecord(line);
    data->AddMessage(line);
    BWNotificationCenter::GetInstance()->DispatchNotifications();
    Settle();
    // The record is on channel 1 while 2 is viewed. It is held back from the table but not lost,
    // as the count of 2 further down shows.
    EXPECT_EQ(0, table->GetRowCount());
    line.channel = 2;
    line.text = "<img src='x.png'/>";
    // Measured again because the text has changed; the row height is compared with this record's
    // chatHeight, not with that of the first line.
    ChatData::MeasureRecord(line);
    data->AddMessage(line);
    BWNotificationCenter::GetInstance()->DispatchNotifications();
    Settle();
    ASSERT_EQ(1, table->GetRowCount());
    BWUITableCell* cell = table->CellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    const std::string shown = dynamic_cast<BWUIRichLabel*>(cell->FindWidgetByName("ChatText"))->GetText();
    EXPECT_NE(std::string::npos, shown.find("&lt;img")) << shown;
    EXPECT_EQ(line.chatHeight, chat->GetRowHeight(table, 0));
    // Every channel again: both lines.
    TapPath("ChatWnd/ChatFrame/ChatMain/BtnChannelA");
    EXPECT_EQ(2, table->GetRowCount());
    const std::string first = dynamic_cast<BWUIRichLabel*>(table->CellAtIndex(0)->FindWidgetByName("ChatText"))->GetText();
    EXPECT_NE(std::string::npos, first.find("&lt;b&gt;x")) << first;
    Settle();
    // This alone would also hold if labels loaded no pictures at all, which is why the raw mark-up
    // is set afterwards as a counter-check.
    EXPECT_FALSE(Cached("x.png"));
    // The same mark-up unescaped would have asked for the picture.
    dynamic_cast<BWUIRichLabel*>(table->CellAtIndex(1)->FindWidgetByName("ChatText"))->SetText("<img src='x.png'/>");
    Settle();
    EXPECT_TRUE(Cached("x.png"));
}
