// Reward exchange on types 1900/1901: sends the code the player typed in the exchange screen and
// shows the server's answer, a language text; the rewards themselves come by mail. Stateless. Main
// thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class RewardMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 1900;
    static constexpr uint16_t kReplyType = 1901;
    static constexpr uint32_t kOpExchange = 1902;
    static constexpr uint32_t kOpExchangeResult = 1903;
    static constexpr uint32_t kExchangedText = 20000301;
    static constexpr int kWaitMode = 15;
    static constexpr uint32_t kBodySize = 80;
    static constexpr uint32_t kCodeOffset = 16;
    // The code's field holds 64 bytes with its terminating 0.
    static constexpr uint32_t kCodeSize = 64;

    // Nothing for a null or empty code or without a channel; a longer code is cut to 63 bytes.
    bool RequestExchange(const char* code);
    // A 1901 body from its operation code on; only 1903 is answered.
    void OnRewardMessage(CBufferResolve& body);
    void OnExchangeResult(uint32_t answer);
};
