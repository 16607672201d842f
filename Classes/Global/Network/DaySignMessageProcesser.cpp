/*
 * Asks for the month's sign-in calendar, signs a day, and applies the server's answers. Replies
 * enter through OnDaySignMessage, which reads the wire fields in order and hands plain values to
 * OnMonthInfo or OnSignResult. Month info rebuilds DaySignData from nothing, while a sign result
 * changes single entries and also updates the player's resources and backpack. Both post
 * on_day_sign_changed once the data is written.
 */
#include "DaySignMessageProcesser.h"

#include <vector>

#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "BaseDataConfig.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "DaySignController.h"
#include "DaySignData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "NetMessages.h"
#include "Network.h"
#include "ReplyDispatch.h"
#include "WireBody.h"

using ember::brightwork::BWNotificationCenter;

namespace {

// At most room records of T off the wire; the rest of the count is read past.
template <typename T>
std::vector<T> ReadRecords(CBufferResolve& body, uint32_t room)
{
    // The count from the wire is bounded first by the body, then by room. With a count of 5 and a
    // room of 3, three records are kept and two skipped.
    const uint32_t count = body.CapCount(body.ReadU32(), sizeof(T));
    std::vector<T> records(count < room ? count : room);
    for (T& record : records) {
        body.ReadRecord(record);
    }
    // Without this skip, the fields after the records would be read from the middle of a surplus
    // record.
    body.Skip((count - static_cast<uint32_t>(records.size())) * static_cast<uint32_t>(sizeof(T)));
    return records;
}

} // namespace

bool DaySignMessageProcesser::RequestMonth()
{
    const uint32_t code = kOpMonth;
    return SendMessageEx(kRequestType, &code, static_cast<int32_t>(sizeof(code)));
}

bool DaySignMessageProcesser::SignDay(uint32_t day)
{
    uint8_t body[8] = {};
    PutU32(body, 0, kOpSign);
    PutU32(body, 4, day);
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

void DaySignMessageProcesser::OnDaySignMessage(CBufferResolve& body)
{
    const uint32_t code = body.ReadU32();
    // This push has no result word, so it is handled before the result check below, which would
    // take its flag for an error code.
    if (code == kOpOpenOnMain) {
        const uint32_t flag = body.ReadU32();
        if (DaySignData* data = DynamicData::GetInstance()->GetData<DaySignData>()) {
            data->SetOpenOnMain(flag);
        }
        return;
    }
    if (code != kOpMonthInfo && code != kOpSignResult) {
        return;
    }
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    if (code == kOpMonthInfo) {
        const uint32_t month = body.ReadU32();
        const uint32_t year = body.ReadU32();
        const uint32_t today = body.ReadU32();
        const std::vector<DaySignEntry> entries = ReadRecords<DaySignEntry>(body, kMaxMonthEntries);
        // Stands after the variable-length entries on the wire, so it can be read only once
        // ReadRecords has moved past all of them.
        const uint32_t signedToday = body.ReadU32();
        OnMonthInfo(today, static_cast<uint32_t>(entries.size()), month, year, entries.data(), signedToday);
        return;
    }
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    if (!base) {
        return;
    }
    PlayEffect(base->GetString("DEFAULT_TASK_AUDIO_EFFECT", ""), false);
    const uint32_t resourceType = body.ReadU32();
    const uint32_t resourceTotal = body.ReadU32();
    const uint32_t strength = body.ReadU32();
    const std::vector<DaySignEntry> entries = ReadRecords<DaySignEntry>(body, kMaxSignEntries);
    const std::vector<BackPackItem> items = ReadRecords<BackPackItem>(body, kMaxSignItems);
    const uint32_t signedToday = body.ReadU32();
    OnSignResult(resourceType, resourceTotal, strength, static_cast<uint32_t>(entries.size()), entries.data(),
                 static_cast<uint32_t>(items.size()), items.data(), signedToday);
    if (auto* days = GameControllerManager::GetOpened<DaySignController>("DaySignWnd")) {
        // Called after OnSignResult, so the award is shown when the new state is already stored.
        days->ShowSignAward();
    }
}

void DaySignMessageProcesser::OnMonthInfo(uint32_t today, uint32_t entryCount, uint32_t month, uint32_t year,
                                          const DaySignEntry* entries, uint32_t signedToday)
{
    // A day outside 1 to 31 rejects the whole message: the stored month stays as it was and
    // nothing is posted.
    if (today < 1 || today > 31) {
        return;
    }
    DaySignData* data = DynamicData::GetInstance()->GetData<DaySignData>();
    if (!data) {
        return;
    }
    // Comes before the setters, so the clearing cannot undo what they write.
    data->_Clear();
    data->SetToday(today);
    data->SetMonth(month);
    data->SetYear(year);
    data->SetSignedToday(signedToday);
    // The null test matters for an empty list, as data() of an empty vector may be null.
    for (uint32_t i = 0; i < entryCount && entries; ++i) {
        data->AddSignEntry(entries[i].day, entries[i]);
    }
    BWNotificationCenter::GetInstance()->PostNotification("on_day_sign_changed");
}

void DaySignMessageProcesser::OnSignResult(uint32_t resourceType, uint32_t resourceTotal, uint32_t strength,
                                           uint32_t entryCount, const DaySignEntry* entries, uint32_t itemCount,
                                           const BackPackItem* items, uint32_t signedToday)
{
    if (CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>()) {
        // Both values are new totals, not gains. The signed day's resource goes under the type the
        // server names, and strength is always set under type 104, so it has the last word if both
        // types are the same.
        character->SetPlayerResource(static_cast<int>(resourceType), resourceTotal);
        character->SetPlayerResource(104, strength);
    }
    BWNotificationCenter::GetInstance()->PostNotification("on_character_property_changed");
    if (DaySignData* data = DynamicData::GetInstance()->GetData<DaySignData>()) {
        data->SetSignedToday(signedToday);
        for (uint32_t i = 0; i < entryCount && entries; ++i) {
            // Entries are replaced one by one without clearing, so days the reply does not mention
            // keep their state.
            data->ReplaceSignEntry(entries[i]);
        }
    }
    BWNotificationCenter::GetInstance()->PostNotification("on_day_sign_changed");
    if (BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>()) {
        for (uint32_t i = 0; i < itemCount && items; ++i) {
            backpack->UpdateItem(items[i]);
        }
    }
}

void MsgDaySignOperateResult::Process()
{
    ProcessReply(*this, &DaySignMessageProcesser::OnDaySignMessage);
}
