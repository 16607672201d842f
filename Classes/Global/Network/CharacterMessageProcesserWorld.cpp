// CharacterMessageProcesser's world and character half: the character record and its property
// pushes, strength and Midas purchases, the avatar, price-and-times, the main screen's hints, the
// functions' opening levels, the role centre, the NPC talk and the position report.
#include "CharacterMessageProcesser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Analytics.h"
#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BWUIController.h"
#include "BackPackMessageProcesser.h"
#include "BaseDataConfig.h"
#include "CBufferResolve.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CopyController.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LanguageConfig.h"
#include "MainController.h"
#include "MessageProcesserManager.h"
#include "MidasController.h"
#include "NetMessages.h"
#include "Network.h"
#include "NpcTalkController.h"
#include "RankNewProcesser.h"
#include "RoleCenterController.h"
#include "StrengthBuyController.h"
#include "TalentData.h"
#include "WireBody.h"
#include "WireText.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;

namespace {

// Operation codes of the requests and replies handled here. A request carries its code in the
// first 4 bytes of the body, and a request's answer comes back under the code plus one, so 4002 is
// answered by 4003. That is why the dispatcher matches on sums such as kOpStrengthBuyInfo + 1. The
// hint reply, 4017, follows the same step but has a name of its own.
constexpr uint32_t kOpCharacterInfo = 901;
constexpr uint32_t kOpFunctionOpened = 904;
constexpr uint32_t kOpSecondaryProperty = 910;
constexpr uint32_t kOpProperty = 911;
constexpr uint32_t kOpSecondaryWideProperty = 912;
constexpr uint32_t kOpWideProperty = 913;
constexpr uint32_t kOpStrengthBuyInfo = 4002;
constexpr uint32_t kOpBuyStrength = 4004;
constexpr uint32_t kOpMidasExchange = 4008;
constexpr uint32_t kOpChangeAvatar = 4012;
constexpr uint32_t kOpPriceAndTimes = 4014;
constexpr uint32_t kOpHints = 4016;
constexpr uint32_t kOpHintReply = 4017;
constexpr uint32_t kOpHintPush = 4018;
constexpr uint32_t kOpUnlockLevels = 4019;
constexpr uint32_t kOpRankList = 4024;
constexpr uint32_t kOpRankData = 4026;
constexpr uint32_t kOpDebug = 15001;
constexpr uint32_t kOpRoleCenterInfo = 17003;
constexpr uint32_t kOpSetRoleCenterInfo = 17005;
constexpr uint32_t kOpRoleCenterReward = 17007;
// The strength and exchange items of the analytics purchases.
constexpr uint32_t kStrengthItemText = 20100273;
constexpr uint32_t kMidasItemText = 20100272;
constexpr uint32_t kStrengthBoughtText = 20690039;
constexpr uint32_t kMidasGainText = 20690035;
constexpr uint32_t kMidasMultipliedText = 20690034;
constexpr uint32_t kRoleCenterRewardCode = 93003;

// Null until OnCharacterInfo has created the actor from the first character record, so each
// handler tests the result before using it.
LeadingActor* Actor()
{
    return CharacterManager::GetInstance()->GetLeadingActor();
}

void Post(const char* name)
{
    BWNotificationCenter::GetInstance()->PostNotification(name);
}

LanguageConfig* Language()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

std::string LanguageText(uint32_t id)
{
    // An absent language config gives an empty string instead of a null access, so callers may
    // take c_str() of the result at once.
    LanguageConfig* language = Language();
    return language ? language->GetFormatString(id) : std::string();
}

bool SendCode(uint32_t code)
{
    // The body is the 4-byte code alone. The result is whatever SendMessageEx reports about
    // sending; the server's answer arrives later through OnCharacterReply.
    return SendMessageEx(CharacterMessageProcesser::kRequestType, &code, static_cast<int32_t>(sizeof(code)));
}

bool SendCodeAndValue(uint32_t code, uint32_t value)
{
    // Two consecutive 4-byte words, code first, which makes an 8-byte body.
    const uint32_t body[2] = { code, value };
    return SendMessageEx(CharacterMessageProcesser::kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

// A char[N] reply field as a text that never runs past the field.
std::string ReadField(CBufferResolve& body, uint32_t size)
{
    std::vector<char> field(size);
    // All size bytes are consumed even when the text is shorter, so the cursor lands on the next
    // field. strnlen then stops at the first 0, or at the field's end if there is none.
    body.ReadBytes(field.data(), size);
    return std::string(field.data(), strnlen(field.data(), size));
}

// The longest start of the text within max bytes that ends on a UTF-8 character boundary: a
// character cut by the limit is left out whole.
std::string Utf8Prefix(const char* text, size_t max)
{
    if (!text) {
        return std::string();
    }
    // Looking one byte past max is enough to tell a text that fits from one that must be cut,
    // without measuring the whole of a long text.
    const size_t length = strnlen(text, max + 1);
    if (length <= max) {
        return std::string(text, length);
    }
    // text[end] is the first byte left out. If it starts a character, the cut is already on a
    // boundary. With max 4 and two ASCII letters followed by a 3-byte character, text[4] and
    // text[3] are continuation bytes, so end falls to 2 and only the letters remain.
    size_t end = max;
    // Step back over continuation bytes to the lead byte of the character the limit cuts.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text, end);
}

// The function bit of a 1-based function number: 0 below 1 or above 32, where a 32-bit shift has
// no bit to give.
uint32_t FunctionBit(int32_t number)
{
    // Number 1 gives 1, number 5 gives 16 and number 32 gives 0x80000000. Callers can take 0 as
    // "no such bit", since no number in range produces it.
    if (number < 1 || number > 32) {
        return 0;
    }
    return static_cast<uint32_t>(1) << (number - 1);
}

// Reports one purchase, priced as the gold it took: 500 before and 450 after is a price of 50.
// Callers must run this before SetGold, because the actor's stored gold is the "before" value.
void BuyReport(uint32_t itemText, uint32_t goldBefore, uint32_t goldAfter)
{
    // Prices as doubles, so a rise of gold is a negative price and reports nothing.
    const double price = static_cast<double>(goldBefore) - static_cast<double>(goldAfter);
    AnalyticsBuy(LanguageText(itemText).c_str(), 1, price);
}

} // namespace

bool CharacterMessageProcesser::RequestStrengthBuyInfo()
{
    return SendCode(kOpStrengthBuyInfo);
}

bool CharacterMessageProcesser::RequestBuyStrength()
{
    return SendCode(kOpBuyStrength);
}

bool CharacterMessageProcesser::RequestMidasExchange()
{
    return SendCode(kOpMidasExchange);
}

bool CharacterMessageProcesser::RequestChangeAvatar(uint64_t heroId)
{
    // Code at offset 0 and the 8-byte hero id at offset 4, 12 bytes in all. A packed byte array is
    // used because a struct of these two fields would usually be padded to 16.
    uint8_t body[12] = {};
    PutU32(body, 0, kOpChangeAvatar);
    PutU64(body, 4, heroId);
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

bool CharacterMessageProcesser::RequestPriceAndTimes(uint32_t kind)
{
    return SendCodeAndValue(kOpPriceAndTimes, kind);
}

bool CharacterMessageProcesser::RequestHints()
{
    bool sent = true;
    for (uint32_t kind = 1; kind <= 3; ++kind) {
        // The send stands left of the && so that it runs for every kind, even after an earlier one
        // failed. The other way round, the first failure would stop the remaining requests. The
        // kinds 1 to 3 are those OnHintState shows.
        sent = SendCodeAndValue(kOpHints, kind) && sent;
    }
    return sent;
}

bool CharacterMessageProcesser::RequestDebugOperation()
{
    return SendCode(kOpDebug);
}

bool CharacterMessageProcesser::RequestRoleCenterInfo()
{
    return SendCode(kOpRoleCenterInfo);
}

bool CharacterMessageProcesser::RequestSetRoleCenterInfo(const char* name, const char* intimate, const char* mail,
                                                         const char* qq, const char* phone)
{
    // The code is followed by five fixed-size text fields. Zeroing the whole body fills the unused
    // tail of each field and leaves a null text as an empty field, since Utf8Prefix returns an
    // empty string for null.
    uint8_t body[4 + 5 * kRoleCenterTextSize] = {};
    PutU32(body, 0, kOpSetRoleCenterInfo);
    // This order is the wire order, and OnRoleCenterInfo reads the five texts back by the same
    // positions. Change both together.
    const char* texts[5] = { name, intimate, mail, qq, phone };
    for (int i = 0; i < 5; ++i) {
        // Cut on a character boundary, so the server never stores half a character.
        const std::string text = Utf8Prefix(texts[i], kRoleCenterTextSize - 1);
        std::memcpy(body + 4 + i * kRoleCenterTextSize, text.data(), text.size());
    }
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

bool CharacterMessageProcesser::RequestRoleCenterReward()
{
    return SendCode(kOpRoleCenterReward);
}

bool CharacterMessageProcesser::SendPosition(uint64_t characterId, uint32_t mapId, uint32_t cellX, uint32_t cellY)
{
    // Character id at 0, map id at 8, cell x at 12, cell y at 16, then the map id a second time at
    // 20. This message has its own type and no operation code in front.
    uint8_t body[24] = {};
    PutU64(body, 0, characterId);
    PutU32(body, 8, mapId);
    PutU32(body, 12, cellX);
    PutU32(body, 16, cellY);
    PutU32(body, 20, mapId);
    return SendMessageEx(kPositionType, body, static_cast<int32_t>(sizeof(body)));
}

bool CharacterMessageProcesser::RequestNpcTalk(uint32_t mapNpcId)
{
    // The body is only the id, because the message type alone says what is asked. The talk comes
    // back as MsgNpcTalk.
    return SendMessageEx(kNpcTalkType, &mapNpcId, static_cast<int32_t>(sizeof(mapNpcId)));
}

bool CharacterMessageProcesser::RequestNpcTalkOption(uint32_t npcConfigId, const char* function)
{
    // A zero id or an empty function name is refused here with false, and nothing is sent.
    if (npcConfigId == 0 || !function || !*function) {
        return false;
    }
    // The frame has the same full size whatever the length of the function's name; SafeStrCopy is
    // given the field's size as its limit.
    uint8_t body[4 + kTalkFunctionSize] = {};
    PutU32(body, 0, npcConfigId);
    SafeStrCopy(reinterpret_cast<char*>(body + 4), kTalkFunctionSize, function);
    return SendMessageEx(kNpcTalkOptionType, body, static_cast<int32_t>(sizeof(body)));
}

void CharacterMessageProcesser::OnCharacterReply(uint32_t operation, CBufferResolve& body)
{
    // The operation code has already been taken off the body, so each handler starts reading at
    // the field after it. Replies to requests begin with a result word, while pushes such as the
    // property changes begin directly with their data. An unknown code is ignored.
    switch (operation) {
    case kOpCharacterInfo: OnCharacterInfo(body); break;
    case kOpFunctionOpened: OnFunctionOpened(body); break;
    case kOpSecondaryProperty: OnSecondaryPropertyChanged(body); break;
    case kOpProperty: OnPropertyChanged(body); break;
    case kOpSecondaryWideProperty: OnSecondaryWidePropertyChanged(body); break;
    case kOpWideProperty: OnWidePropertyChanged(body); break;
    case kOpStrengthBuyInfo + 1: OnStrengthBuyInfo(body); break;
    case kOpBuyStrength + 1: OnStrengthBought(body); break;
    case kOpMidasInfo + 1: OnMidasInfo(body); break;
    case kOpMidasExchange + 1: OnMidasExchange(body); break;
    case kOpChangeAvatar + 1: OnAvatarChanged(body); break;
    case kOpPriceAndTimes + 1: OnPriceAndTimes(body); break;
    // The answer to RequestHints and the server's own push have the same layout, so one handler
    // serves both.
    case kOpHintReply:
    case kOpHintPush: OnHintState(body); break;
    case kOpUnlockLevels: OnUnlockLevels(body); break;
    case kOpRankList:
        // The rank replies travel among this processer's operations but belong to
        // RankNewProcesser, which gets the same body with the cursor just past the code.
        MessageProcesserManager::GetInstance()->GetProcesser<RankNewProcesser>()->OnRankList(body);
        break;
    case kOpRankData:
        MessageProcesserManager::GetInstance()->GetProcesser<RankNewProcesser>()->OnRankData(body);
        break;
    case kOpRoleCenterInfo + 1: OnRoleCenterInfo(body, false); break;
    case kOpSetRoleCenterInfo + 1: OnRoleCenterInfo(body, true); break;
    case kOpRoleCenterReward + 1: OnRoleCenterReward(body); break;
    default: break;
    }
}

void CharacterMessageProcesser::OnCharacterInfo(CBufferResolve& body)
{
    // The record is read as one raw block, so kRecordSize has to match the size the server sends.
    uint8_t record[LeadingActor::kRecordSize];
    body.ReadBytes(record, sizeof(record));
    // The first record creates the actor and tells analytics and the channel about the player.
    // Every later record only overwrites the existing actor, so those reports are not repeated on
    // a refresh.
    if (LeadingActor* actor = Actor()) {
        actor->SetCharacterInfo(record);
    } else if (LeadingActor* created = CharacterManager::GetInstance()->CreateLeadingActor(record)) {
        // 24 bytes hold the longest 64-bit decimal number, 20 digits, and its closing 0.
        char userId[24];
        std::snprintf(userId, sizeof(userId), "%llu", static_cast<unsigned long long>(created->GetAccountId()));
        Channel* channel = ChannelManager::GetInstance()->GetChannel();
        // Without a channel the main channel is reported as "0".
        const std::string mainChannel = std::to_string(channel ? channel->GetMainChannelId() : 0);
        AnalyticsSetUserInfo(userId, static_cast<int>(created->GetGender()), 1, mainChannel.c_str());
        AnalyticsSetUserLevel(std::to_string(created->GetLevel()).c_str());
        // The channel hears once that the player's character has arrived.
        if (channel) {
            channel->OnCharacterDataReceived();
        }
    }
    // Runs for a new and a refreshed actor alike, and only after the record is in place, so what
    // is derived from the actor does not come from the previous record.
    if (CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>()) {
        character->RefreshHeroLists();
        character->SavePlayerLevelBefore();
        character->SavePlayerLevelAfter();
    }
}

void CharacterMessageProcesser::OnFunctionOpened(CBufferResolve& body)
{
    // Read as signed, so a value with the top bit set counts as negative and is dropped along with
    // 0.
    const int32_t number = static_cast<int32_t>(body.ReadU32());
    if (number < 1) {
        return;
    }
    const uint32_t bit = FunctionBit(number);
    if (LeadingActor* actor = Actor()) {
        // Bit 31 reads negative and is left out, as the flags take positive values only.
        actor->AddFuncSwitch(static_cast<int32_t>(bit));
    }
    BWBundle* bundle = BWBundle::CreateRetained();
    // Listeners get the bit and not the function's number: function 5 arrives as 16. A number
    // above 32 has no bit, and the notification then carries 0.
    bundle->PutInt32("uRoveFlag", static_cast<int32_t>(bit));
    BWNotificationCenter::GetInstance()->PostNotification("on_func_rove_flag_changed", bundle);
}

void CharacterMessageProcesser::OnPropertyChanged(CBufferResolve& body)
{
    // Both words are read before the actor is looked up. The type picks the property and the value
    // replaces it, being a new total or state and not a difference to add.
    const uint32_t type = body.ReadU32();
    const uint32_t value = body.ReadU32();
    if (LeadingActor* actor = Actor()) {
        actor->SetPropertyByType(type, value);
    }
}

void CharacterMessageProcesser::OnWidePropertyChanged(CBufferResolve& body)
{
    // The same push as OnPropertyChanged with an 8-byte value. The two need separate codes because
    // the body itself does not tell the width.
    const uint32_t type = body.ReadU32();
    const uint64_t value = body.ReadU64();
    if (LeadingActor* actor = Actor()) {
        actor->SetProperty64ByType(type, value);
    }
}

void CharacterMessageProcesser::OnSecondaryPropertyChanged(CBufferResolve& body)
{
    // The first word is read only to move the cursor to the value; its content is not used.
    body.ReadU32();
    const uint32_t value = body.ReadU32();
    if (LeadingActor* actor = Actor()) {
        actor->HookA(value);
    }
}

void CharacterMessageProcesser::OnSecondaryWidePropertyChanged(CBufferResolve& body)
{
    // Skips the leading word as the narrow form does, then takes an 8-byte value.
    body.ReadU32();
    const uint64_t value = body.ReadU64();
    if (LeadingActor* actor = Actor()) {
        actor->HookB(value);
    }
}

void CharacterMessageProcesser::OnStrengthBuyInfo(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    // Each read moves the cursor, so the order of these statements is the wire order: times,
    // price, then the total. Keep them as separate statements in this order.
    bundle->PutUInt32("uBuyTimes", body.ReadU32());
    bundle->PutUInt32("uBuyPrice", body.ReadU32());
    bundle->PutUInt32("uBuyTimesAll", body.ReadU32());
    GameControllerManager::GetInstance()->OpenControllerWithEffect("StrengthBuyWnd", 1, bundle);
}

void CharacterMessageProcesser::OnStrengthBought(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    // All the fields go into locals first. The wire order (bought, price, allowed) differs from
    // the order SetInfo takes (bought, allowed, price), and reads placed directly in an argument
    // list would run in no fixed order.
    const uint32_t gold = body.ReadU32();
    const uint32_t strength = body.ReadU32();
    const uint32_t bought = body.ReadU32();
    const uint32_t price = body.ReadU32();
    const uint32_t allowed = body.ReadU32();
    if (LeadingActor* actor = Actor()) {
        // Must come before SetGold: afterwards the old gold is gone and the price would come out
        // as 0.
        BuyReport(kStrengthItemText, actor->GetGold(), gold);
        actor->SetGold(gold);
        actor->SetStrength(strength);
    }
    if (BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>()) {
        LanguageConfig* language = Language();
        // The amount in the message comes from the base config and not from the reply, which
        // carries only the new strength total.
        const unsigned int amount = base->GetUInt("STRENGTH_BUY_NUM", 0);
        ShowToast(language ? language->GetFormatString(kStrengthBoughtText, amount).c_str() : "");
    }
    // The counts are refreshed only on a purchase screen that is already open; unlike the info
    // reply, this one does not open it.
    if (auto* screen = GameControllerManager::GetOpened<StrengthBuyController>("StrengthBuyWnd")) {
        screen->SetInfo(bought, allowed, price);
    }
}

void CharacterMessageProcesser::OnMidasInfo(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    // The wire order is done, gold, silver, allowed. The bundle is filled by key, so its order is
    // free, but the keys must match what the screen looks up.
    const uint32_t done = body.ReadU32();
    const uint32_t gold = body.ReadU32();
    const uint32_t silver = body.ReadU32();
    const uint32_t allowed = body.ReadU32();
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("uTimes", done);
    bundle->PutUInt32("uTimesAll", allowed);
    bundle->PutUInt32("uGold", gold);
    bundle->PutUInt32("uSilver", silver);
    GameControllerManager::GetInstance()->OpenControllerWithEffect("MidasWnd", 1, bundle);
}

void CharacterMessageProcesser::OnMidasExchange(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    // The reply carries new totals of gold and silver, then the figures for the next exchange,
    // then the multiplier of the one just made.
    const uint32_t gold = body.ReadU32();
    const uint32_t silver = body.ReadU32();
    const uint32_t done = body.ReadU32();
    const uint32_t cost = body.ReadU32();
    const uint32_t nextSilver = body.ReadU32();
    const uint32_t allowed = body.ReadU32();
    const uint32_t multiplier = body.ReadU32();
    LeadingActor* actor = Actor();
    if (actor) {
        BuyReport(kMidasItemText, actor->GetGold(), gold);
        // Taken before SetSilver, because the gain shown to the player is the difference between
        // the old and the new total.
        const uint32_t silverBefore = actor->GetSilver();
        actor->SetGold(gold);
        actor->SetSilver(silver);
        // Silver going from 1000 to 1500 shows a gain of 500. With a multiplier of 2 the other
        // text is used, with 2 and the same 500; the gain is not multiplied again, as the new
        // total already holds it.
        const uint32_t gained = silver - silverBefore;
        LanguageConfig* language = Language();
        const std::string text = !language ? std::string()
                                 : multiplier < 2 ? language->GetFormatString(kMidasGainText, gained)
                                                  : language->GetFormatString(kMidasMultipliedText, multiplier, gained);
        ShowToast(text.c_str());
    }
    if (auto* screen = GameControllerManager::GetOpened<MidasController>("MidasWnd")) {
        screen->SetInfo(done, allowed, cost, nextSilver);
    }
    // Sent after the actor holds the new totals, so a listener that reads them back sees the
    // result of this exchange.
    Post("on_money_changed");
}

void CharacterMessageProcesser::OnAvatarChanged(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    const uint32_t gold = body.ReadU32();
    const uint32_t silver = body.ReadU32();
    // A fixed-size field, read in full even when there is no actor to take it.
    const std::string avatar = ReadField(body, kAvatarTextSize);
    if (LeadingActor* actor = Actor()) {
        actor->SetGold(gold);
        actor->SetSilver(silver);
        actor->SetAvatar(avatar.c_str());
    }
    Post("on_avatar_changed");
    // Reached only on success: a refused change returns above, which leaves the window open for
    // another choice.
    GameControllerManager::GetInstance()->CloseControllerWithEffect("RoleWnd", 1);
}

void CharacterMessageProcesser::OnPriceAndTimes(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    // One reply layout serves three features. The kind, sent by RequestPriceAndTimes, decides who
    // receives the three numbers and what each of them means.
    const uint32_t kind = body.ReadU32();
    // Four bytes between the kind and the numbers are passed over unused; without the skip a, b
    // and c would each be read one word too early.
    body.Skip(4);
    const uint32_t a = body.ReadU32();
    const uint32_t b = body.ReadU32();
    const uint32_t c = body.ReadU32();
    switch (kind) {
    case 1:
        if (auto* copy = GameControllerManager::GetOpened<CopyController>("CopyWnd")) {
            copy->OnBuyTimesInfo(a, b, c);
        }
        break;
    case 2:
        // For talents a is the price of a point and b the number bought; c is not used.
        if (TalentData* talent = DynamicData::GetInstance()->GetData<TalentData>()) {
            talent->SetBuyPointPrice(a);
            talent->SetBoughtPointCount(b);
        }
        Post("on_talent_price_and_times_update");
        break;
    case 3:
        // For skills a is again the price, but the amount is c, and b is not used.
        if (CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>()) {
            character->SetSkillPointPrice(a);
            character->SetSkillPointAmount(c);
        }
        Post("on_notice_buy_skill_update");
        break;
    default: break;
    }
}

void CharacterMessageProcesser::OnHintState(CBufferResolve& body)
{
    const uint32_t kind = body.ReadU32();
    const uint32_t state = body.ReadU32();
    // A hint that arrives while the main screen is not open is dropped, for nothing here stores
    // it. RequestHints asks for all three states again.
    auto* main = GameControllerManager::GetOpened<MainController>("MainWnd");
    if (!main) {
        return;
    }
    switch (kind) {
    case 1: main->SetPrayHintVisible(state != 0); break;
    case 2: main->SetDailySignHintVisible(state != 0); break;
    case 3: main->SetActivityHintVisible(state != 0); break;
    default: break;
    }
}

void CharacterMessageProcesser::OnUnlockLevels(CBufferResolve& body)
{
    LeadingActor* actor = Actor();
    // An entry is two 4-byte words, the function's number and its level, which is the 8 given to
    // CapCount to bound the count from the wire.
    const uint32_t n = body.CapCount(body.ReadU32(), 8);
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t number = static_cast<int32_t>(body.ReadU32());
        const uint32_t level = body.ReadU32();
        const uint32_t bit = FunctionBit(number);
        // Tested after both words are read, so a skipped entry still leaves the cursor at the
        // start of the next one.
        if (!actor || bit == 0) {
            continue;
        }
        // The 32-bit bit sign-extended to the 64-bit key, passed as its low and high words.
        const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(bit)));
        // Function 5 gives low word 16 and high word 0. Function 32 gives low 0x80000000 and high
        // 0xFFFFFFFF because of the sign extension, so a lookup has to build its key in the same
        // way.
        actor->SetUnlockLevel(static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32), level);
    }
}

