// The sign-in month, the mailbox and the chat lines as data: the first sign entry of a day stays and
// a replacement wins, a clear keeps the open-on-main flag; mails replace by id and sort newest first
// (unsigned); chat lines trim the main list, index their channel, expire only once started, and the
// flood guard bans on a stepped clock.
#include <gtest/gtest.h>

#include <string>

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BaseDataConfig.h"
#include "ChatData.h"
#include "DaySignData.h"
#include "EMClock.h"
#include "LanguageConfig.h"
#include "MailData.h"
#include "PlayerDataFixture.h"

using datatest::PlayerDataFixture;
using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;

namespace {

DaySignEntry Entry(uint32_t day, uint32_t signedFlag, uint32_t count = 1)
{
    DaySignEntry entry;
    entry.day = day;
    entry.signedFlag = signedFlag;
    entry.awardCount = count;
    return entry;
}

// The title is cut to the size of its buffer and always terminated; the other fields keep their
// defaults, so the mail counts as unread.
MailEntry Mail(uint64_t id, uint32_t sendTime, const char* title = "t")
{
    MailEntry mail;
    mail.mailId = id;
    mail.sendTime = sendTime;
    std::snprintf(mail.title, sizeof(mail.title), "%s", title);
    return mail;
}

ChatRecord Line(uint32_t channel, const std::string& text)
{
    ChatRecord record;
    record.channel = channel;
    record.text = text;
    return record;
}

// Every notification with its channel (-1: no bundle), in the order handed out.
struct Received : ember::brightwork::BWObserver
{
    std::vector<int> channels;
    void OnNotification(const char*, ember::EMObject* data) override
    {
        // A notification without data, or with data of another type, makes the cast give null and
        // is recorded as -1.
        auto* bundle = dynamic_cast<BWBundle*>(data);
        channels.push_back(bundle ? bundle->GetInt32("chat_message_channel") : -1);
    }
};

long g_seconds = 0;
void FakeTime(ember::emTimeval* tp)
{
    tp->tv_sec = g_seconds;
    tp->tv_usec = 0;
}

// Listens for chat notifications from before the first line is posted, so a test can compare what
// was announced with what was stored.
struct SocialData : PlayerDataFixture
{
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        BWNotificationCenter::GetInstance()->AddObserver(&received, "on_receive_chat_message");
    }
    void TearDown() override
    {
        // The observer is a member of this fixture, so it has to leave the notification centre
        // before the fixture is destroyed, or the centre would keep a dangling pointer.
        BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&received);
        ember::EMClock::setTimeSource(nullptr);
        PlayerDataFixture::TearDown();
    }
    // A pass hands out one datum per name: enough passes for every line a test posts.
    void Deliver()
    {
        for (int i = 0; i < 8; ++i) {
            BWNotificationCenter::GetInstance()->DispatchNotifications();
        }
    }

    Received received;
};

} // namespace

TEST_F(SocialData, SignEntriesKeepTheFirstAndReplaceWithTheSecond)
{
    DaySignData* sign = Data<DaySignData>();
    ASSERT_NE(sign, nullptr);
    sign->AddSignEntry(3, Entry(3, 0, 5));
    // A second add for day 3 is ignored, so the 5 awards and the unsigned state of the first entry
    // remain.
    sign->AddSignEntry(3, Entry(3, 1, 9));
    ASSERT_NE(sign->GetSignEntry(3), nullptr);
    EXPECT_EQ(5u, sign->GetSignEntry(3)->awardCount);
    EXPECT_EQ(0u, sign->GetSignedCount());
    // The day comes from the entry itself here, and the signed count follows the replacement.
    sign->ReplaceSignEntry(Entry(3, 1, 9));
    EXPECT_EQ(9u, sign->GetSignEntry(3)->awardCount);
    EXPECT_EQ(1u, sign->GetSignedCount());
    EXPECT_EQ(nullptr, sign->GetSignEntry(4));
    EXPECT_EQ(1u, sign->GetSignEntries().size());
}

