#include "NetMessageCreator.h"

#include "BWLog.h"
#include "NetMessages.h"

#include <memory>

namespace {

// Default-initialised on purpose: make_unique would value-initialise these classes (their
// constructors are implicit) and zero the 64 KB buffer a second time behind CNetMsg's own fill.
template <typename T>
std::unique_ptr<CNetMsg> Make()
{
    return std::unique_ptr<CNetMsg>(new T);
}

std::unique_ptr<CNetMsg> NewMessage(uint16_t type)
{
    switch (type) {
    case MsgGetLoginServerAddr::kMsgType: return Make<MsgGetLoginServerAddr>();
    case MsgCreateAccountResult::kMsgType: return Make<MsgCreateAccountResult>();
    case CMsgPing::kMsgType: return Make<CMsgPing>();
    case MsgSystemText::kMsgType: return Make<MsgSystemText>();
    case MsgLoginResult::kMsgType: return Make<MsgLoginResult>();
    case MsgGetServerList::kMsgType: return Make<MsgGetServerList>();
    case MsgCharacterServerAddress::kMsgType: return Make<MsgCharacterServerAddress>();
    case MsgGetCharacterListResult::kMsgType: return Make<MsgGetCharacterListResult>();
    case MsgGameServerAddress::kMsgType: return Make<MsgGameServerAddress>();
    case MsgGameGreeting::kMsgType: return Make<MsgGameGreeting>();
    case MsgCreateCharacterResult::kMsgType: return Make<MsgCreateCharacterResult>();
    case MsgNpcTalk::kMsgType: return Make<MsgNpcTalk>();
    case MsgTaskResult::kMsgType: return Make<MsgTaskResult>();
    case MsgCharacterInfo::kMsgType: return Make<MsgCharacterInfo>();
    case MsgMap::kMsgType: return Make<MsgMap>();
    case MsgChat::kMsgType: return Make<MsgChat>();
    case MsgSystemOperate::kMsgType: return Make<MsgSystemOperate>();
    case MsgReward::kMsgType: return Make<MsgReward>();
    case MsgMail::kMsgType: return Make<MsgMail>();
    case MsgLotteryOperateResult::kMsgType: return Make<MsgLotteryOperateResult>();
    case MsgObjOperateResult::kMsgType: return Make<MsgObjOperateResult>();
    case MsgHero::kMsgType: return Make<MsgHero>();
    case CMsgBattle::kMsgType: return Make<CMsgBattle>();
    case CMsgActivity::kMsgType: return Make<CMsgActivity>();
    case MsgDaySignOperateResult::kMsgType: return Make<MsgDaySignOperateResult>();
    case MsgRechargeOperateResult::kMsgType: return Make<MsgRechargeOperateResult>();
    case MsgCoolingOperateResult::kMsgType: return Make<MsgCoolingOperateResult>();
    case MsgStoreOperateResult::kMsgType: return Make<MsgStoreOperateResult>();
    case MsgTalentOperateResult::kMsgType: return Make<MsgTalentOperateResult>();
    case MsgRuneOperateResult::kMsgType: return Make<MsgRuneOperateResult>();
    case MsgArenaOperateResult::kMsgType: return Make<MsgArenaOperateResult>();
    case MsgRankOperateResult::kMsgType: return Make<MsgRankOperateResult>();
    case MsgNewbieGuideOperateResult::kMsgType: return Make<MsgNewbieGuideOperateResult>();
    case CMsgExpeditionCopy::kMsgType: return Make<CMsgExpeditionCopy>();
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
