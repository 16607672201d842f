#include "CharacterMessageProcesser.h"

#include <cstring>
#include <string>

#include "BWLog.h"
#include "CBufferResolve.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "GameHelper.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"

bool CharacterMessageProcesser::RequestMidasInfo()
{
    const uint32_t body[1] = { kOpMidasInfo };
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

bool CharacterMessageProcesser::RequestPayOrder(uint32_t mainChannelId, uint32_t subChannelId, uint32_t productId)
{
    ShowCommunicateWindow(kCommunicatePayOrder, kRequestTimeOut);
    // The wire is little-endian, as this host is.
    const uint32_t body[4] = { kOpPayOrder, mainChannelId, subChannelId, productId };
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

void CharacterMessageProcesser::OnCharacterInfoMessage(uint32_t operation, CBufferResolve& body)
{
    switch (operation) {
    case kOpPayOrderReply: OnPayOrder(body); break;
    default: break;
    }
}

void CharacterMessageProcesser::OnPayOrder(CBufferResolve& body)
{
    HideCommunicateWindow(kCommunicatePayOrder);
    const uint32_t result = body.ReadU32();
    char order[kOrderTextSize];
    body.ReadBytes(order, kOrderTextSize);
    Channel* channel = ChannelManager::GetInstance()->GetChannel();
    if (!channel) {
        return;
    }
    if (result == kResultSuccess) {
        // Up to its 0, and never past the field.
        channel->SetOrderId(std::string(order, strnlen(order, kOrderTextSize)));
        channel->PayWithOrder();
        return;
    }
    ShowErrorCode(result);
    BW_LOG_ERROR("Error Occur!!!!!@@@@@@");
    channel->SetPayBusy(false);
}

void MsgCharacterInfo::Process()
{
    CharacterMessageProcesser* processer =
        MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
    if (!processer) {
        return;
    }
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    const uint32_t operation = body.ReadU32();
    processer->OnCharacterInfoMessage(operation, body);
}