TEST_F(SocialData, SignClearKeepsTheOpenOnMainFlag)
{
    DaySignData* sign = Data<DaySignData>();
    sign->SetYear(2026);
    sign->SetMonth(12);
    sign->SetToday(17);
    sign->SetSignedToday(1);
    sign->SetOpenOnMain(1);
    sign->AddSignEntry(1, Entry(1, 1));
    sign->_Clear();
    EXPECT_EQ(0u, sign->GetSignedCount());
    EXPECT_EQ(0u, sign->GetSignedToday());
    // The three values are unsigned, so the sum of what was set can only be zero when each has
    // been cleared.
    EXPECT_EQ(0u, sign->GetYear() + sign->GetMonth() + sign->GetToday());
    EXPECT_TRUE(sign->GetSignEntries().empty());
    EXPECT_EQ(1u, sign->GetOpenOnMain());
}

TEST_F(SocialData, MailsSortBySendTimeLargerFirstUnsigned)
{
    struct Case
    {
        std::vector<uint32_t> times;
        std::vector<uint32_t> order;
    };
    // The large times are negative when read as signed 32-bit numbers: 2147483648 would then sort
    // behind 5, and 0xFFFFFFFF would be -1 and sort behind 0.
    const Case cases[] = {
        { { 5, 9, 7 }, { 9, 7, 5 } },
        { { 5, 2147483648u }, { 2147483648u, 5 } },
        { { 0, 0xFFFFFFFFu, 1 }, { 0xFFFFFFFFu, 1, 0 } },
    };
    for (const Case& c : cases) {
        MailData* mails = Data<MailData>();
        mails->_Clear();
        for (size_t i = 0; i < c.times.size(); ++i) {
            mails->AddMail(Mail(i + 1, c.times[i]));
        }
        ASSERT_EQ(c.order.size(), mails->GetCount());
        for (size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(c.order[i], mails->GetMail(i)->sendTime) << i;
        }
        // An index equal to the count is the first one past the end and gives null.
        EXPECT_EQ(nullptr, mails->GetMail(c.order.size()));
    }
}

// A list reply of many mails in any order reads sorted, equal times in arrival order, and a known
// id found and replaced between reads lands at its new time.
TEST_F(SocialData, ABatchOfMailsReadsSortedWithEqualTimesInArrivalOrder)
{
    MailData* mails = Data<MailData>();
    for (uint64_t id = 1; id <= 300; ++id) {
        // Only the times 0 to 10 occur, so each is shared by 27 or 28 mails and the order among
        // equals is really tested.
        mails->AddMail(Mail(id, uint32_t((id * 37) % 11)));
    }
    ASSERT_EQ(300u, mails->GetCount());
    for (size_t i = 1; i < 300; ++i) {
        const MailEntry* a = mails->GetMail(i - 1);
        const MailEntry* b = mails->GetMail(i);
        // The mails were added with rising ids, so arrival order among equal times is the same as
        // rising id.
        EXPECT_TRUE(a->sendTime > b->sendTime || (a->sendTime == b->sendTime && a->mailId < b->mailId)) << i;
    }
    // Time 100 lies above all others, so mail 150 must move from the middle to the front. It is a
    // replacement, which is why the count after the removal below is 299 and not 300.
    mails->AddMail(Mail(150, 100));
    EXPECT_EQ(150u, mails->GetMail(0)->mailId);
    ASSERT_NE(nullptr, mails->FindMail(299));
    EXPECT_EQ(299u, mails->FindMail(299)->mailId);
    mails->RemoveMail(150);
    EXPECT_EQ(nullptr, mails->FindMail(150));
    EXPECT_EQ(299u, mails->GetCount());
}

