// The mail messages against the peer: the two requests and their waiting windows, the full and
// compact lists (attachment pairs filtered, texts kept inside their fields), content, read time and
// removal for known and unknown ids, the refusals, and the attachments received with their toasts.
#include <gtest/gtest.h>

#include "BackPackData.h"
#include "CommunicateController.h"
#include "GameHelper.h"
#include "MailData.h"
#include "MailMessageProcesser.h"
#include "MessageProcesserManager.h"
#include "SocialFixture.h"

using namespace socialtest;

namespace {

// Plays peer replies into the mail processer and checks three results: the stored MailData, the
// posted notes and the toasts. Requests leave as 2400 frames and replies come in as 2401 frames,
// and in both the first 32-bit word of the body is the op code that selects the handling. A test
// usually plays a list first, since content, read time and removal work on mails already stored by
// id. Notes and toasts pile up within a test, so later checks count on from earlier ones unless
// notes.Clear() is called.
struct Mail : SocialFixture
{
    void SetUp() override
    {
        // The base set-up goes first because the texts, goods and watches below are added to the
        // world it builds.
        SocialFixture::SetUp();
        // The refusal text's id is 20000000 plus the result code, so code 21 finds 20000021. The
        // other five are the formats for gained goods and values.
        PutTexts({ { 20000021, "Refused 21" }, { 20000153, "%s x%u" }, { 20000147, "exp +%u" },
                   { 20000148, "gold +%u" }, { 20000149, "silver +%u" }, { 20000150, "strength +%u" } });
        // Goods 601 and 602 are the known ones here; the attachment test relies on 999 being
        // absent.
        PutGoods({ 601, 602 });
        Watch({ "on_mail_changed", "on_mail_content_received", "on_mail_read_time_changed" });
    }

    static MailMessageProcesser* Processer()
    {
        return MessageProcesserManager::GetInstance()->GetProcesser<MailMessageProcesser>();
    }

    // Waiting() may give null while no window exists, so it is tested before being asked for the
    // mode.
    bool WaitingFor(int mode) { return Waiting() && Waiting()->IsWaiting(mode); }

    // A 2403 list of (record, pairs).
    void PlayList(const std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>>& mails)
    {
        Body b;
        // The count stands once at the front, and every record is followed directly by its own
        // pair block. That block has its own count, so the records do not lie at a fixed stride.
        b.U32(2403).U32(uint32_t(mails.size()));
        for (const auto& m : mails) {
            b.Raw(m.first).Raw(m.second);
        }
        Play(2401, b.bytes);
    }
};

} // namespace

// A body is the 4-byte op code and the 8-byte mail id, twelve bytes together. Content waits under
// mode 19 and attachments under mode 22.
TEST_F(Mail, RequestsAreTwelveBytesBehindTheirWaitingWindows)
{
    // Id 0 is refused before a window opens; a window shown for it would wait for a reply to a
    // request that never left.
    EXPECT_FALSE(Processer()->RequestMailContent(0));
    EXPECT_FALSE(WaitingFor(19));
    // The id has a bit above the low 32, so a request that cut it to one word would send 7 and
    // fail the frame check below.
    ASSERT_TRUE(Processer()->RequestMailContent(0x100000007ull));
    EXPECT_TRUE(WaitingFor(19));
    ASSERT_TRUE(Processer()->RequestAttachments(9));
    EXPECT_TRUE(WaitingFor(22));
    const auto frames = Sent(2400, 2);
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(Body().U32(2406).U64(0x100000007ull).bytes, frames[0].body);
    EXPECT_EQ(Body().U32(2404).U64(9).bytes, frames[1].body);
}

TEST_F(Mail, FullListKeepsOnlyWholePairsAndSortsNewestFirst)
{
    // A pair needs both a goods id and a count: { 5, 0 } and { 0, 7 } are dropped and { 9, 2 }
    // stays. The send times 5, 9 and 7 arrive unsorted and must come out as nine, seven, five.
    PlayList({ { FullMail(1, 5, "five"), Pairs({ { 5, 0 }, { 0, 7 }, { 9, 2 } }) },
               { FullMail(2, 9, "nine"), Pairs({}) },
               { FullMail(3, 7, "seven"), Pairs({ { 601, 1 } }) } });
    MailData* mails = Data<MailData>();
    ASSERT_EQ(3u, mails->GetCount());
    EXPECT_STREQ("nine", mails->GetMail(0)->title);
    EXPECT_STREQ("seven", mails->GetMail(1)->title);
    EXPECT_EQ((std::map<uint32_t, uint32_t>{ { 9, 2 } }), mails->FindMail(1)->attachments);
    EXPECT_STREQ("Sender", mails->FindMail(1)->senderName);
    // The fixture numbers the record's four loose words 1 to 4, so a field read from a wrong
    // offset shows up as a wrong number.
    EXPECT_EQ(1u, mails->FindMail(1)->mailWord1);
    EXPECT_EQ(4u, mails->FindMail(1)->mailWord4);
    // Three mails arrive but the list posts once, after the whole of it is stored.
    EXPECT_EQ(1, Posted("on_mail_changed"));
}

