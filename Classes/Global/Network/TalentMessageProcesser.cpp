/*
 * Builds the talent requests on the stack and applies the replies to the shared game data. A reply
 * goes from Process to OnTalentMessage, which consumes the operation code and leaves the cursor at
 * the fields of the chosen handler. The handlers write to TalentData, the leading actor and the
 * heroes, and post a notification once the values are stored, except for the full list, which
 * recalculates the heroes instead. The fields have to be read in wire order, since each read moves
 * the one cursor.
 */
#include "TalentMessageProcesser.h"

#include <string>

#include "Analytics.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "HeroRecords.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"
#include "TalentData.h"
#include "WireBody.h"

using ember::brightwork::BWNotificationCenter;

namespace {

// Callers check the result for null, as each kind of data may be absent.
template <class T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

LeadingActor* Actor()
{
    return CharacterManager::GetInstance()->GetLeadingActor();
}

void Post(const char* name)
{
    BWNotificationCenter::GetInstance()->PostNotification(name);
}

bool Send(const uint8_t* body, int32_t size)
{
    return SendMessageEx(TalentMessageProcesser::kRequestType, body, size);
}

// Merges the entries at the cursor into the talents held: those the reply does not name stay as
// they are, unlike in OnTalentList, which clears first.
void ApplyTalents(CBufferResolve& body, TalentData& talents)
{
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(TalentEntry));
    for (uint32_t i = 0; i < n; ++i) {
        TalentEntry entry;
        body.ReadRecord(entry);
        talents.UpdateTalent(entry);
    }
}

// The hero list at the cursor, each through UpdateHero with the reply's flags; read and dropped
// without the character data.
void ApplyHeroes(CBufferResolve& body, CharacterData* character, int sortFlag, int attributesFlag)
{
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(HeroRecord));
    for (uint32_t i = 0; i < n; ++i) {
        HeroRecord record;
        body.ReadRecord(record);
        if (character) {
            character->UpdateHero(record, sortFlag, attributesFlag);
        }
    }
}

} // namespace

bool TalentMessageProcesser::RequestAddTalentExp(uint32_t talentId, uint32_t points)
{
    if (talentId == 0 || points == 0) {
        return false;
    }
    uint8_t body[12] = {};
    // The code lies at 0, the talent id at 4 and the points at 8, low byte first: 12007 is 0x2EE7
    // and goes out as E7 2E 00 00.
    PutU32(body, 0, kOpAddTalentExp);
    PutU32(body, 4, talentId);
    PutU32(body, 8, points);
    return Send(body, sizeof(body));
}

bool TalentMessageProcesser::RequestBuyTalentPoints(uint32_t count)
{
    if (count == 0) {
        return false;
    }
    uint8_t body[8] = {};
    PutU32(body, 0, kOpBuyPoints);
    PutU32(body, 4, count);
    return Send(body, sizeof(body));
}

bool TalentMessageProcesser::RequestResetTalents(uint32_t type)
{
    // Type 0 passes here, unlike the zero values the other two requests refuse; 0 to 3 are
    // accepted.
    if (type > kMaxTalentType) {
        return false;
    }
    uint8_t body[8] = {};
    PutU32(body, 0, kOpReset);
    PutU32(body, 4, type);
    return Send(body, sizeof(body));
}

void TalentMessageProcesser::OnTalentMessage(CBufferResolve& body)
{
    switch (body.ReadU32()) {
    case kOpTalentList: OnTalentList(body); break;
    case kOpAddTalentExpDone: OnTalentExpAdded(body); break;
    case kOpBuyPointsDone:
        BW_LOG_INFO("Buy Reuslt!");
        OnTalentPointsBought(body);
        break;
    case kOpResetDone:
        BW_LOG_INFO("Reset Result");
        OnTalentsReset(body);
        break;
    default: break;
    }
}

