// The player's character messages: requests go out as type 899 and every reply or push comes back
// as type 900, each body beginning with its operation code (a reply carries the request's code
// plus 1). Here: the exchange information (4006) and the payment order of a recharge product
// (4021, answered by 4022); the other operations join it as their features land. It also carries
// the character server's part of the login road: the character server's address (305), the
// character list (307/308), creating (400/401) and selecting (309) a character, the game server's
// address (310), greeting the game server (311/312) and asking for the game data (313).
// Stateless. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IMessageProcesser.h"

class ByteBuffer;
class CBufferResolve;

class CharacterMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 899;
    static constexpr uint16_t kReplyType = 900;
    static constexpr uint16_t kCharacterListType = 307;
    static constexpr uint16_t kSelectCharacterType = 309;
    static constexpr uint16_t kEnterGameServerType = 311;
    static constexpr uint16_t kGameDataType = 313;
    static constexpr uint16_t kCreateCharacterType = 400;
    static constexpr int32_t kCharacterListSize = 8;
    static constexpr int32_t kSelectCharacterSize = 8;
    static constexpr int32_t kEnterGameServerSize = 24;
    static constexpr int32_t kCreateCharacterSize = 36;
    // The name of 400 travels as char[32] with its terminating 0.
    static constexpr uint32_t kNameSize = 32;
    // The toast of a name the filter refuses.
    static constexpr uint32_t kNameRefusedText = 20000017;
    static constexpr uint32_t kOpMidasInfo = 4006;
    static constexpr uint32_t kOpPayOrder = 4021;
    static constexpr uint32_t kOpPayOrderReply = 4022;
    // The order text of 4022: char[200], not always terminated.
    static constexpr uint32_t kOrderTextSize = 200;
    static constexpr uint32_t kResultSuccess = 10000;

    // Each answers whether the request was queued.
    bool RequestMidasInfo();
    bool RequestPayOrder(uint32_t mainChannelId, uint32_t subChannelId, uint32_t productId);
    // 307: account id and ticket.
    bool RequestCharacterList();
    // 309; nothing for id 0. The account's profile of the character is made (and saved) first.
    bool RequestSelectCharacter(uint64_t characterId);
    // 311: account id, ticket, account key, character id.
    bool RequestEnterGameServer();
    // 313, no body, behind the game-data waiting window.
    bool RequestGameData();
    // 400; nothing without the name table, a toast and nothing sent for a name the filter refuses.
    bool RequestCreateCharacter(const char* name, uint32_t gender);

    // 305: a ticket of 0 is ignored; otherwise the character server's address, then its state.
    void OnCharacterServerAddress(CBufferResolve& body);
    // 308: the creation scene when the account has no character here, else the first one selected.
    void OnCharacterList(CBufferResolve& body);
    // 310: the game server's address, then its state.
    void OnGameServerAddress(CBufferResolve& body);
    // 312: the game server greeted back; the game data is asked for.
    void OnGameGreeting(CBufferResolve& body);
    // 401: a new character is selected; id 0 toasts the result's text.
    void OnCreateCharacterResult(CBufferResolve& body);

    // World and character requests (type 899 unless stated).
    static constexpr uint16_t kNpcTalkType = 700;
    static constexpr uint16_t kNpcTalkOptionType = 701;
    static constexpr uint16_t kPositionType = 1006;
    static constexpr uint32_t kRoleCenterTextSize = 120;
    static constexpr uint32_t kTalkFunctionSize = 64;
    static constexpr uint32_t kAvatarTextSize = 40;
    bool RequestStrengthBuyInfo();
    bool RequestBuyStrength();
    bool RequestStrengthBuy() { return RequestBuyStrength(); }
    bool RequestMidasExchange();
    bool RequestMidasUse() { return RequestMidasExchange(); }
    bool RequestChangeAvatar(uint64_t heroId);
    bool RequestChangeLook(uint64_t heroId) { return RequestChangeAvatar(heroId); }
    bool RequestPriceAndTimes(uint32_t kind);
    // Three 4016s, kinds 1, 2 and 3.
    bool RequestHints();
    bool RequestRedPoints() { return RequestHints(); }
    bool RequestDebugOperation();
    bool RequestRoleCenterInfo();
    // Null texts go as empty fields; each is cut to 119 bytes and a 0.
    bool RequestSetRoleCenterInfo(const char* name, const char* intimate, const char* mail, const char* qq,
                                  const char* phone);
    bool SaveRoleCenterInfo(const char* name, const char* intimate, const char* mail, const char* qq,
                            const char* phone)
    {
        return RequestSetRoleCenterInfo(name, intimate, mail, qq, phone);
    }
    bool RequestRoleCenterReward();
    bool TakeRoleCenterReward() { return RequestRoleCenterReward(); }
    bool SendPosition(uint64_t characterId, uint32_t mapId, uint32_t cellX, uint32_t cellY);
    bool RequestNpcTalk(uint32_t mapNpcId);
    bool SendNpcTalk(uint32_t mapNpcId) { return RequestNpcTalk(mapNpcId); }
    // Nothing for id 0 or an empty function text.
    bool RequestNpcTalkOption(uint32_t npcConfigId, const char* function);
    bool SendTalkOption(uint32_t npcConfigId, const char* function) { return RequestNpcTalkOption(npcConfigId, function); }

    // The hero list push (7001 operation 7003): every record updates its hero, then the lists.
    static constexpr uint32_t kOpHeroList = 7003;
    void OnHeroList(CBufferResolve& body);
    // The other hero replies and pushes of 7001, each with the body behind its code. A reply other
    // than 10000 hides its waiting window, shows the error and applies nothing; so does a star or
    // class reply whose lists pass their tables (with one error line).
    static constexpr uint32_t kOpEquipEnchanted = 7006;
    static constexpr uint32_t kOpHeroEquipList = 7008;
    static constexpr uint32_t kOpHeroSkillList = 7010;
    static constexpr uint32_t kOpHeroRecruited = 7012;
    static constexpr uint32_t kOpHeroStarUpDone = 7014;
    static constexpr uint32_t kOpHeroClassUpDone = 7016;
    static constexpr uint32_t kOpWearEquipDone = 7018;
    static constexpr uint32_t kOpHeroSkillUpDone = 7020;
    static constexpr uint32_t kOpSkillPointsBought = 7024;
    static constexpr uint32_t kMaxStarUpItems = 100;
    static constexpr uint32_t kMaxStarUpHeroes = 100;
    static constexpr uint32_t kMaxClassUpHeroes = 200;
    static constexpr uint32_t kMaxClassUpSkills = 200;
    // The leading 40-byte records of 7016, skipped.
    static constexpr uint32_t kClassUpSkippedSize = 40;
    static constexpr uint32_t kSkillPointsItemText = 20100284;
    static constexpr uint32_t kSkillPointsGainedText = 20000138;
    void OnHeroMessage(uint32_t operation, CBufferResolve& body);
    void OnEquipEnchant(CBufferResolve& body);
    void OnHeroEquipList(CBufferResolve& body);
    void OnHeroSkillList(CBufferResolve& body);
    void OnHeroRecruited(CBufferResolve& body);
    void OnHeroStarUp(CBufferResolve& body);
    void OnHeroClassUp(CBufferResolve& body);
    void OnHeroWearEquip(CBufferResolve& body);
    void OnHeroSkillUp(CBufferResolve& body);
    void OnSkillPointsBought(CBufferResolve& body);
    // 702's texts, translated, to the talk screen (or kept for the main screen).
    void OnNpcTalk(const std::string& text, uint32_t npcConfigId, const std::vector<std::string>& options,
                   const std::vector<std::string>& functions);
    // The world and character operations of 900.
    void OnCharacterReply(uint32_t operation, CBufferResolve& body);
    void OnCharacterInfo(CBufferResolve& body);
    void OnFunctionOpened(CBufferResolve& body);
    void OnPropertyChanged(CBufferResolve& body);
    void OnWidePropertyChanged(CBufferResolve& body);
    void OnSecondaryPropertyChanged(CBufferResolve& body);
    void OnSecondaryWidePropertyChanged(CBufferResolve& body);
    void OnStrengthBuyInfo(CBufferResolve& body);
    void OnStrengthBought(CBufferResolve& body);
    void OnMidasInfo(CBufferResolve& body);
    void OnMidasExchange(CBufferResolve& body);
    void OnAvatarChanged(CBufferResolve& body);
    void OnPriceAndTimes(CBufferResolve& body);
    void OnHintState(CBufferResolve& body);
    void OnUnlockLevels(CBufferResolve& body);
    void OnRoleCenterInfo(CBufferResolve& body, bool saved);
    void OnRoleCenterReward(CBufferResolve& body);

    // A 900 body: the operation code, then the handler of that code reads the rest; a code without a
    // handler is ignored.
    void OnCharacterInfoMessage(uint32_t operation, CBufferResolve& body);
    // 4022: result, then the order text.
    void OnPayOrder(CBufferResolve& body);

    // Hero requests, type 7000. The star and class requests first take the upgrade snapshot of the
    // hero (nothing is sent for a hero the player does not own; the class request's waiting window
    // is up by then and ends by its time-out).
    static constexpr uint16_t kHeroRequestType = 7000;
    static constexpr uint32_t kOpRecruitHero = 7011;
    static constexpr uint32_t kOpHeroStarUp = 7013;
    static constexpr uint32_t kOpHeroClassUp = 7015;
    static constexpr uint32_t kOpWearEquip = 7017;
    static constexpr uint32_t kOpHeroSkillUp = 7019;
    static constexpr uint32_t kOpBuySkillPoints = 7023;
    static constexpr int kStarUpWaitMode = 10;
    static constexpr int kClassUpWaitMode = 11;
    static constexpr int kSkillUpWaitMode = 12;
    static constexpr int kBuySkillPointsWaitMode = 13;
    bool RequestRecruitHero(uint32_t heroConfigId);
    bool RequestHeroStarUp(uint64_t heroId);
    bool RequestHeroClassUp(uint64_t heroId);
    bool RequestWearEquip(uint64_t heroId, uint32_t position);
    bool RequestHeroSkillUp(uint64_t heroId, uint32_t skillId);
    bool RequestBuySkillPoints();
    // The enchant screen's 7005, prepared in the shared buffer, sent as it stands.
    bool SendHeroRequest(const ByteBuffer& buffer);
    // The names the hero screens call.
    bool RecruitHero(uint32_t heroConfigId) { return RequestRecruitHero(heroConfigId); }
    bool RequestSkillLevelUp(uint64_t heroId, uint32_t skillId) { return RequestHeroSkillUp(heroId, skillId); }
    bool RequestBuySkillPoint() { return RequestBuySkillPoints(); }
    bool SendByteBuffer(const ByteBuffer& buffer) { return SendHeroRequest(buffer); }
};