// Every id of long lists is found at its place through sorts, replacements and removals, for ids
// that count up, that share their low bits and that differ only in their high word.
TEST_F(SocialData, EveryMailOfALongListIsFoundAtItsPlace)
{
    struct Case
    {
        const char* what;
        uint64_t (*id)(uint64_t k);
    };
    // The second set has its low 12 bits all zero and the third has the same low 32 bits in every
    // id. A lookup that used only those bits could not tell the mails apart.
    const Case cases[] = {
        { "counting", [](uint64_t k) { return k + 1; } },
        { "low bits shared", [](uint64_t k) { return (k + 1) << 12; } },
        { "high word", [](uint64_t k) { return ((k + 1) << 32) | 5u; } },
    };
    const uint64_t count = 3000;
    for (const Case& c : cases) {
        MailData* mails = Data<MailData>();
        mails->_Clear();
        for (uint64_t k = 0; k < count; ++k) {
            // The multiplication scatters the times over 0 to 996, so mails arrive out of order
            // and many times repeat.
            mails->AddMail(Mail(c.id(k), uint32_t((k * 2654435761u) % 997)));
        }
        // Every third mail again, at a new time, then every fifth removed.
        for (uint64_t k = 0; k < count; k += 3) {
            // The new times start at 1000, above every first time, so each of these mails has to
            // move ahead of those not replaced.
            mails->AddMail(Mail(c.id(k), uint32_t(1000 + k)));
        }
        for (uint64_t k = 0; k < count; k += 5) {
            // Multiples of 15 were replaced first and are removed now, which covers an id whose
            // place has already changed. Of 3000 mails 2400 remain.
            mails->RemoveMail(c.id(k));
        }
        size_t kept = 0;
        for (uint64_t k = 0; k < count; ++k) {
            const MailEntry* found = mails->FindMail(c.id(k));
            if (k % 5 == 0) {
                EXPECT_EQ(nullptr, found) << c.what << " " << k;
                continue;
            }
            ++kept;
            ASSERT_NE(nullptr, found) << c.what << " " << k;
            EXPECT_EQ(c.id(k), found->mailId) << c.what;
            EXPECT_EQ(k % 3 == 0 ? uint32_t(1000 + k) : uint32_t((k * 2654435761u) % 997), found->sendTime)
                << c.what << " " << k;
        }
        ASSERT_EQ(kept, mails->GetCount()) << c.what;
        for (size_t i = 1; i < kept; ++i) {
            ASSERT_GE(mails->GetMail(i - 1)->sendTime, mails->GetMail(i)->sendTime) << c.what << " " << i;
        }
        // This id follows the same pattern as the stored ones but was not added, so a near match
        // would show.
        EXPECT_EQ(nullptr, mails->FindMail(c.id(count))) << c.what;
    }
}

TEST_F(SocialData, AKnownMailIdReplacesRecordAndAttachments)
{
    MailData* mails = Data<MailData>();
    EXPECT_EQ(0u, mails->CountUnread());
    MailEntry first = Mail(7, 10, "old");
    // Gives the old record content, an attachment and a read time that the new one lacks, so
    // anything carried over would be seen.
    std::snprintf(first.content, sizeof(first.content), "read before");
    first.attachments[601] = 2;
    first.readTime = 99;
    mails->AddMail(first);
    mails->AddMail(Mail(8, 20));
    MailEntry again = Mail(7, 30, "new");
    again.attachments[602] = 4;
    mails->AddMail(again);
    ASSERT_EQ(2u, mails->GetCount());
    const MailEntry* top = mails->GetMail(0);
    EXPECT_EQ(7u, top->mailId);
    EXPECT_STREQ("new", top->title);
    EXPECT_STREQ("", top->content);
    // The attachments are replaced, not merged: 601 is gone with the old record.
    EXPECT_EQ((std::map<uint32_t, uint32_t>{ { 602, 4 } }), top->attachments);
    // Mail 7 was read before, but its new record has no read time, so it counts as unread again
    // together with mail 8.
    EXPECT_EQ(2u, mails->CountUnread());
    EXPECT_EQ(nullptr, mails->FindMail(0));
    // Removing id 0 or an id that is not stored changes nothing.
    mails->RemoveMail(0);
    mails->RemoveMail(99);
    EXPECT_EQ(2u, mails->GetCount());
    mails->RemoveMail(8);
    EXPECT_EQ(nullptr, mails->FindMail(8));
    EXPECT_EQ(1u, mails->GetCount());
}

