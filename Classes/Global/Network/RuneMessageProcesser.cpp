/*
 * Applies the rune replies to the player's stored data. OnRuneMessage filters the operation code,
 * tests the result, reads the lists the code calls for into local vectors and passes them on as
 * counts and pointers. Those pointers are valid only while OnRuneMessage runs. The full list
 * replaces all runes, while the other three replies update single records and then post a
 * notification for the rune screens. A list over its bound drops the whole reply, so no half of it
 * is applied.
 */
#include "RuneMessageProcesser.h"

#include <string>

#include "Analytics.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"

using ember::brightwork::BWNotificationCenter;

namespace {

template <class T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

void Post(const char* name)
{
    BWNotificationCenter::GetInstance()->PostNotification(name);
}

// A counted list at the cursor into its table; false (and one error line) when the count passes
// the table's bound, so the caller applies nothing.
template <class T>
bool ReadList(CBufferResolve& body, uint32_t bound, uint32_t code, std::vector<T>& out)
{
    // The bound differs by reply, so the caller passes it in. It is tested before the resize,
    // which keeps a wrong count from sizing the table.
    const uint32_t count = body.ReadU32();
    if (count > bound) {
        BW_LOG_ERROR("Rune reply %u: %u records, at most %u fit", code, count, bound);
        return false;
    }
    out.resize(body.CapCount(count, sizeof(T)));
    for (T& record : out) {
        body.ReadRecord(record);
    }
    return true;
}

// Gives the handlers a null pointer for an empty list. That is fine because they index the records
// only below the count, which is then 0.
template <class T>
const T* First(const std::vector<T>& list)
{
    return list.empty() ? nullptr : list.data();
}

} // namespace

void RuneMessageProcesser::OnRuneMessage(CBufferResolve& body)
{
    const uint32_t code = body.ReadU32();
    // Other codes leave before the result is read, so they cannot raise an error message.
    if (code != kOpRuneList && code != kOpSlotOpened && code != kOpRefreshed && code != kOpKept) {
        return;
    }
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    RuneList runes;
    HeroList heroes;
    switch (code) {
    case kOpRuneList:
        if (ReadList(body, kMaxListRunes, code, runes)) {
            OnRuneList(uint32_t(runes.size()), First(runes));
        }
        break;
    case kOpSlotOpened: {
        const uint32_t silver = body.ReadU32();
        std::vector<BackPackItem> items;
        // The three lists follow each other on the wire, and && keeps that order: each read starts
        // where the last one ended. The first refused list stops the chain, as the cursor then
        // stands before records that were not read.
        if (ReadList(body, kMaxSlotRecords, code, runes) && ReadList(body, kMaxSlotRecords, code, items) &&
            ReadList(body, kMaxSlotRecords, code, heroes)) {
            OnRuneSlotOpened(silver, uint32_t(runes.size()), First(runes), uint32_t(items.size()), First(items),
                             uint32_t(heroes.size()), First(heroes));
        }
        break;
    }
    case kOpRefreshed: {
        const uint32_t type = body.ReadU32();
        const uint32_t value = body.ReadU32();
        // The bound here is 10 runes, against 2000 for the full list, since this reply carries
        // only the runes that changed.
        if (ReadList(body, kMaxRefreshRunes, code, runes)) {
            OnRuneRefreshed(type, value, uint32_t(runes.size()), First(runes));
        }
        break;
    }
    case kOpKept:
        if (ReadList(body, kMaxRefreshRunes, code, runes) && ReadList(body, kMaxKeptHeroes, code, heroes)) {
            OnRuneRefreshKept(uint32_t(runes.size()), First(runes), uint32_t(heroes.size()), First(heroes));
        }
        break;
    default: break;
    }
}

void RuneMessageProcesser::OnRuneList(uint32_t count, const RuneRecord* records)
{
    RuneData* runeData = Data<RuneData>();
    if (!runeData) {
        return;
    }
    // The reply is the complete set, so an empty list leaves no runes stored. The handlers for
    // single changes use UpdateRune without clearing.
    runeData->ClearAll();
    for (uint32_t i = 0; i < count; ++i) {
        runeData->UpdateRuneRecord(&records[i]);
    }
}

void RuneMessageProcesser::OnRuneSlotOpened(uint32_t silver, uint32_t runeCount, const RuneRecord* runes,
                                            uint32_t itemCount, const BackPackItem* items, uint32_t heroCount,
                                            const HeroRecord* heroes)
{
    // Character data is required, because both the silver and the heroes go there; without it
    // nothing of the reply is applied. Missing rune or backpack data only skips that part.
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    // Resource 100 is the silver. The server sends the new total, not the amount spent.
    character->SetPlayerResource(100, silver);
    if (RuneData* runeData = Data<RuneData>()) {
        for (uint32_t i = 0; i < runeCount; ++i) {
            runeData->UpdateRune(runes[i]);
        }
    }
    if (BackPackData* backpack = Data<BackPackData>()) {
        for (uint32_t i = 0; i < itemCount; ++i) {
            backpack->UpdateItem(items[i]);
        }
    }
    for (uint32_t i = 0; i < heroCount; ++i) {
        character->UpdateHero(heroes[i], 1, 1);
    }
    Post("on_refresh_rune_panel");
}

void RuneMessageProcesser::OnRuneRefreshed(uint32_t resourceType, uint32_t value, uint32_t count,
                                           const RuneRecord* runes)
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // Resource 101 is the gold, the only kind reported to analytics here. This must come before
    // SetPlayerResource, because the price is the gold held so far less the new total: 500 held
    // and 450 left give 50. As doubles the difference can go below zero without wrapping.
    if (resourceType == 101 && actor) {
        LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        const std::string item = language ? language->GetFormatString(kRefreshItemText) : std::string();
        AnalyticsBuy(item.c_str(), 1, static_cast<double>(actor->GetGold()) - static_cast<double>(value));
    }
    // The resource is set for each type, gold or not, and a missing leading actor skips only the
    // report above.
    if (CharacterData* character = Data<CharacterData>()) {
        character->SetPlayerResource(int(resourceType), value);
    }
    if (RuneData* runeData = Data<RuneData>()) {
        for (uint32_t i = 0; i < count; ++i) {
            runeData->UpdateRune(runes[i]);
        }
    }
    Post("on_refresh_rune");
}

void RuneMessageProcesser::OnRuneRefreshKept(uint32_t runeCount, const RuneRecord* runes, uint32_t heroCount,
                                             const HeroRecord* heroes)
{
    // Runes are updated before the character data is looked up, so they are stored even without
    // it; the heroes and the notification then fall away.
    if (RuneData* runeData = Data<RuneData>()) {
        for (uint32_t i = 0; i < runeCount; ++i) {
            runeData->UpdateRune(runes[i]);
        }
    }
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    for (uint32_t i = 0; i < heroCount; ++i) {
        character->UpdateHero(heroes[i], 1, 1);
    }
    // The same notification as after a refresh, so one listener covers both replies.
    Post("on_refresh_rune");
}

void MsgRuneOperateResult::Process()
{
    // Fetched from the registry for each message; the processer itself keeps no state between
    // replies.
    RuneMessageProcesser* processer = MessageProcesserManager::GetInstance()->GetProcesser<RuneMessageProcesser>();
    if (!processer) {
        return;
    }
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    processer->OnRuneMessage(body);
}