void CharacterMessageProcesser::OnRoleCenterInfo(CBufferResolve& body, bool saved)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    // The answers to a query and to a save share this layout. Only a save shows the success
    // message, since a plain query needs no confirmation.
    if (saved) {
        ShowErrorCode(kResultSuccess);
    }
    std::string texts[5];
    // The fields come in the order RequestSetRoleCenterInfo writes them: name, intimate, mail, qq,
    // phone. The state word follows the last one, so all five must be read to reach it.
    for (std::string& text : texts) {
        text = ReadField(body, kRoleCenterTextSize);
    }
    const uint32_t state = body.ReadU32();
    if (auto* centre = GameControllerManager::GetOpened<RoleCenterController>("RoleCenterWnd")) {
        centre->SetInfo(texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str(), state);
    }
}

void CharacterMessageProcesser::OnRoleCenterReward(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    ShowErrorCode(kRoleCenterRewardCode);
    // These three words must be read before the body is handed on below, because OnItemsChanged
    // continues from where the cursor stands.
    const uint32_t state = body.ReadU32();
    const uint32_t gold = body.ReadU32();
    const uint32_t silver = body.ReadU32();
    // The reward's reply carries no texts: they stay as they are.
    if (auto* centre = GameControllerManager::GetOpened<RoleCenterController>("RoleCenterWnd")) {
        centre->SetInfo(nullptr, nullptr, nullptr, nullptr, nullptr, state);
    }
    if (LeadingActor* actor = Actor()) {
        actor->SetGold(gold);
        actor->SetSilver(silver);
    }
    // The reward's items reach the backpack as every other change of items does.
    MessageProcesserManager::GetInstance()->GetProcesser<BackPackMessageProcesser>()->OnItemsChanged(body);
}

