/*
 * Carries a player from the character server to the game server and handles payment orders. A
 * character server address leads to a connection; the character list then leads either to the
 * creation scene or to selecting a character, and a successful creation ends in the same
 * selection. The game server address leads to the second connection, whose greeting triggers the
 * game data request. The steps share the ticket and character id kept in LoginState, so each
 * handler stores them before it starts the next step.
 */
#include "CharacterMessageProcesser.h"

#include <cstring>
#include <string>

#include "BWLog.h"
#include "CBufferResolve.h"
#include "CNameFilter.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CharacterNameConfig.h"
#include "CreateRoleScene.h"
#include "CutScene.h"
#include "DynamicData.h"
#include "EMDirector.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "GameMain.h"
#include "LoginState.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"
#include "NetworkData.h"
#include "NewbieGuideManager.h"
#include "ProfileData.h"
#include "ReplyDispatch.h"
#include "ServerAddressRecord.h"
#include "WireBody.h"

bool CharacterMessageProcesser::RequestMidasInfo()
{
    const uint32_t body[1] = { kOpMidasInfo };
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

bool CharacterMessageProcesser::RequestPayOrder(uint32_t mainChannelId, uint32_t subChannelId, uint32_t productId)
{
    // Opened before the send; OnPayOrder closes it under the same id.
    ShowCommunicateWindow(kCommunicatePayOrder, kRequestTimeOut);
    // The wire is little-endian, as this host is.
    const uint32_t body[4] = { kOpPayOrder, mainChannelId, subChannelId, productId };
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

void CharacterMessageProcesser::OnCharacterInfoMessage(uint32_t operation, CBufferResolve& body)
{
    // The operation word is already consumed, so each handler starts reading at the field behind
    // it.
    switch (operation) {
    case kOpPayOrderReply: OnPayOrder(body); break;
    default: OnCharacterReply(operation, body); break;
    }
}

void CharacterMessageProcesser::OnPayOrder(CBufferResolve& body)
{
    // Closed before anything can return, so a missing channel or a refused order does not leave
    // the window up.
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
    // Only the refusal clears the busy flag here; after a success this method leaves it alone and
    // hands over to PayWithOrder.
    channel->SetPayBusy(false);
}

bool CharacterMessageProcesser::RequestCharacterList()
{
    const LoginState& state = LoginState::Get();
    // Zero-filled first, so bytes no field covers go out as 0 and not as stack contents.
    uint8_t body[kCharacterListSize] = {};
    PutU32(body, 0, state.GetAccountId());
    PutU32(body, 4, state.GetTicket());
    return SendMessageEx(kCharacterListType, body, kCharacterListSize);
}

bool CharacterMessageProcesser::RequestSelectCharacter(uint64_t characterId)
{
    // Id 0 stands for no character, as in the creation reply, and is never sent.
    if (characterId == 0) {
        return false;
    }
    // Makes sure the current account has a local profile for this character, saving only when one
    // was added. This is a side step: without the store or an account the selection is still sent.
    if (ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>()) {
        AccountRecord* account = store->GetCurrentAccount();
        if (account && !account->GetProfile(characterId)) {
            account->GetOrAddProfile(characterId);
            store->Save();
        }
    }
    uint8_t body[kSelectCharacterSize] = {};
    PutU64(body, 0, characterId);
    return SendMessageEx(kSelectCharacterType, body, kSelectCharacterSize);
}

bool CharacterMessageProcesser::RequestEnterGameServer()
{
    const LoginState& state = LoginState::Get();
    uint8_t body[kEnterGameServerSize] = {};
    // Two 32-bit words, then two 64-bit ones, at offsets 0, 4, 8 and 16, so the fields end at byte
    // 24. The character id must already be in LoginState, where OnCharacterList or
    // OnCreateCharacterResult puts it.
    PutU32(body, 0, state.GetAccountId());
    PutU32(body, 4, state.GetTicket());
    PutU64(body, 8, state.GetAccountKey());
    PutU64(body, 16, state.GetCharacterId());
    return SendMessageEx(kEnterGameServerType, body, kEnterGameServerSize);
}

bool CharacterMessageProcesser::RequestGameData()
{
    ShowCommunicateWindow(kCommunicateGameData, kRequestTimeOut);
    // The type alone is the request; no body is passed.
    return SendMessageEx(kGameDataType, nullptr, -1);
}

bool CharacterMessageProcesser::RequestCreateCharacter(const char* name, uint32_t gender)
{
    GameConfig* configs = GameConfig::GetInstance();
    CharacterNameConfig* names = configs ? configs->GetConfig<CharacterNameConfig>() : nullptr;
    if (!names) {
        BW_LOG_ERROR("CharacterMessageProcesser: no name table, the character is not created");
        return false;
    }
    // Checked before the waiting window opens, since a name refused here sends nothing and no
    // reply would come to close it.
    if (!name || !names->GetNameFilter().Check(name)) {
        ShowToastById(kNameRefusedText);
        return false;
    }
    ShowCommunicateWindow(kCommunicateCreateCharacter, kRequestTimeOut);
    uint8_t body[kCreateCharacterSize] = {};
    SafeStrCopy(reinterpret_cast<char*>(body), kNameSize, name);
    // The gender follows the name field, which starts the body, at the fixed offset 32 whatever
    // the name's length.
    PutU32(body, 32, gender);
    return SendMessageEx(kCreateCharacterType, body, kCreateCharacterSize);
}

void CharacterMessageProcesser::OnCharacterServerAddress(CBufferResolve& body)
{
    const uint32_t ticket = body.ReadU32();
    // A zero ticket ends the step before the address is read: the ticket, the stored address and
    // the connection all stay as they were.
    if (ticket == 0) {
        return;
    }
    NetworkData* addresses = DynamicData::GetInstance()->GetData<NetworkData>();
    if (!addresses) {
        return;
    }
    // Stored before connecting, because RequestCharacterList and RequestEnterGameServer take the
    // ticket from LoginState and not from their callers.
    LoginState::Get().SetTicket(ticket);
    ServerAddressRecord address;
    address.Read(body);
    addresses->SetAddress(kConnectionCharacter, address.host.c_str(), address.port);
    GameMain::GetInstance()->ConnectCharacterServer();
}

void CharacterMessageProcesser::OnCharacterList(CBufferResolve& body)
{
    // Signed on purpose of the test below: a count word of 0xFFFFFFFF becomes -1 and takes the
    // same path as an empty list.
    const int32_t count = static_cast<int32_t>(body.ReadU32());
    const uint64_t characterId = body.ReadU64();
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    ember::EMScene* running = director ? director->getRunningScene() : nullptr;
    // A list that arrives while the cut scene or the creation scene is running only closes the
    // login window, whatever its count. Going on would put a second creation scene over the
    // running one or select a character behind it.
    if (dynamic_cast<CutScene*>(running) || dynamic_cast<CreateRoleScene*>(running)) {
        HideCommunicateWindow(kCommunicateLogin);
        return;
    }
    if (count < 1) {
        // Set before the scene is made, so it stays set even when the creation fails below.
        NewbieGuideManager::GetInstance()->SetGuideActive(1);
        CreateRoleScene* scene = CreateRoleScene::create();
        HideCommunicateWindow(kCommunicateLogin);
        if (!scene) {
            BW_LOG_ERROR("CharacterMessageProcesser: the character creation scene cannot be made");
            return;
        }
        director = ember::EMDirector::sharedDirector();
        // With an empty scene stack there is nothing to replace, so the director has to be started
        // with this scene instead.
        if (director->getScenesStack() && director->getScenesStack()->count() > 0) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        return;
    }
    // Kept for RequestEnterGameServer, which sends it later. The login window is not closed on
    // this path, unlike the two above.
    LoginState::Get().SetCharacterId(characterId);
    RequestSelectCharacter(characterId);
}

// Works like the character server's address step, but the record starts at the cursor with no
// ticket in front, so LoginState is left as it is.
void CharacterMessageProcesser::OnGameServerAddress(CBufferResolve& body)
{
    NetworkData* addresses = DynamicData::GetInstance()->GetData<NetworkData>();
    if (!addresses) {
        return;
    }
    ServerAddressRecord address;
    address.Read(body);
    addresses->SetAddress(kConnectionGame, address.host.c_str(), address.port);
    GameMain::GetInstance()->ConnectGameServer();
}

// The greeting's content is not read; its arrival alone is the signal to ask for the game data.
void CharacterMessageProcesser::OnGameGreeting(CBufferResolve& body)
{
    RequestGameData();
}

void CharacterMessageProcesser::OnCreateCharacterResult(CBufferResolve& body)
{
    HideCommunicateWindow(kCommunicateCreateCharacter);
    const uint64_t characterId = body.ReadU64();
    const uint32_t result = body.ReadU32();
    // The id decides, not the result word: 0 means refused, and the result then picks the text, so
    // result 5 shows text 20000005. With a non-zero id the result is ignored and the new character
    // is selected at once.
    if (characterId == 0) {
        ShowToastById(20000000u + result);
        return;
    }
    LoginState::Get().SetCharacterId(characterId);
    RequestSelectCharacter(characterId);
}

void MsgCharacterServerAddress::Process()
{
    ProcessReply(*this, &CharacterMessageProcesser::OnCharacterServerAddress);
}

void MsgGetCharacterListResult::Process()
{
    ProcessReply(*this, &CharacterMessageProcesser::OnCharacterList);
}

void MsgGameServerAddress::Process()
{
    ProcessReply(*this, &CharacterMessageProcesser::OnGameServerAddress);
}

void MsgGameGreeting::Process()
{
    ProcessReply(*this, &CharacterMessageProcesser::OnGameGreeting);
}

void MsgCreateCharacterResult::Process()
{
    ProcessReply(*this, &CharacterMessageProcesser::OnCreateCharacterResult);
}

// Reads the operation word itself, as one message type carries several operations. The cursor is a
// local copy, so handlers advance it without touching the network layer's own. A body too short
// for the word gives operation 0.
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
