/*
 * Sends the two mail requests and applies the server's mail operations to MailData.
 * MsgMail::Process hands the body to OnMailMessage, which reads the operation code and leaves the
 * cursor behind it; the chosen handler reads the rest in wire order, changes the mail data and
 * posts a notification the screens can listen to. A waiting window opened by a request is taken
 * down by the reply or refusal that answers it. No state is kept here between messages.
 */
#include "MailMessageProcesser.h"

#include <algorithm>
#include <cstring>

#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "CBufferResolve.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MailData.h"
#include "NetMessages.h"
#include "Network.h"
#include "ReplyDispatch.h"
#include "WireBody.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;

namespace {

MailData* Mails()
{
    return DynamicData::GetInstance()->GetData<MailData>();
}

void PostChanged()
{
    BWNotificationCenter::GetInstance()->PostNotification("on_mail_changed");
}

// Pairs with a zero goods id or a zero amount are no attachment.
void ReadAttachments(CBufferResolve& body, std::map<uint32_t, uint32_t>& attachments)
{
    // One pair is two u32, so 8 bytes per entry bound the count.
    const uint32_t count = body.CapCount(body.ReadU32(), 8);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t goodsId = body.ReadU32();
        const uint32_t amount = body.ReadU32();
        if (goodsId != 0 && amount != 0) {
            // A goods id that comes twice keeps its last amount; the amounts are not added up.
            attachments[goodsId] = amount;
        }
    }
}

// Taking the array by reference gives N the field's real size; a text that fills the field loses
// its last byte to the 0.
template <size_t N>
void Terminate(char (&text)[N])
{
    text[N - 1] = '\0';
}

template <typename... A>
void Toast(uint32_t id, const A&... args)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const std::string text = language ? language->GetFormatString(id, args...) : std::string();
    ShowToast(text.c_str());
}

