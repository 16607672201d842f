/*
 * Requests the recharge offers and the VIP list, and moves their replies into RechargeData. Both
 * replies enter through OnRechargeMessage, which filters the code, tests the result and reads the
 * records into a local vector before a handler runs. A reply with too many records therefore
 * changes nothing. Each handler clears its own list, refills it from the vector and then posts a
 * change notification.
 */
#include "RechargeMessageProcesser.h"

#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "CBufferResolve.h"
#include "DynamicData.h"
#include "GameHelper.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"
#include "WireBody.h"

using ember::brightwork::BWNotificationCenter;

namespace {

RechargeData* Recharge()
{
    return DynamicData::GetInstance()->GetData<RechargeData>();
}

// The body is nothing but the operation code, so one helper serves both requests.
bool SendCode(uint32_t code)
{
    uint8_t body[4] = {};
    PutU32(body, 0, code);
    return SendMessageEx(RechargeMessageProcesser::kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

// A counted list at the cursor into its table; false (and one error line) past the bound.
template <class T>
bool ReadList(CBufferResolve& body, uint32_t code, std::vector<T>& out)
{
    const uint32_t count = body.ReadU32();
    // The announced count is tested before any memory is sized from it: 100 records pass, 101 are
    // refused.
    if (count > RechargeMessageProcesser::kMaxRecords) {
        BW_LOG_ERROR("Recharge reply %u: %u records, at most %u fit", code, count, RechargeMessageProcesser::kMaxRecords);
        return false;
    }
    // The table takes the size CapCount returns rather than the announced count. sizeof(T) is
    // passed as the wire size of a record, so the layout of T has to match the protocol.
    out.resize(body.CapCount(count, sizeof(T)));
    for (T& record : out) {
        body.ReadRecord(record);
    }
    return true;
}

} // namespace

bool RechargeMessageProcesser::RequestRechargeInfo()
{
    return SendCode(kOpRechargeInfoRequest);
}

bool RechargeMessageProcesser::RequestVipInfo()
{
    return SendCode(kOpVipInfoRequest);
}

void RechargeMessageProcesser::OnRechargeMessage(CBufferResolve& body)
{
    if (!body.GetCursor()) {
        return;
    }
    const uint32_t code = body.ReadU32();
    if (code != kOpRechargeInfo && code != kOpVipInfo) {
        return;
    }
    // Read only for the two known codes; the fields after it differ by code and are read only on
    // success.
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    if (code == kOpRechargeInfo) {
        // These three values stand before the list on the wire, so they are read first even though
        // they are not applied until the list has been accepted.
        const uint32_t level = body.ReadU32();
        const uint32_t progress = body.ReadU32();
        const uint32_t remainder = body.ReadU32();
        std::vector<RechargeItem> items;
        if (ReadList(body, code, items)) {
            OnRechargeInfo(level, progress, remainder, items);
        }
        return;
    }
    std::vector<VipInfo> infos;
    if (ReadList(body, code, infos)) {
        OnVipInfo(infos);
    }
}

void RechargeMessageProcesser::OnRechargeInfo(uint32_t vipLevel, uint32_t vipProgress, uint32_t vipRemainder,
                                              const std::vector<RechargeItem>& items)
{
    RechargeData* recharge = Recharge();
    if (!recharge) {
        return;
    }
    recharge->SetVipLevel(vipLevel);
    recharge->SetVipProgress(vipProgress);
    recharge->SetVipRemainder(vipRemainder);
    // The reply holds the full set of offers, so the old ones go first; otherwise a second reply
    // would add to them.
    recharge->ClearRechargeItems();
    for (const RechargeItem& item : items) {
        recharge->AddRechargeItem(&item);
    }
    // Posted last, so listeners find the new level and offers already stored.
    BWNotificationCenter::GetInstance()->PostNotification("on_recharge_info_changed");
}

void RechargeMessageProcesser::OnVipInfo(const std::vector<VipInfo>& infos)
{
    RechargeData* recharge = Recharge();
    if (!recharge) {
        return;
    }
    recharge->ClearVipInfos();
    for (const VipInfo& info : infos) {
        recharge->AddVipInfo(&info);
    }
    BWNotificationCenter::GetInstance()->PostNotification("on_vip_info_changed");
}

void MsgRechargeOperateResult::Process()
{
    RechargeMessageProcesser* processer =
        MessageProcesserManager::GetInstance()->GetProcesser<RechargeMessageProcesser>();
    if (!processer) {
        return;
    }
    // A copy of the network layer's resolver, so reading here moves only this copy's cursor.
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    processer->OnRechargeMessage(body);
}