void CharacterMessageProcesser::OnNpcTalk(const std::string& text, uint32_t npcConfigId,
                                          const std::vector<std::string>& options,
                                          const std::vector<std::string>& functions)
{
    GameControllerManager* screens = GameControllerManager::GetInstance();
    // Without the talk screen's controller the talk has nowhere to go. Its class check waits for
    // that controller: until then the window's registered screen stands for it.
    ember::brightwork::BWUIController* talk = screens->GetController("NpcTalkWnd");
    if (!talk) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    // Only complete pairs are shown. Two labels with one function give a count of 1, and the
    // second label is dropped.
    const size_t count = std::min(options.size(), functions.size());
    // The longest key is "talk_functions_" with 10 digits, 26 bytes with its closing 0, so 40 is
    // enough.
    char key[40];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(key, sizeof(key), "talk_options_%u", static_cast<unsigned>(i));
        bundle->PutString(key, options[i].c_str());
        std::snprintf(key, sizeof(key), "talk_functions_%u", static_cast<unsigned>(i));
        bundle->PutString(key, functions[i].c_str());
    }
    bundle->PutUInt32("talk_option_amount", static_cast<uint32_t>(count));
    bundle->PutUInt32("talk_npc_config_id", npcConfigId);
    bundle->PutString("talk_text", text.c_str());
    // An open talk screen is updated in place and not opened again, so a conversation moves from
    // one text to the next in the same window.
    if (talk->IsOpened()) {
        if (auto* npcTalk = dynamic_cast<NpcTalkController*>(talk)) {
            npcTalk->ShowTalk(bundle);
        }
        return;
    }
    // Set before OpenDefault, so that the screen already has its content when it opens.
    talk->SetBundle(bundle);
    ember::brightwork::BWUIController* main = screens->HasController("MainWnd") ? screens->GetController("MainWnd")
                                                                                : nullptr;
    if (main && main->IsOpened()) {
        talk->OpenDefault();
        return;
    }
    // With the main screen not open yet, the talk is kept in CharacterData along with a pending
    // flag, to be shown later.
    if (CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>()) {
        character->SetPendingNpcTalk(bundle);
        character->SetNpcTalkPending(true);
    }
}

void MsgNpcTalk::Process()
{
    CharacterMessageProcesser* processer =
        MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
    if (!processer) {
        return;
    }
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    std::string text;
    // The body starts with the talk's text, closed by a 0, then the 4-byte npc id, then the
    // options as pairs of label and function. Each text goes through ResolveStrTag before it is
    // stored.
    ResolveStrTag(text, ReadZeroText(body).c_str());
    const uint32_t npcConfigId = body.ReadU32();
    std::vector<std::string> options;
    std::vector<std::string> functions;
    // Pairs to the frame's end; every read moves the cursor on, so the loop ends with the frame.
    while (body.GetRemaining() > 0) {
        std::string label;
        ResolveStrTag(label, ReadZeroText(body).c_str());
        options.push_back(label);
        // A frame may end after a label. The label then has no function, options is one longer
        // than functions, and OnNpcTalk leaves the extra one out.
        if (body.GetRemaining() == 0) {
            break;
        }
        std::string function;
        ResolveStrTag(function, ReadZeroText(body).c_str());
        functions.push_back(function);
    }
    processer->OnNpcTalk(text, npcConfigId, options, functions);
}