// A list reply that fills the room it made, then each of its ids again: every mail keeps its place
// among equal times and takes its new record, and no mail is added or lost.
TEST_F(SocialData, AKnownIdInAFullListTakesItsNewRecordInItsOwnPlace)
{
    MailData* mails = Data<MailData>();
    const uint64_t count = 64;
    // Makes room for exactly as many mails as follow, so the second round meets a full list and
    // must replace without needing another place.
    mails->Reserve(count);
    for (uint64_t id = 1; id <= count; ++id) {
        MailEntry mail = Mail(id, uint32_t(id % 4));
        mail.attachments[600 + uint32_t(id)] = 1;
        mails->AddMail(std::move(mail));
    }
    // Goes through the ids backwards: if a replacement counted as a new arrival, the mails of
    // equal time would end up in reverse order.
    for (uint64_t id = count; id >= 1; --id) {
        MailEntry again = Mail(id, uint32_t(id % 4), "again");
        again.attachments[700 + uint32_t(id)] = 2;
        mails->AddMail(std::move(again));
    }
    ASSERT_EQ(count, mails->GetCount());
    for (size_t i = 0; i < count; ++i) {
        const MailEntry* mail = mails->GetMail(i);
        ASSERT_NE(nullptr, mail) << i;
        // Times 3, 2, 1, 0 in turn, each time's mails by id.
        const uint32_t time = 3 - uint32_t(i / 16);
        // The ids with this time, counted upwards: position 17 has time 2 and gives 2 + 4 * 1 = 6,
        // and 6 % 4 is 2. Time 0 starts at id 4 because ids begin at 1.
        const uint64_t id = (time == 0 ? 4 : time) + 4 * (i % 16);
        EXPECT_EQ(id, mail->mailId) << i;
        EXPECT_STREQ("again", mail->title) << i;
        EXPECT_EQ((std::map<uint32_t, uint32_t>{ { 700 + uint32_t(id), 2 } }), mail->attachments) << i;
        // The lookup by id must lead to the very record that stands at this position, not to a
        // copy or an old place.
        EXPECT_EQ(mail, mails->FindMail(id)) << i;
    }
}

TEST_F(SocialData, AFourthLineDropsTheOldestMainLineAndChannelFiveNothing)
{
    ChatData* chat = Data<ChatData>();
    for (int i = 0; i < 4; ++i) {
        chat->AddMessage(Line(i % 2, "line " + std::to_string(i)));
    }
    // Five is the first number past the channels, so this line is neither stored nor announced.
    chat->AddMessage(Line(5, "nowhere"));
    Deliver();
    // Without a base data table the main list holds 3 lines for 10 seconds each, while the list of
    // all lines keeps the dropped one.
    ASSERT_EQ(3u, chat->GetMainMessages().size());
    EXPECT_EQ("line 1", chat->GetMainMessages()[0].text);
    EXPECT_FLOAT_EQ(10.0f, chat->GetMainMessages()[0].stayTime);
    EXPECT_EQ(4u, chat->GetAllMessages().size());
    EXPECT_EQ((std::vector<uint32_t>{ 1, 3 }), *chat->GetChannelMessages(1));
    EXPECT_EQ(nullptr, chat->GetChannelMessages(5));
    EXPECT_EQ((std::vector<int>{ 0, 1, 0, 1 }), received.channels);
}

