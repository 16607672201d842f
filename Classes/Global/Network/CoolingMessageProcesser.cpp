/*
 * Keeps the player's cool-down timers in CoolingData in step with the server.
 * MsgCoolingOperateResult passes its body to OnCoolingMessage, whose first word selects a full
 * list, which replaces what is stored, or a set of changes, which updates single timers and
 * notifies the screens. Without CoolingData both are ignored.
 */
#include "CoolingMessageProcesser.h"

#include "BWNotificationCenter.h"
#include "CBufferResolve.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "NetMessages.h"
#include "Network.h"
#include "ReplyDispatch.h"

void CoolingMessageProcesser::OnCoolingMessage(CBufferResolve& body)
{
    switch (body.ReadU32()) {
    case kOpCoolingList: OnCoolingList(body); break;
    case kOpCoolingChanged: OnCoolingChanged(body); break;
    default: break;
    }
}

void CoolingMessageProcesser::OnCoolingList(CBufferResolve& body)
{
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    if (!cooling) {
        return;
    }
    // Clearing first makes the list a replacement, so a timer the server no longer sends does not
    // linger.
    cooling->Clear();
    // Wall-clock seconds through the clock seam the timers count down with.
    cooling->SetBaseTime(CoolingData::Now());
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(CoolingEntry));
    for (uint32_t i = 0; i < n; ++i) {
        CoolingEntry entry;
        body.ReadRecord(entry);
        cooling->AddCooling(entry);
    }
}

void CoolingMessageProcesser::OnCoolingChanged(CBufferResolve& body)
{
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    if (!cooling) {
        return;
    }
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(CoolingEntry));
    for (uint32_t i = 0; i < n; ++i) {
        CoolingEntry entry;
        body.ReadRecord(entry);
        cooling->UpdateCooling(entry);
        // The timer is updated before the notification, so listeners read the new value. Type 0
        // announces strength recovery, 2 and 9 the store refresh; other types are stored silently.
        if (entry.coolingType == 0) {
            ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_strength_recover_time_changed");
        } else if (entry.coolingType == 2 || entry.coolingType == 9) {
            ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_store_refresh-time_changed");
        }
    }
}

void MsgCoolingOperateResult::Process()
{
    ProcessReply(*this, &CoolingMessageProcesser::OnCoolingMessage);
}