// The claimed count comes off the wire and can exceed what the frame holds. Reading past the frame
// gives zeros, which must not turn into mails with id 0.
TEST_F(Mail, ACountPastTheRecordsIsCutToThemAndAnIdIsKeptOnce)
{
    struct Case
    {
        const char* what;
        uint32_t claimed;
        std::vector<uint64_t> ids;
        size_t kept;
    };
    const Case cases[] = {
        { "a billion claimed, one present", 1000000000u, { 8 }, 1 },
        { "two claimed, none present", 2, {}, 0 },
        { "one id twice", 2, { 8, 8 }, 1 },
        { "id 0 twice", 3, { 0, 0, 9 }, 2 },
    };
    for (const Case& c : cases) {
        // Mails stay stored between lists, so without this the counts of one case would run into
        // the next.
        Data<MailData>()->_Clear();
        Body b;
        b.U32(2403).U32(c.claimed);
        uint32_t time = 1;
        for (uint64_t id : c.ids) {
            // Send times rise with the position, and the title repeats the time, so the title
            // tells which record of a repeated id survived.
            const uint32_t sent = time++;
            b.Raw(FullMail(id, sent, "t" + std::to_string(sent))).Raw(Pairs({}));
        }
        Play(2401, b.bytes);
        EXPECT_EQ(c.kept, Data<MailData>()->GetCount()) << c.what;
    }
    // The later record of an id is the one kept; newest first.
    const MailData* kept = Data<MailData>();
    // This reads what the last case left: id 9 sent at 3, then id 0 sent at 2. The oldest mail is
    // therefore the second record of id 0, titled "t2" and not "t1".
    const MailEntry* last = kept->GetMail(kept->GetCount() - 1);
    ASSERT_NE(nullptr, last);
    EXPECT_STREQ("t2", last->title);
}

TEST_F(Mail, TextsThatFillTheirFieldsKeepTheirLastByteZero)
{
    // The 352 bytes cover sender (32), title (64) and content (256) without a single zero between
    // them. An unterminated copy would run on into the next field.
    const std::vector<uint8_t> full = Body().U64(4).Zeros(16).Raw(std::vector<uint8_t>(352, 'z')).U32(1).Zeros(12)
                                          .bytes;
    Play(2401, Body().U32(2407).Raw(full).Raw(Pairs({})).bytes);
    // The compact record has no content, so 96 bytes fill its sender and title. It is added beside
    // mail 4 instead of replacing the stored list.
    Play(2401, Body().U32(2415).U32(1).U64(5).Zeros(8).Raw(std::vector<uint8_t>(96, 'y')).U32(2).Zeros(12).bytes);
    MailData* mails = Data<MailData>();
    ASSERT_EQ(2u, mails->GetCount());
    EXPECT_EQ(std::string(31, 'z'), mails->FindMail(4)->senderName);
    EXPECT_EQ(std::string(63, 'z'), mails->FindMail(4)->title);
    EXPECT_EQ(std::string(255, 'z'), mails->FindMail(4)->content);
    EXPECT_EQ(std::string(31, 'y'), mails->FindMail(5)->senderName);
    EXPECT_EQ(std::string(63, 'y'), mails->FindMail(5)->title);
    // The send time lies behind the filled texts; reading 2 shows that cutting a text by one byte
    // does not shift the fields after it.
    EXPECT_EQ(2u, mails->FindMail(5)->sendTime);
}

TEST_F(Mail, ContentThenACompactRecordEmptiesIt)
{
    PlayList({ { FullMail(7, 5, "t"), Pairs({ { 601, 1 } }) } });
    ASSERT_TRUE(Processer()->RequestContent(7));
    // The reply replaces the attachments instead of adding to them: 601 from the list is gone, 602
    // stays, and the pair with goods id 0 is filtered as in a list.
    Play(2401, Body().U32(2416).U64(7).Text("dear player", 256).Raw(Pairs({ { 602, 3 }, { 0, 1 } })).bytes);
    EXPECT_FALSE(WaitingFor(19));
    MailEntry* mail = Data<MailData>()->FindMail(7);
    EXPECT_STREQ("dear player", mail->content);
    EXPECT_EQ((std::map<uint32_t, uint32_t>{ { 602, 3 } }), mail->attachments);
    ASSERT_NE(nullptr, notes.Last("on_mail_content_received"));
    EXPECT_EQ(7u, notes.Last("on_mail_content_received")->GetUInt64("mail_db_id"));

    Play(2401, Body().U32(2415).U32(1).Raw(CompactMail(7, 6, "t", 50)).bytes);
    // The entry is looked up again because the compact record may have replaced the one the
    // earlier pointer refers to. That record carries neither content nor pairs, so both end up
    // empty.
    mail = Data<MailData>()->FindMail(7);
    EXPECT_STREQ("", mail->content);
    EXPECT_TRUE(mail->attachments.empty());
    EXPECT_EQ(50u, mail->readTime);
    // An empty compact list still posts.
    notes.Clear();
    Play(2401, Body().U32(2415).U32(0).bytes);
    EXPECT_EQ(1, Posted("on_mail_changed"));
}

