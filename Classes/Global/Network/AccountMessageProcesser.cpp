/*
 * Builds the login, registration and character-server requests as zeroed bodies of fixed size and
 * carries the replies into LoginState and the local account store. A successful registration goes
 * straight on to the channel's Login; a successful login fills LoginState, remembers the account
 * and then posts login_success. The reply handlers read through a cursor, so the order of their
 * reads is the wire layout. RememberAccount takes its values from LoginState, which therefore has
 * to be filled first.
 */
#include "AccountMessageProcesser.h"

#include <cstring>

#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "CBufferResolve.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "DynamicData.h"
#include "GameHelper.h"
#include "LoginState.h"
#include "NetMessages.h"
#include "Network.h"
#include "ProfileData.h"
#include "ReplyDispatch.h"
#include "WireBody.h"

bool AccountMessageProcesser::RequestLogin(const char* account, const char* password, uint32_t mainChannelId,
                                           uint32_t subChannelId, uint32_t deviceType)
{
    ShowCommunicateWindow(kCommunicateLogin, kRequestTimeOut);
    // Zeroed because bytes 264 to 267 are not written below and go out as 0. Two texts of 128
    // bytes come first, then the words at 256, 260 and 268, which end the 272 bytes.
    uint8_t body[kLoginSize] = {};
    SafeStrCopy(reinterpret_cast<char*>(body), kTextSize, account);
    SafeStrCopy(reinterpret_cast<char*>(body + 128), kTextSize, password);
    PutU32(body, 256, mainChannelId);
    PutU32(body, 260, subChannelId);
    PutU32(body, 268, deviceType);
    return SendMessageEx(kLoginType, body, kLoginSize);
}

bool AccountMessageProcesser::RequestRegister(const char* account, const char* password, uint32_t mainChannelId,
                                              uint32_t subChannelId, uint32_t deviceType)
{
    ShowCommunicateWindow(kCommunicateRegister, kRequestTimeOut);
    // Not the login layout: the words sit four bytes further on, at 260, 264 and 272. Bytes 256 to
    // 259, 268 to 271 and 276 to 291 stay 0.
    uint8_t body[kRegisterSize] = {};
    SafeStrCopy(reinterpret_cast<char*>(body), kTextSize, account);
    SafeStrCopy(reinterpret_cast<char*>(body + 128), kTextSize, password);
    PutU32(body, 260, mainChannelId);
    PutU32(body, 264, subChannelId);
    PutU32(body, 272, deviceType);
    return SendMessageEx(kRegisterType, body, kRegisterSize);
}

bool AccountMessageProcesser::RequestSDKLogin(const char* token, uint32_t mainChannelId, uint32_t subChannelId,
                                              uint32_t deviceType)
{
    // Uses the same waiting mode as RequestLogin, because OnLoginResult closes that one mode.
    ShowCommunicateWindow(kCommunicateLogin, kRequestTimeOut);
    // With one text instead of two the words start at 128; bytes 136 to 139 and 144 to 159 stay 0.
    uint8_t body[kSDKLoginSize] = {};
    SafeStrCopy(reinterpret_cast<char*>(body), kTextSize, token);
    PutU32(body, 128, mainChannelId);
    PutU32(body, 132, subChannelId);
    PutU32(body, 140, deviceType);
    return SendMessageEx(kSDKLoginType, body, kSDKLoginSize);
}

// Unlike the other requests here it puts up no waiting window. The body is 128 bytes of name, 8
// carried bytes and the account id: 128 + 8 + 4 = 140.
bool AccountMessageProcesser::RequestCharacterServerAddress()
{
    const LoginState& state = LoginState::Get();
    uint8_t body[kCharacterServerAddressSize] = {};
    SafeStrCopy(reinterpret_cast<char*>(body), kTextSize, state.GetAccountName().c_str());
    // The record's bytes 64 to 71 go back as they came; the client gives them no meaning.
    std::memcpy(body + 128, state.GetSelectedServer().bytes + 64, 8);
    PutU32(body, 136, state.GetAccountId());
    return SendMessageEx(kCharacterServerAddressType, body, kCharacterServerAddressSize);
}

// Reads only the result code from the reply. The account and password for the login that follows
// come from LoginState, so they must have been stored there before the registration was sent.
void AccountMessageProcesser::OnRegisterResult(CBufferResolve& body)
{
    HideCommunicateWindow(kCommunicateRegister);
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    Channel* channel = ChannelManager::GetInstance()->GetChannel();
    if (!channel) {
        BW_LOG_ERROR("Get Channel Fail!");
        return;
    }
    // Copies: the login stores them into the same state again.
    const LoginState& state = LoginState::Get();
    const std::string account = state.GetAccountName();
    const std::string password = state.GetPassword();
    channel->Login(account.c_str(), password.c_str());
}

// Reads all its fields before judging any, as the name and the id lie behind the skipped bytes: 4
// + 8 + 68 + 128 + 4 = 212 bytes.
void AccountMessageProcesser::OnLoginResult(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    const uint64_t accountKey = body.ReadU64();
    body.Skip(68);
    char name[kTextSize];
    body.ReadBytes(name, kTextSize);
    const uint32_t accountId = body.ReadU32();
    // The name is read up to its 0 and never past the field.
    const std::string accountName(name, strnlen(name, kTextSize));
    if (result == kResultSuccess && accountId != 0 && accountKey != 0 && !accountName.empty()) {
        // The waiting window stays up: the entrance screen closes it when the road goes on.
        OnLoginSuccess(accountId, accountKey, accountName.c_str());
        return;
    }
    // Reached by a refusal and also by a success code whose id, key or name is empty; only the
    // refusal has a code to show.
    HideCommunicateWindow(kCommunicateLogin);
    if (result != kResultSuccess) {
        ShowErrorCode(result);
    }
}

// The notification comes last, so its observers find LoginState filled and the account already
// handed to the store.
void AccountMessageProcesser::OnLoginSuccess(uint32_t accountId, uint64_t accountKey, const char* accountName)
{
    LoginState& state = LoginState::Get();
    state.SetAccountId(accountId);
    state.SetAccountKey(accountKey);
    state.SetAccountName(accountName);
    RememberAccount();
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("login_success");
}

void AccountMessageProcesser::RememberAccount()
{
    ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
    if (!store) {
        BW_LOG_WARN("AccountMessageProcesser: no local account store, the account is not remembered");
        return;
    }
    const LoginState& state = LoginState::Get();
    const int32_t lastServer = static_cast<int32_t>(state.GetSelectedServer().GetServerId());
    store->SetCurrentAccountName(state.GetAccountName().c_str());
    // A known account is changed in place and written with Save, so logging in again adds no
    // second record; only an unknown name goes through AddAccount.
    if (AccountRecord* account = store->FindAccount(state.GetAccountName())) {
        account->SetAccountName(state.GetAccountName());
        account->SetPassword(state.GetPassword());
        account->SetLastServer(lastServer);
        account->SetType(0);
        store->Save();
        return;
    }
    AccountRecord account;
    account.SetAccountName(state.GetAccountName());
    account.SetPassword(state.GetPassword());
    account.SetLastServer(lastServer);
    account.SetType(0);
    store->AddAccount(account, 1);
}

void MsgCreateAccountResult::Process()
{
    ProcessReply(*this, &AccountMessageProcesser::OnRegisterResult);
}

void MsgLoginResult::Process()
{
    ProcessReply(*this, &AccountMessageProcesser::OnLoginResult);
}
