/*
 * Sends a typed exchange code to the server and shows the answer. The request is a fixed 80-byte
 * body of four 32-bit fields and the code's text. The answer is itself a language text id: one id
 * means success, which closes the exchange screen and offers to open the mail, and each other id
 * is shown as a toast.
 */
#include "RewardMessageProcesser.h"

#include <cstring>

#include "CBufferResolve.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GlobalConfirmCallback.h"
#include "LoginState.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"
#include "WireBody.h"

bool RewardMessageProcesser::RequestExchange(const char* code)
{
    if (!code || !*code) {
        return false;
    }
    Channel* channel = ChannelManager::GetInstance()->GetChannel();
    if (!channel) {
        return false;
    }
    // Opened only after the checks above, so a request that is not sent for lack of a code or
    // channel leaves no waiting window behind.
    ShowCommunicateWindow(kWaitMode, kRequestTimeOut);
    // Zeroed first, because at most 63 bytes are copied into the 64 at offset 16; the last byte,
    // 79, stays 0 and ends the text.
    uint8_t body[kBodySize] = {};
    PutU32(body, 0, kOpExchange);
    PutU32(body, 4, static_cast<uint32_t>(channel->GetGameId()));
    PutU32(body, 8, static_cast<uint32_t>(channel->GetMainChannelId()));
    // Only the thousands of the device type are sent: 2001 goes out as 2.
    PutU32(body, 12, LoginState::Get().GetDeviceType() / 1000);
    std::memcpy(body + kCodeOffset, code, strnlen(code, kCodeSize - 1));
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

void RewardMessageProcesser::OnRewardMessage(CBufferResolve& body)
{
    // The cursor is tested first, so nothing is read from a body without one.
    if (body.GetCursor() && body.ReadU32() == kOpExchangeResult) {
        OnExchangeResult(body.ReadU32());
    }
}

void RewardMessageProcesser::OnExchangeResult(uint32_t answer)
{
    HideCommunicateWindow(kWaitMode);
    if (answer != kExchangedText) {
        ShowToastById(answer);
        return;
    }
    GameControllerManager::GetInstance()->CloseControllerWithEffect("ExchangeWnd", 1);
    ShowConfirmBoxById(kExchangedText, GlobalConfirmCallback::GetShared(),
                       messagebox_selector(GlobalConfirmCallback::OnConfirmOpenMail), nullptr, nullptr, nullptr);
}

void MsgReward::Process()
{
    RewardMessageProcesser* processer = MessageProcesserManager::GetInstance()->GetProcesser<RewardMessageProcesser>();
    if (!processer) {
        return;
    }
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    processer->OnRewardMessage(body);
}
