// The lottery side of the protocol: requests under type 4100 (prices and free draws, a draw) and
// the replies and pushes under 4101 (prices, a draw's result, the draw counts), applied to the
// leading actor, the lottery screen and the player data. No lottery data object: the screen keeps
// prices and prizes, the actor the draw counts, the cooling data the free-draw timers. Stateless.
// Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class LotteryMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 4100;
    static constexpr uint16_t kReplyType = 4101;
    static constexpr uint32_t kOpInfo = 4102;
    static constexpr uint32_t kOpInfoDone = 4103;
    static constexpr uint32_t kOpDraw = 4104;
    static constexpr uint32_t kOpDrawDone = 4105;
    static constexpr uint32_t kOpCounts = 4106;
    static constexpr uint32_t kResultSuccess = 10000;
    static constexpr int kWaitMode = 20;
    static constexpr uint32_t kGoldDrawText = 20100274;
    static constexpr uint32_t kGoldTenDrawText = 20100275;
    // A drawn prize as the screen keeps it.
    static constexpr uint32_t kPrizeSize = 16;

    // Each shows waiting window 20 for 30 s, then sends.
    bool RequestLotteryInfo();
    bool RequestLottery(uint32_t kind);

    // A 4101 body from its operation code on; every reply first takes waiting window 20 down.
    void OnLotteryMessage(CBufferResolve& body);
    // Each takes the body behind the code.
    void OnLotteryInfo(CBufferResolve& body);
    void OnLotteryResult(CBufferResolve& body);
    void OnLotteryCounts(CBufferResolve& body);
};