// Content and read time for an id not stored must neither create a mail nor post. A read time of 0
// is ignored even for a known id.
TEST_F(Mail, UnknownIdsAndZeroReadTimesChangeNothing)
{
    PlayList({ { FullMail(7, 5, "t"), Pairs({}) } });
    notes.Clear();
    Play(2401, Body().U32(2416).U64(8).Text("x", 256).Raw(Pairs({})).bytes);
    Play(2401, Body().U32(2417).U64(8).U32(5).bytes);
    Play(2401, Body().U32(2417).U64(7).U32(0).bytes);
    EXPECT_EQ(0u, Data<MailData>()->FindMail(7)->readTime);
    // Covers all three replies above at once, which is why the notes were cleared after the list
    // was played.
    EXPECT_TRUE(notes.posted.empty());
    Play(2401, Body().U32(2417).U64(7).U32(40).bytes);
    EXPECT_EQ(40u, Data<MailData>()->FindMail(7)->readTime);
    EXPECT_EQ(1, Posted("on_mail_read_time_changed"));
    // Removal of an unknown id still posts; a known one goes.
    Play(2401, Body().U32(2413).U64(8).bytes);
    EXPECT_EQ(1, Posted("on_mail_changed"));
    Play(2401, Body().U32(2413).U64(7).bytes);
    EXPECT_EQ(0u, Data<MailData>()->GetCount());
    EXPECT_EQ(2, Posted("on_mail_changed"));
}

// Any result other than 10000 would be a refusal to these replies' readers; 21 stands for one
// here, in the content reply 2418 and the attachment reply 2405.
TEST_F(Mail, RefusalsHideTheirWindowAndShowTheCode)
{
    struct Case
    {
        int mode;
        std::vector<uint8_t> body;
    };
    const Case cases[] = { { 19, Body().U32(2418).U32(21).bytes }, { 22, Body().U32(2405).U32(21).bytes } };
    for (const Case& c : cases) {
        // The window is opened directly, without a request, so the test depends on the reply alone
        // to close it.
        ASSERT_TRUE(ShowCommunicateWindow(c.mode, 30.0f));
        // Toasts of the first case are still listed in the second, so the check is for one more
        // than before.
        const size_t toasts = ShownToasts().size();
        Play(2401, c.body);
        EXPECT_FALSE(WaitingFor(c.mode)) << c.mode;
        ASSERT_EQ(toasts + 1, ShownToasts().size());
        EXPECT_EQ("Refused 21", ShownToasts().back());
    }
    EXPECT_EQ(0, Posted("on_mail_changed"));
}

// The reply carries new totals, not gains. A toast shows the difference from what was held before,
// so the old values must be read before they are overwritten.
TEST_F(Mail, AttachmentsToastEachGainAndSetTheFourValues)
{
    // The actor starts with 500 gold and 100 silver; totals of 600 and 150 then give "+100" and
    // "+50".
    LeadingActor* actor = MakeActor(77, 3, 500, 100);
    // Two of goods 601 are already held under item id 1, so the reply's count of 5 toasts "x3".
    // Goods 602 start from nothing and toast "x1".
    Data<BackPackData>()->UpdateItem([] {
        BackPackItem item;
        item.itemId = 1;
        item.goodsId = 601;
        item.count = 2;
        return item;
    }());
    Play(2401, Body().U32(2405).U32(10000).U32(3).Raw(Item(1, 601, 5)).Raw(Item(2, 602, 1)).Raw(Item(3, 999, 4))
                   .U32(0).U32(600).U32(150).U32(0).bytes);
    EXPECT_EQ((std::vector<std::string>{ "G x3", "G x1", "gold +100", "silver +50" }), ShownToasts());
    EXPECT_EQ(600u, actor->GetGold());
    EXPECT_EQ(150u, actor->GetSilver());
    // Goods outside the table are neither kept nor toasted.
    EXPECT_EQ(0u, Data<BackPackData>()->GetItemCount(999));
    EXPECT_EQ(1, Posted("on_mail_changed"));

    // Equal values and no items: no toast, lower values set too.
    actor->SetExp(30);
    // Exp 30 and gold 600 match what the actor has, and silver falls from 150 to 20. A drop is
    // stored without a toast, where an unsigned subtraction would give a huge gain.
    Play(2401, Body().U32(2405).U32(10000).U32(0).U32(30).U32(600).U32(20).U32(0).bytes);
    EXPECT_EQ(4u, ShownToasts().size());
    EXPECT_EQ(20u, actor->GetSilver());
    EXPECT_EQ(30u, actor->GetExp());
    EXPECT_EQ(2, Posted("on_mail_changed"));
}

// The items are stored before the actor is needed, so the five goods arrive even though the values
// and the change note are skipped.
TEST_F(Mail, AttachmentsWithoutTheLeadingActorSkipTheRest)
{
    Play(2401, Body().U32(2405).U32(10000).U32(1).Raw(Item(1, 601, 5)).U32(0).U32(600).U32(150).U32(0).bytes);
    EXPECT_EQ(5u, Data<BackPackData>()->GetItemCount(601));
    EXPECT_EQ(0, Posted("on_mail_changed"));
}
