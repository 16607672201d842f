// Chat on types 1100/1101: sends a line (fire and forget: nothing stored, nothing awaited) and turns
// each received line into a measured ChatRecord for ChatData. A line enters the lists only when it
// comes back from the server. Stateless. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "IMessageProcesser.h"

class CBufferResolve;

class ChatMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 1100;
    // Sender id, target id, channel.
    static constexpr uint32_t kBlockSize = 20;
    static constexpr uint32_t kNameSize = 32;
    static constexpr uint32_t kExtraNameSize = 40;

    // targetId is the private partner's id on channel 3, else 0.
    bool SendChat(const std::string& text, uint64_t senderId, uint64_t targetId, uint32_t channel);
    // The chat screen's form: the ids in 32-bit halves.
    bool SendChat(const std::string& text, uint32_t senderLow, uint32_t senderHigh, uint32_t targetLow,
                  uint32_t targetHigh, uint32_t channel)
    {
        return SendChat(text, (uint64_t(senderHigh) << 32) | senderLow, (uint64_t(targetHigh) << 32) | targetLow,
                        channel);
    }

    void OnChat(CBufferResolve& body);
};
