// Recharge information on types 9201/9202: asks for the offers with the player's VIP state and for
// the VIP level list, and stores the replies in RechargeData. The payment itself goes through the
// channel, which takes the chosen offer from RechargeData. Stateless. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "IMessageProcesser.h"
#include "RechargeData.h"

class CBufferResolve;

class RechargeMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 9201;
    static constexpr uint16_t kReplyType = 9202;
    static constexpr uint32_t kOpRechargeInfoRequest = 9203;
    static constexpr uint32_t kOpRechargeInfo = 9204;
    static constexpr uint32_t kOpVipInfoRequest = 9205;
    static constexpr uint32_t kOpVipInfo = 9206;
    static constexpr uint32_t kResultSuccess = 10000;
    // At most this many records in one reply.
    static constexpr uint32_t kMaxRecords = 100;

    // The 4-byte requests the recharge screens send.
    bool RequestRechargeInfo();
    bool RequestVipInfo();

    // A 9202 body from its operation code on; codes other than 9204 and 9206 are ignored, and a
    // result other than 10000 shows its error and keeps what is stored.
    void OnRechargeMessage(CBufferResolve& body);
    void OnRechargeInfo(uint32_t vipLevel, uint32_t vipProgress, uint32_t vipRemainder,
                        const std::vector<RechargeItem>& items);
    void OnVipInfo(const std::vector<VipInfo>& infos);
};