bool SendMailRequest(uint32_t code, uint64_t mailId)
{
    // The body is 12 bytes without padding: the code at 0, the mail id at 4. True as a result
    // means the message was queued, not that it has been sent.
    uint8_t body[12] = {};
    PutU32(body, 0, code);
    PutU64(body, 4, mailId);
    return SendMessageEx(MailMessageProcesser::kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

} // namespace

bool MailMessageProcesser::RequestAttachments(uint64_t mailId)
{
    ShowCommunicateWindow(kReceiveWaitMode, kRequestTimeOut);
    return SendMailRequest(kOpReceive, mailId);
}

bool MailMessageProcesser::RequestContent(uint64_t mailId)
{
    // Checked before the window opens, since no reply would come to take it down again.
    if (mailId == 0) {
        return false;
    }
    ShowCommunicateWindow(kContentWaitMode, kRequestTimeOut);
    return SendMailRequest(kOpContent, mailId);
}

void MailMessageProcesser::ReadFullMail(CBufferResolve& body, MailEntry& mail)
{
    // One read fills the MailRecord base in place, so that struct's layout has to match the wire
    // byte for byte. The attachments map lies outside the base and is filled from the pairs behind
    // the record.
    body.ReadBytes(static_cast<MailRecord*>(&mail), sizeof(MailRecord));
    // The server's texts may fill their fields: each keeps its 0 as the compact and content paths do.
    Terminate(mail.senderName);
    Terminate(mail.title);
    Terminate(mail.content);
    ReadAttachments(body, mail.attachments);
}

void MailMessageProcesser::OnMailMessage(CBufferResolve& body)
{
    if (!body.GetCursor()) {
        return;
    }
    // Reading the code moves the cursor, so a handler must not read it again. Unknown codes are
    // ignored.
    switch (body.ReadU32()) {
    case kOpMailList: OnMailList(body); break;
    case kOpReceived: OnAttachmentsReceived(body); break;
    case kOpMail:
    case kOpMailAgain: OnMail(body); break;
    case kOpRemoved: OnMailRemoved(body); break;
    case kOpCompactList: OnCompactMailList(body); break;
    case kOpMailContent: OnMailContent(body); break;
    case kOpReadTime: OnReadTime(body); break;
    case kOpContentRefused: OnContentRefused(body); break;
    default: break;
    }
}

void MailMessageProcesser::OnMailList(CBufferResolve& body)
{
    MailData* mails = Mails();
    if (!mails) {
        return;
    }
    // A count past the records the frame holds is cut to them: the zeros behind the frame are no
    // mails.
    const uint32_t claimed = body.ReadU32();
    // Room for the mails the frame can hold, at most the count it claims.
    mails->Reserve(std::min<size_t>(claimed, body.GetRemaining() / (sizeof(MailRecord) + 4)));
    uint32_t present = 0;
    // Checked anew for each mail because the attachment pairs vary in length: a record plus its
    // 4-byte pair count must still be there. Mails added before the list breaks off stay in
    // MailData, and nothing is cleared first, so a list adds to what is already held.
    for (; present < claimed && body.GetRemaining() >= sizeof(MailRecord) + 4; ++present) {
        MailEntry mail;
        ReadFullMail(body, mail);
        mails->AddMail(std::move(mail));
    }
    if (present < claimed) {
        BW_LOG_WARN("Mail List Claims %u Mails, %u Present.", claimed, present);
    }
    PostChanged();
}

void MailMessageProcesser::OnMail(CBufferResolve& body)
{
    MailData* mails = Mails();
    if (!mails) {
        return;
    }
    MailEntry mail;
    ReadFullMail(body, mail);
    mails->AddMail(std::move(mail));
    PostChanged();
}

void MailMessageProcesser::OnMailRemoved(CBufferResolve& body)
{
    MailData* mails = Mails();
    if (!mails) {
        return;
    }
    // The notification goes out whether or not the id was held.
    mails->RemoveMail(body.ReadU64());
    PostChanged();
}

void MailMessageProcesser::OnCompactMailList(CBufferResolve& body)
{
    MailData* mails = Mails();
    if (!mails) {
        return;
    }
    // The fixed record is one u64 and six u32, 32 bytes, so the sender name and title fields must
    // take 96 together to make 128. Changing either field's size breaks the stepping from record
    // to record.
    const uint32_t count = body.CapCount(body.ReadU32(), kCompactRecordSize);
    for (uint32_t i = 0; i < count; ++i) {
        // Compact records carry no content and no attachments; OnMailContent fills those in later.
        MailEntry mail;
        mail.mailId = body.ReadU64();
        mail.mailWord1 = body.ReadU32();
        mail.mailWord2 = body.ReadU32();
        body.ReadBytes(mail.senderName, sizeof(mail.senderName));
        Terminate(mail.senderName);
        body.ReadBytes(mail.title, sizeof(mail.title));
        Terminate(mail.title);
        mail.sendTime = body.ReadU32();
        mail.mailWord3 = body.ReadU32();
        mail.readTime = body.ReadU32();
        mail.mailWord4 = body.ReadU32();
        mails->AddMail(mail);
    }
    PostChanged();
}

void MailMessageProcesser::OnMailContent(CBufferResolve& body)
{
    // Taken down before the early returns, so a reply for a mail no longer held still ends the
    // wait.
    HideCommunicateWindow(kContentWaitMode);
    MailData* mails = Mails();
    if (!mails) {
        return;
    }
    const uint64_t mailId = body.ReadU64();
    MailEntry* mail = mails->FindMail(mailId);
    if (!mail) {
        return;
    }
    body.ReadBytes(mail->content, sizeof(mail->content));
    Terminate(mail->content);
    // ReadAttachments only adds or overwrites, so without this a repeated reply would leave goods
    // that are no longer attached.
    mail->attachments.clear();
    ReadAttachments(body, mail->attachments);
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutUInt64("mail_db_id", mailId);
    BWNotificationCenter::GetInstance()->PostNotification("on_mail_content_received", bundle);
}

void MailMessageProcesser::OnReadTime(CBufferResolve& body)
{
    MailData* mails = Mails();
    if (!mails) {
        return;
    }
    MailEntry* mail = mails->FindMail(body.ReadU64());
    const uint32_t readTime = body.ReadU32();
    // Both values are read first; an unknown mail or a time of 0 then changes nothing and posts
    // nothing.
    if (!mail || readTime == 0) {
        return;
    }
    mail->readTime = readTime;
    BWNotificationCenter::GetInstance()->PostNotification("on_mail_read_time_changed");
}

void MailMessageProcesser::OnContentRefused(CBufferResolve& body)
{
    HideCommunicateWindow(kContentWaitMode);
    ShowErrorCode(body.ReadU32());
}

void MailMessageProcesser::OnAttachmentsReceived(CBufferResolve& body)
{
    HideCommunicateWindow(kReceiveWaitMode);
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    const uint32_t count = body.CapCount(body.ReadU32(), sizeof(BackPackItem));
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    // Items can't be applied without the backpack data. With a count of 0 the loop never touches
    // it and the four values below still apply.
    if (count > 0 && !backpack) {
        return;
    }
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    for (uint32_t i = 0; i < count; ++i) {
        BackPackItem item;
        body.ReadRecord(item);
        // The gain shown is the difference in the count around UpdateItem: 3 before and 5 after
        // shows 2.
        const uint32_t before = backpack->GetItemCount(item.goodsId);
        backpack->UpdateItem(item);
        const uint32_t after = backpack->GetItemCount(item.goodsId);
        const GoodsRow* row = goods ? goods->GetGoods(item.goodsId) : nullptr;
        if (row) {
            Toast(20000153, row->name.c_str(), after - before);
        }
    }
    // Braced initialisers are evaluated left to right, so the reads follow the wire: exp, gold,
    // silver, strength. As function arguments their order would not be guaranteed.
    const uint32_t values[4] = { body.ReadU32(), body.ReadU32(), body.ReadU32(), body.ReadU32() };
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!actor) {
        return;
    }
    const uint32_t current[4] = { actor->GetExp(), actor->GetGold(), actor->GetSilver(), actor->GetStrength() };
    for (int i = 0; i < 4; ++i) {
        // The values are new totals, so only a rise is shown, under text ids 20000147 to 20000150
        // in the same order. Gold going from 100 to 150 shows 50 with 20000148. The old values
        // have to be taken before the setters run.
        if (current[i] < values[i]) {
            Toast(20000147 + i, values[i] - current[i]);
        }
    }
    actor->SetExp(values[0]);
    actor->SetGold(values[1]);
    actor->SetSilver(values[2]);
    actor->SetStrength(values[3]);
    PostChanged();
}

void MsgMail::Process()
{
    ProcessReply(*this, &MailMessageProcesser::OnMailMessage);
}