// A long session keeps the newest lines up to the bound; every channel list still names its own
// lines, oldest first, and nothing is measured until a screen asks.
TEST_F(SocialData, TheAllLinesListKeepsTheNewestUpToItsBound)
{
    ChatData* chat = Data<ChatData>();
    const size_t total = ChatData::kMaxAllMessages + 57;
    for (size_t i = 0; i < total; ++i) {
        chat->AddMessage(Line(uint32_t(i % 3 == 0 ? 2 : i % 5), "line " + std::to_string(i)));
    }
    const std::vector<ChatRecord>& all = chat->GetAllMessages();
    ASSERT_EQ(ChatData::kMaxAllMessages, all.size());
    EXPECT_EQ("line 57", all.front().text);
    EXPECT_EQ("line " + std::to_string(total - 1), all.back().text);
    size_t listed = 0;
    for (uint32_t channel = 0; channel < ChatData::kChannelCount; ++channel) {
        // Dropping lines from the front shifts every later one, so positions that were not
        // adjusted would name a line of another channel or run past the end.
        const std::vector<uint32_t>& positions = *chat->GetChannelMessages(channel);
        listed += positions.size();
        for (size_t i = 0; i < positions.size(); ++i) {
            ASSERT_LT(positions[i], all.size());
            EXPECT_EQ(channel, all[positions[i]].channel);
            EXPECT_TRUE(i == 0 || positions[i - 1] < positions[i]);
        }
    }
    // Together the channel lists name as many lines as are stored, so none is missing and no
    // dropped line is still listed.
    EXPECT_EQ(all.size(), listed);
    for (const ChatRecord& line : all) {
        EXPECT_FALSE(line.measured);
    }
    // One pass per posted line is enough to hand out everything; the lines that were dropped later
    // had been announced too.
    for (size_t i = 0; i < total; ++i) {
        BWNotificationCenter::GetInstance()->DispatchNotifications();
    }
    EXPECT_EQ(total, received.channels.size());
}

TEST_F(SocialData, MainLinesExpireOnlyAfterStart)
{
    ChatData* chat = Data<ChatData>();
    chat->AddMessage(Line(1, "stays"));
    // A minute is far beyond the stay time of 10 seconds, but before Start no time is taken off a
    // line.
    chat->Update(60.0f);
    EXPECT_EQ(1u, chat->GetMainMessages().size());
    chat->Start();
    chat->AddMessage(Line(2, "goes"));
    Deliver();
    // Forgets the two announcements of the added lines, so only what the expiry sends is left to
    // compare.
    received.channels.clear();
    chat->Update(9.5f);
    EXPECT_EQ(2u, chat->GetMainMessages().size());
    // 9.5 and 0.5 make exactly 10, so a line goes once its time is used up, not only after it. The
    // line added before Start goes too, with its full 10 seconds counted from there.
    chat->Update(0.5f);
    Deliver();
    EXPECT_TRUE(chat->GetMainMessages().empty());
    // Each expired line sends one notification without a bundle.
    EXPECT_EQ((std::vector<int>{ -1, -1 }), received.channels);
    EXPECT_EQ(2u, chat->GetAllMessages().size());
}

TEST_F(SocialData, FloodGuardBansTheSendAfterTooManyInTheWatch)
{
    g_seconds = 1000;
    ember::EMClock::setTimeSource(&FakeTime);
    ChatData* chat = Data<ChatData>();
    struct Step
    {
        long at;
        bool refused;
    };
    // Three a second apart pass, the fourth within 3 s passes and bans for 5 s.
    const Step steps[] = { { 1000, false }, { 1001, false }, { 1002, false }, { 1003, false },
                           { 1004, true },  { 1007, true },  { 1008, false }, { 1009, false } };
    for (const Step& s : steps) {
        g_seconds = s.at;
        // The question itself counts as a send and moves the guard on, so it is asked exactly once
        // per step.
        EXPECT_EQ(s.refused, chat->IsSendingTooFast()) << s.at;
    }
}

