// The player's character messages: requests go out as type 899 and every reply or push comes back
// as type 900, each body beginning with its operation code (a reply carries the request's code
// plus 1). Here: the exchange information (4006) and the payment order of a recharge product
// (4021, answered by 4022); the other operations and the login road's requests join it as their
// features land. Stateless. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class CharacterMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 899;
    static constexpr uint16_t kReplyType = 900;
    static constexpr uint32_t kOpMidasInfo = 4006;
    static constexpr uint32_t kOpPayOrder = 4021;
    static constexpr uint32_t kOpPayOrderReply = 4022;
    // The order text of 4022: char[200], not always terminated.
    static constexpr uint32_t kOrderTextSize = 200;
    static constexpr uint32_t kResultSuccess = 10000;

    // Each answers whether the request was queued.
    bool RequestMidasInfo();
    bool RequestPayOrder(uint32_t mainChannelId, uint32_t subChannelId, uint32_t productId);

    // A 900 body: the operation code, then the handler of that code reads the rest; a code without a
    // handler is ignored.
    void OnCharacterInfoMessage(uint32_t operation, CBufferResolve& body);
    // 4022: result, then the order text.
    void OnPayOrder(CBufferResolve& body);
};
