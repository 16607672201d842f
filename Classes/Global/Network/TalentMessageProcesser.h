// The talent side of the protocol: requests under type 12001 (invest points, buy points, reset a
// type) and the replies and pushes under 12002, applied to the talent data, the leading actor and
// the heroes. Stateless. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class TalentMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 12001;
    static constexpr uint16_t kReplyType = 12002;
    static constexpr uint32_t kOpTalentList = 12004;
    static constexpr uint32_t kOpAddTalentExp = 12007;
    static constexpr uint32_t kOpAddTalentExpDone = 12008;
    static constexpr uint32_t kOpBuyPoints = 12009;
    static constexpr uint32_t kOpBuyPointsDone = 12010;
    static constexpr uint32_t kOpReset = 12011;
    static constexpr uint32_t kOpResetDone = 12012;
    static constexpr uint32_t kResultSuccess = 10000;
    // The screen shows it before asking to buy; the reply takes it down.
    static constexpr int kBuyWaitMode = 24;
    static constexpr uint32_t kBuyItemText = 20100282;
    static constexpr uint32_t kMaxTalentType = 3;

    // Nothing is sent when either value is 0.
    bool RequestAddTalentExp(uint32_t talentId, uint32_t points);
    // Nothing is sent for 0.
    bool RequestBuyTalentPoints(uint32_t count);
    // Nothing is sent for a type above 3.
    bool RequestResetTalents(uint32_t type);

    // The names the talent screens call.
    bool RequestBuyTalentPoint(uint32_t count) { return RequestBuyTalentPoints(count); }
    bool RequestResetTalent(uint32_t type) { return RequestResetTalents(type); }

    // A 12002 body from its operation code on; unknown codes are ignored.
    void OnTalentMessage(CBufferResolve& body);
    // Each takes the body behind the code.
    void OnTalentList(CBufferResolve& body);
    void OnTalentExpAdded(CBufferResolve& body);
    void OnTalentPointsBought(CBufferResolve& body);
    void OnTalentsReset(CBufferResolve& body);
};
