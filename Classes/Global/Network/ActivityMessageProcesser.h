// The activity screen's side of the protocol: requests under type 9001 and the replies under 9002
// (activity list, month cards, first recharge, growth plan, the timed award pages, the hero draw,
// the broadcast and the elite awards), stored in ActivityData, with the currencies of taken awards
// on the leading actor and their items in the backpack. The open activity screen is redrawn
// directly; nothing is posted. Stateless. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class ActivityMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 9001;
    static constexpr uint16_t kReplyType = 9002;
    static constexpr uint32_t kResultSuccess = 10000;
    // Waiting mode of the activity button's list request.
    static constexpr int kListWaitMode = 17;
    // A taken timed award returns at most this many items.
    static constexpr uint32_t kMaxTakenItems = 100;

    // Requests; each sends one message and shows no waiting window itself.
    bool SendOperation(uint32_t code);
    bool SendOperationWithValue(uint32_t code, uint32_t value);
    bool RequestOnlineAwardPage(uint32_t activityId) { return SendOperationWithValue(9123, activityId); }
    bool RequestChargeAwardPage(uint32_t activityId) { return SendOperationWithValue(9127, activityId); }
    bool RequestLoginAwardPage(uint32_t activityId) { return SendOperationWithValue(9135, activityId); }
    bool RequestHeroDrawPage(uint32_t activityId) { return SendOperationWithValue(9131, activityId); }
    bool RequestBroadcastPage(uint32_t activityId) { return SendOperationWithValue(9141, activityId); }
    bool RequestEliteAwardPage(uint32_t activityId) { return SendOperationWithValue(9143, activityId); }
    bool TakeOnlineAward(uint32_t activityId, uint32_t key) { return SendTriple(9125, activityId, key); }
    bool TakeChargeAward(uint32_t activityId, uint32_t key) { return SendTriple(9129, activityId, key); }
    bool TakeLoginAward(uint32_t activityId, uint32_t key) { return SendTriple(9137, activityId, key); }
    bool DrawHero(uint32_t activityId) { return SendTriple(9133, activityId, 0); }
    // The name the screens call.
    bool RequestActivity(uint32_t code) { return SendOperation(code); }

    // Routes one 9002 body by its reply code; unknown codes are ignored.
    void OnActivityMessage(CBufferResolve& body);
    void OnActivityList(CBufferResolve& body);
    void OnMonthCardInfo(CBufferResolve& body);
    void OnMonthCardAwardTaken(CBufferResolve& body);
    void OnFirstRechargeInfo(CBufferResolve& body);
    void OnFirstRechargeAwardTaken(CBufferResolve& body);
    void OnGrowthPlanInfo(CBufferResolve& body);
    void OnGrowthPlanAwardTaken(CBufferResolve& body);
    void OnMonthCardAwardTable(CBufferResolve& body);
    void OnTimedAwardPage(CBufferResolve& body, uint32_t kind);
    void OnTimedAwardTaken(CBufferResolve& body, uint32_t kind);
    void OnHeroDrawPage(CBufferResolve& body);
    void OnHeroDrawResult(CBufferResolve& body);
    void OnBroadcastPage(CBufferResolve& body);
    void OnEliteAwardPage(CBufferResolve& body);

private:
    bool SendTriple(uint32_t code, uint32_t activityId, uint32_t value);
};
