// The received message classes, one per type the client understands. Each is a CNetMsg that accepts
// only its own type and keeps a typed view of its header; its Process runs on the main thread and
// hands the body to the feature's processer. Built and decoded on the network thread.
#pragma once

#include "CNetMsg.h"

template <uint16_t kType>
class TReceivedMsg : public CNetMsg
{
public:
    static constexpr uint16_t kMsgType = kType;

    bool Decode(const void* bytes, uint32_t count) override
    {
        const bool decoded = CNetMsg::Decode(bytes, count);
        // The buffer may have grown to the frame.
        m_header = reinterpret_cast<const NetMsgHeader*>(GetBuffer());
        return decoded && GetType() == kType;
    }

protected:
    // The body starts right behind the header this points at.
    const NetMsgHeader* m_header = reinterpret_cast<const NetMsgHeader*>(GetBuffer());
};

// Login road: 101 and 303 go to EntranceMessageProcesser, 201 and 301 to AccountMessageProcesser,
// the character server's replies to CharacterMessageProcesser.
class MsgGetLoginServerAddr : public TReceivedMsg<101>
{
public:
    void Process() override;
};
class MsgCreateAccountResult : public TReceivedMsg<201>
{
public:
    void Process() override;
};
// The server's heartbeat answer: the network layer drops it before dispatch.
class CMsgPing : public TReceivedMsg<202> {};
class MsgSystemText : public TReceivedMsg<203>
{
public:
    void Process() override;
};
class MsgLoginResult : public TReceivedMsg<301>
{
public:
    void Process() override;
};
class MsgGetServerList : public TReceivedMsg<303>
{
public:
    void Process() override;
};
class MsgCharacterServerAddress : public TReceivedMsg<305>
{
public:
    void Process() override;
};
class MsgGetCharacterListResult : public TReceivedMsg<308>
{
public:
    void Process() override;
};
class MsgGameServerAddress : public TReceivedMsg<310>
{
public:
    void Process() override;
};
class MsgGameGreeting : public TReceivedMsg<312>
{
public:
    void Process() override;
};
class MsgCreateCharacterResult : public TReceivedMsg<401>
{
public:
    void Process() override;
};
// World and character.
class MsgNpcTalk : public TReceivedMsg<702>
{
public:
    void Process() override;
};
class MsgTaskResult : public TReceivedMsg<750>
{
public:
    void Process() override;
};
// Hands its operation to CharacterMessageProcesser.
class MsgCharacterInfo : public TReceivedMsg<900>
{
public:
    void Process() override;
};
class MsgMap : public TReceivedMsg<1000>
{
public:
    void Process() override;
};
class MsgChat : public TReceivedMsg<1101>
{
public:
    void Process() override;
};
class MsgSystemOperate : public TReceivedMsg<1201>
{
public:
    void Process() override;
};
class MsgReward : public TReceivedMsg<1901>
{
public:
    void Process() override;
};
class MsgMail : public TReceivedMsg<2401>
{
public:
    void Process() override;
};
class MsgLotteryOperateResult : public TReceivedMsg<4101>
{
public:
    void Process() override;
};
class MsgObjOperateResult : public TReceivedMsg<6000>
{
public:
    void Process() override;
};
// The hero replies and pushes (7001), handed to CharacterMessageProcesser by operation code.
class MsgHero : public TReceivedMsg<7001>
{
public:
    void Process() override;
};
// Hands its operation to BattleMessageProcesser, the activity dungeon codes to
// ActivityCopyMessageProcesser; nothing happens unless both can be had.
class CMsgBattle : public TReceivedMsg<8001>
{
public:
    void Process() override;
};
class CMsgActivity : public TReceivedMsg<9002>
{
public:
    void Process() override;
};
class MsgDaySignOperateResult : public TReceivedMsg<9102>
{
public:
    void Process() override;
};
class MsgRechargeOperateResult : public TReceivedMsg<9202>
{
public:
    void Process() override;
};
class MsgCoolingOperateResult : public TReceivedMsg<10002>
{
public:
    void Process() override;
};
class MsgStoreOperateResult : public TReceivedMsg<11002>
{
public:
    void Process() override;
};
class MsgTalentOperateResult : public TReceivedMsg<12002>
{
public:
    void Process() override;
};
class MsgRuneOperateResult : public TReceivedMsg<13002>
{
public:
    void Process() override;
};
class MsgArenaOperateResult : public TReceivedMsg<14002>
{
public:
    void Process() override;
};
// Accepted and without effect.
class MsgRankOperateResult : public TReceivedMsg<16002>
{
public:
    void Process() override;
};
class MsgNewbieGuideOperateResult : public TReceivedMsg<18002>
{
public:
    void Process() override;
};
class CMsgExpeditionCopy : public TReceivedMsg<19002>
{
public:
    void Process() override;
};
