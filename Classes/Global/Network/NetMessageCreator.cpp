/*
 * Picks the message class for a frame by its type, builds the object with room for the whole frame
 * and lets it decode the bytes. The object is held by a unique_ptr until decoding succeeds; only
 * then does ownership pass to the caller. A frame that fails gives null, and the caller can go on
 * with the next one.
 */
#include "NetMessageCreator.h"

#include "BWLog.h"
#include "NetMessages.h"

#include <memory>

namespace {

// One block per message: the object and a buffer of exactly the frame's length.
template <typename T>
std::unique_ptr<CNetMsg> Make(uint32_t length)
{
    // The frame length travels to operator new as a FrameStorage, which is how the block gets its
    // size; a plain new would not pass it on.
    return std::unique_ptr<CNetMsg>(new (CNetMsg::FrameStorage{ length }) T);
}

std::unique_ptr<CNetMsg> NewMessage(uint16_t type, uint32_t length)
{
    // The labels come from the classes' own kMsgType, so two classes with the same type do not
    // compile. A new message class needs a line here as well, or its frames end in the error line
    // below and are dropped.
    switch (type) {
    case MsgGetLoginServerAddr::kMsgType: return Make<MsgGetLoginServerAddr>(length);
    case MsgCreateAccountResult::kMsgType: return Make<MsgCreateAccountResult>(length);
    case CMsgPing::kMsgType: return Make<CMsgPing>(length);
    case MsgSystemText::kMsgType: return Make<MsgSystemText>(length);
    case MsgLoginResult::kMsgType: return Make<MsgLoginResult>(length);
    case MsgGetServerList::kMsgType: return Make<MsgGetServerList>(length);
    case MsgCharacterServerAddress::kMsgType: return Make<MsgCharacterServerAddress>(length);
    case MsgGetCharacterListResult::kMsgType: return Make<MsgGetCharacterListResult>(length);
    case MsgGameServerAddress::kMsgType: return Make<MsgGameServerAddress>(length);
    case MsgGameGreeting::kMsgType: return Make<MsgGameGreeting>(length);
    case MsgCreateCharacterResult::kMsgType: return Make<MsgCreateCharacterResult>(length);
    case MsgNpcTalk::kMsgType: return Make<MsgNpcTalk>(length);
    case MsgTaskResult::kMsgType: return Make<MsgTaskResult>(length);
    case MsgCharacterInfo::kMsgType: return Make<MsgCharacterInfo>(length);
    case MsgMap::kMsgType: return Make<MsgMap>(length);
    case MsgChat::kMsgType: return Make<MsgChat>(length);
    case MsgSystemOperate::kMsgType: return Make<MsgSystemOperate>(length);
    case MsgReward::kMsgType: return Make<MsgReward>(length);
    case MsgMail::kMsgType: return Make<MsgMail>(length);
    case MsgLotteryOperateResult::kMsgType: return Make<MsgLotteryOperateResult>(length);
    case MsgObjOperateResult::kMsgType: return Make<MsgObjOperateResult>(length);
    case MsgHero::kMsgType: return Make<MsgHero>(length);
    case CMsgBattle::kMsgType: return Make<CMsgBattle>(length);
    case CMsgActivity::kMsgType: return Make<CMsgActivity>(length);
    case MsgDaySignOperateResult::kMsgType: return Make<MsgDaySignOperateResult>(length);
    case MsgRechargeOperateResult::kMsgType: return Make<MsgRechargeOperateResult>(length);
    case MsgCoolingOperateResult::kMsgType: return Make<MsgCoolingOperateResult>(length);
    case MsgStoreOperateResult::kMsgType: return Make<MsgStoreOperateResult>(length);
    case MsgTalentOperateResult::kMsgType: return Make<MsgTalentOperateResult>(length);
    case MsgRuneOperateResult::kMsgType: return Make<MsgRuneOperateResult>(length);
    case MsgArenaOperateResult::kMsgType: return Make<MsgArenaOperateResult>(length);
    case MsgRankOperateResult::kMsgType: return Make<MsgRankOperateResult>(length);
    case MsgNewbieGuideOperateResult::kMsgType: return Make<MsgNewbieGuideOperateResult>(length);
    case CMsgExpeditionCopy::kMsgType: return Make<CMsgExpeditionCopy>(length);
    default: return nullptr;
    }
}

} // namespace

CNetMsg* NetMessageCreator::CreateNetMessage(const void* bytes, uint32_t length)
{
    if (!bytes) {
        return nullptr;
    }
    // Fewer than 8 bytes give 0xFFFF, which passes this test, so short pieces are refused further
    // down with an error line. With 5 bytes the field reads 65535, the type becomes 0, no class
    // matches and null is returned.
    const uint16_t field = NetMsgHeader::GetLength(bytes, length);
    if (field < length) {
        return nullptr;
    }
    // The type sits at offset 4; a shorter piece has none (and Decode refuses it anyway).
    const uint16_t type = length >= 6 ? NetMsgHeader::GetType(bytes) : 0;
    std::unique_ptr<CNetMsg> msg = NewMessage(type, length);
    // Decode also compares the type, and a refused message is freed by the unique_ptr on the way
    // out.
    if (msg && msg->Decode(bytes, length)) {
        return msg.release();
    }
    BW_LOG_ERROR("Fail To Create Message : %u, Size : %u.", static_cast<unsigned>(type),
                 static_cast<unsigned>(field));
    return nullptr;
}