void TalentMessageProcesser::OnTalentList(CBufferResolve& body)
{
    TalentData* talents = Data<TalentData>();
    if (!talents) {
        return;
    }
    // The push replaces the whole list, so a talent missing from it must not survive from before.
    talents->ClearTalents();
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(TalentEntry));
    for (uint32_t i = 0; i < n; ++i) {
        TalentEntry entry;
        body.ReadRecord(entry);
        talents->AddTalent(entry);
    }
    // These two values lie behind the records and can be read only after the loop has moved the
    // cursor past them.
    talents->SetBoughtPointCount(body.ReadU32());
    talents->SetBuyPointPrice(body.ReadU32());
    // Clearing leaves the type sums as they were; an empty list must leave them at 0.
    talents->RecomputeSums();
    // Comes last, when the new list and its sums are in place.
    if (CharacterData* character = Data<CharacterData>()) {
        character->RecalculateHeroes();
    }
}

void TalentMessageProcesser::OnTalentExpAdded(CBufferResolve& body)
{
    TalentData* talents = Data<TalentData>();
    // A refused investment ends here silently, while the buy and reset replies show their error
    // code.
    if (!talents || body.ReadU32() != kResultSuccess) {
        return;
    }
    // The reply carries the new total, which is set and not added. It lies before the talent
    // entries here; in the reset reply it lies behind them.
    const uint32_t points = body.ReadU32();
    if (LeadingActor* actor = Actor()) {
        actor->SetTalentExp(points);
    }
    ApplyTalents(body, *talents);
    CharacterData* character = Data<CharacterData>();
    // Sort 0, attributes 0: only the fight power follows the talents here.
    ApplyHeroes(body, character, 0, 0);
    // Without the character data the talents are still applied, but nothing is announced.
    if (character) {
        Post("on_add_talent_exp_success");
    }
}

void TalentMessageProcesser::OnTalentPointsBought(CBufferResolve& body)
{
    TalentData* talents = Data<TalentData>();
    if (!talents) {
        return;
    }
    // Taken down before the result is looked at; below the check, a refused purchase would leave
    // the wait window up.
    HideCommunicateWindow(kBuyWaitMode);
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    // All four values are read before the actor is asked for, so the bought count and the price
    // are stored even without an actor.
    const uint32_t gold = body.ReadU32();
    const uint32_t points = body.ReadU32();
    const uint32_t bought = body.ReadU32();
    const uint32_t price = body.ReadU32();
    if (LeadingActor* actor = Actor()) {
        LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        const std::string item = language ? language->GetFormatString(kBuyItemText) : std::string();
        // The cost is the old gold minus the new, so this must run before SetGold: 500 falling to
        // 450 reports 50, and after SetGold it would report 0. In doubles a rise from 100 to 120
        // gives -20, where unsigned values would wrap.
        AnalyticsBuy(item.c_str(), 1, static_cast<double>(actor->GetGold()) - static_cast<double>(gold));
        actor->SetGold(gold);
        actor->SetTalentExp(points);
    }
    talents->SetBoughtPointCount(bought);
    talents->SetBuyPointPrice(price);
    Post("on_buy_talent_success");
    Post("on_buy_talent_back");
}

void TalentMessageProcesser::OnTalentsReset(CBufferResolve& body)
{
    TalentData* talents = Data<TalentData>();
    if (!talents) {
        return;
    }
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    // The wire order is talents, points, heroes, and the reads have to follow it.
    ApplyTalents(body, *talents);
    const uint32_t points = body.ReadU32();
    if (LeadingActor* actor = Actor()) {
        actor->SetTalentExp(points);
    }
    CharacterData* character = Data<CharacterData>();
    // Both flags are 1 here, where an investment passes 0 for both.
    ApplyHeroes(body, character, 1, 1);
    if (character) {
        Post("on_reset_talent_success");
    }
}

void MsgTalentOperateResult::Process()
{
    // Looked up before the body is touched; without a processer the message is dropped unread.
    TalentMessageProcesser* processer = MessageProcesserManager::GetInstance()->GetProcesser<TalentMessageProcesser>();
    if (!processer) {
        return;
    }
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    processer->OnTalentMessage(body);
}