TEST_F(SocialData, ChatSettingsComeFromTheBaseData)
{
    // Only three settings are fed; the watch interval of 3 and the watch amount of 2 checked below
    // are the values used when a key is absent.
    Feed<BaseDataConfig>("base_data.xml", "<b><d key=\"MAX_MAIN_MESSAGE_STAY_TIME\" value=\"2.5\"/>"
                                          "<d key=\"MAX_MAIN_MESSAGE_AMOUNT\" value=\"1\"/>"
                                          "<d key=\"BAND_CHAT_TIME\" value=\"9\"/></b>");
    ChatData* chat = Data<ChatData>();
    EXPECT_FLOAT_EQ(2.5f, chat->GetMainStayTime());
    EXPECT_EQ(1u, chat->GetMainLimit());
    EXPECT_EQ(9, chat->GetBanLength());
    EXPECT_EQ(3, chat->GetWatchInterval());
    EXPECT_EQ(2, chat->GetWatchAmount());
    chat->AddMessage(Line(0, "a"));
    chat->AddMessage(Line(0, "b"));
    ASSERT_EQ(1u, chat->GetMainMessages().size());
    EXPECT_EQ("b", chat->GetMainMessages()[0].text);
}

TEST_F(SocialData, ChannelNamesAndColours)
{
    // Without a language table the name is empty.
    EXPECT_EQ("", ChatData::GetChannelName(1));
    Feed<LanguageConfig>("Language.xml", "<root><s ID=\"20000200\" VALUE=\"other\"/><s ID=\"20000201\" VALUE=\"world\"/>"
                                         "<s ID=\"20000205\" VALUE=\"system\"/></root>");
    struct Case
    {
        uint32_t channel;
        const char* name;
        const char* colour;
    };
    // Channel 0 reads text 20000201 and channel 4 reads 20000205, so the id moves with the
    // channel. Channels 1 to 3 have no text in this table and give an empty name, and 7, which is
    // no channel, takes text 20000200 and the colour of channel 0.
    const Case cases[] = { { 0, "world", "FFFFFF00" }, { 1, "", "FF00B050" }, { 2, "", "FFF79646" },
                           { 3, "", "FFFF96FF" },     { 4, "system", "FFFF0000" }, { 7, "other", "FFFFFF00" } };
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, ChatData::GetChannelName(c.channel)) << c.channel;
        EXPECT_STREQ(c.colour, ChatData::GetChannelColor(c.channel)) << c.channel;
    }
}

TEST_F(SocialData, ClearForgetsLinesAndTheGuardButKeepsSettings)
{
    ChatData* chat = Data<ChatData>();
    chat->Start();
    ChatRecord partner = Line(3, "p");
    partner.senderId = 42;
    chat->AddPartner(partner);
    chat->AddPrivateTarget(partner);
    EXPECT_EQ(1u, chat->GetPartners().size());
    // Writes through the returned pointer so that the clear has a sender to forget.
    chat->GetPrivateTarget()->senderId = 42;
    chat->AddMessage(Line(3, "x"));
    chat->_Clear();
    EXPECT_FALSE(chat->IsStarted());
    EXPECT_TRUE(chat->GetAllMessages().empty() && chat->GetMainMessages().empty() && chat->GetPartners().empty());
    // The channel list itself survives the clear and is merely empty, so the lookup does not give
    // null.
    EXPECT_TRUE(chat->GetChannelMessages(3)->empty());
    EXPECT_EQ(0u, chat->GetPrivateTarget()->senderId);
    // A cleared target holds 0xFFFFFFFF as its channel, since 0 would name a real one.
    EXPECT_EQ(0xFFFFFFFFu, chat->GetPrivateTarget()->channel);
    EXPECT_FLOAT_EQ(10.0f, chat->GetMainStayTime());
}
