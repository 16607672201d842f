#include "ChatMessageProcesser.h"

#include <cstring>
#include <memory>
#include <vector>

#include "BWLog.h"
#include "CBufferResolve.h"
#include "CNetMsg.h"
#include "ChatData.h"
#include "DynamicData.h"
#include "NetMessages.h"
#include "Network.h"
#include "ReplyDispatch.h"
#include "WireBody.h"
#include "WireText.h"

namespace {

// A char[N] field as a text that never runs past the field.
std::string ReadField(CBufferResolve& body, uint32_t size)
{
    std::vector<char> field(size);
    body.ReadBytes(field.data(), size);
    return std::string(field.data(), strnlen(field.data(), size));
}

} // namespace

bool ChatMessageProcesser::SendChat(const std::string& text, uint64_t senderId, uint64_t targetId, uint32_t channel)
{
    std::unique_ptr<CNetMsg> msg(new CNetMsg);
    if (!msg->Init(kRequestType, 1)) {
        BW_LOG_ERROR("Chat Line Of Channel %u Not Framed.", channel);
        return false;
    }
    uint8_t block[kBlockSize] = {};
    PutU64(block, 0, senderId);
    PutU64(block, 8, targetId);
    PutU32(block, 16, channel);
    msg->Append(block, static_cast<int32_t>(sizeof(block)));
    // A text the frame cannot hold is refused by the append; the block goes out alone.
    if (text.size() >= CNetMsg::kMaxBodySize || !msg->Append(text.c_str(), static_cast<int32_t>(text.size() + 1))) {
        BW_LOG_WARN("Chat Text Of %zu Bytes Does Not Fit The Frame; Sent Without It.", text.size());
    }
    return Network::GetInstance()->PostMessage(msg.release());
}

void ChatMessageProcesser::OnChat(CBufferResolve& body)
{
    ChatData* chat = DynamicData::GetInstance()->GetData<ChatData>();
    if (!chat) {
        return;
    }
    ChatRecord record;
    record.senderId = body.ReadU64();
    record.vipLevel = body.ReadU32();
    record.flag = body.ReadU32() == 1;
    record.senderType = body.ReadU32();
    record.channel = body.ReadU32();
    record.senderName = ReadField(body, kNameSize);
    record.extraName = ReadField(body, kExtraNameSize);
    // Up to its 0 or the frame's end: a full-sized frame may carry no 0.
    record.text = ReadZeroText(body);
    chat->AddMessage(record);
}

void MsgChat::Process()
{
    ProcessReply(*this, &ChatMessageProcesser::OnChat);
}
