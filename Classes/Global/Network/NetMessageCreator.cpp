#include "NetMessageCreator.h"

#include "BWLog.h"
#include "NetMessages.h"

#include <memory>

namespace {

std::unique_ptr<CNetMsg> NewMessage(uint16_t type)
{
    switch (type) {
    case MsgGetLoginServerAddr::kMsgType: return std::make_unique<MsgGetLoginServerAddr>();
    case MsgCreateAccountResult::kMsgType: return std::make_unique<MsgCreateAccountResult>();
    case CMsgPing::kMsgType: return std::make_unique<CMsgPing>();
    case MsgSystemText::kMsgType: return std::make_unique<MsgSystemText>();
    case MsgLoginResult::kMsgType: return std::make_unique<MsgLoginResult>();
    case MsgGetServerList::kMsgType: return std::make_unique<MsgGetServerList>();
    case MsgCharacterServerAddress::kMsgType: return std::make_unique<MsgCharacterServerAddress>();
    case MsgGetCharacterListResult::kMsgType: return std::make_unique<MsgGetCharacterListResult>();
    case MsgGameServerAddress::kMsgType: return std::make_unique<MsgGameServerAddress>();
    case MsgGameGreeting::kMsgType: return std::make_unique<MsgGameGreeting>();
    case MsgCreateCharacterResult::kMsgType: return std::make_unique<MsgCreateCharacterResult>();
    case MsgNpcTalk::kMsgType: return std::make_unique<MsgNpcTalk>();
    case MsgTaskResult::kMsgType: return std::make_unique<MsgTaskResult>();
    case MsgCharacterInfo::kMsgType: return std::make_unique<MsgCharacterInfo>();
    case MsgMap::kMsgType: return std::make_unique<MsgMap>();
    case MsgChat::kMsgType: return std::make_unique<MsgChat>();
    case MsgSystemOperate::kMsgType: return std::make_unique<MsgSystemOperate>();
    case MsgReward::kMsgType: return std::make_unique<MsgReward>();
    case MsgMail::kMsgType: return std::make_unique<MsgMail>();
    case MsgLotteryOperateResult::kMsgType: return std::make_unique<MsgLotteryOperateResult>();
    case MsgObjOperateResult::kMsgType: return std::make_unique<MsgObjOperateResult>();
    case MsgHero::kMsgType: return std::make_unique<MsgHero>();
    case CMsgBattle::kMsgType: return std::make_unique<CMsgBattle>();
    case CMsgActivity::kMsgType: return std::make_unique<CMsgActivity>();
    case MsgDaySignOperateResult::kMsgType: return std::make_unique<MsgDaySignOperateResult>();
    case MsgRechargeOperateResult::kMsgType: return std::make_unique<MsgRechargeOperateResult>();
    case MsgCoolingOperateResult::kMsgType: return std::make_unique<MsgCoolingOperateResult>();
    case MsgStoreOperateResult::kMsgType: return std::make_unique<MsgStoreOperateResult>();
    case MsgTalentOperateResult::kMsgType: return std::make_unique<MsgTalentOperateResult>();
    case MsgRuneOperateResult::kMsgType: return std::make_unique<MsgRuneOperateResult>();
    case MsgArenaOperateResult::kMsgType: return std::make_unique<MsgArenaOperateResult>();
    case MsgRankOperateResult::kMsgType: return std::make_unique<MsgRankOperateResult>();
    case MsgNewbieGuideOperateResult::kMsgType: return std::make_unique<MsgNewbieGuideOperateResult>();
    case CMsgExpeditionCopy::kMsgType: return std::make_unique<CMsgExpeditionCopy>();
    default: return nullptr;
    }
}

} // namespace

CNetMsg* NetMessageCreator::CreateNetMessage(const void* bytes, uint32_t length)
{
    if (!bytes) {
        return nullptr;
    }
    const uint16_t field = NetMsgHeader::GetLength(bytes, length);
    if (field < length) {
        return nullptr;
    }
    // The type sits at offset 4; a shorter piece has none (and Decode refuses it anyway).
    const uint16_t type = length >= 6 ? NetMsgHeader::GetType(bytes) : 0;
    std::unique_ptr<CNetMsg> msg = NewMessage(type);
    if (msg && msg->Decode(bytes, length)) {
        return msg.release();
    }
    BW_LOG_ERROR("Fail To Create Message : %u, Size : %u.", static_cast<unsigned>(type),
                 static_cast<unsigned>(field));
    return nullptr;
}
