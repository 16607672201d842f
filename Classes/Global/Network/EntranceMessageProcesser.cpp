/*
 * Requests the server list and turns two replies into the next step of the login. The Process
 * methods pass their reply to a handler through ProcessReply. An address reply is stored in
 * NetworkData before the login server is connected. A successful list reply rebuilds the server
 * list and the index list beside it, then posts a notification.
 */
#include "EntranceMessageProcesser.h"

#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "CBufferResolve.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "DynamicData.h"
#include "GameHelper.h"
#include "GameMain.h"
#include "NetMessages.h"
#include "Network.h"
#include "NetworkData.h"
#include "ReplyDispatch.h"
#include "ServerAddressRecord.h"
#include "WireBody.h"

bool EntranceMessageProcesser::RequestServerList()
{
    Channel* channel = ChannelManager::GetInstance()->GetChannel();
    if (!channel) {
        BW_LOG_ERROR("Get Channel Fail!");
        return false;
    }
    ShowCommunicateWindow(kCommunicateServerList, kRequestTimeOut);
    uint8_t body[kServerListSize] = {};
    // The 8-byte body is two words, the game id at offset 0 and the main channel id at offset 4.
    PutU32(body, 0, static_cast<uint32_t>(channel->GetGameId()));
    PutU32(body, 4, static_cast<uint32_t>(channel->GetMainChannelId()));
    return SendMessageEx(kServerListType, body, kServerListSize);
}

void EntranceMessageProcesser::OnLoginServerAddress(CBufferResolve& body)
{
    // Closed before the data check, so the wait ends even when there is nowhere to store the
    // address.
    HideCommunicateWindow(kCommunicateConnect);
    NetworkData* addresses = DynamicData::GetInstance()->GetData<NetworkData>();
    if (!addresses) {
        return;
    }
    ServerAddressRecord address;
    address.Read(body);
    // An unchanged address still moves the road on: the login server may simply be the same one.
    addresses->SetAddress(kConnectionLogin, address.host.c_str(), address.port);
    ConnectLoginServer();
}

void EntranceMessageProcesser::ConnectLoginServer()
{
    GameMain::GetInstance()->ConnectLoginServer();
}

void EntranceMessageProcesser::OnServerList(CBufferResolve& body)
{
    HideCommunicateWindow(kCommunicateServerList);
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    // The count is the server's: only as many records as the frame's storage can hold are read.
    const uint32_t count = body.CapCount(body.ReadU32(), static_cast<uint32_t>(ServerRecord::kSize));
    // Both lists are emptied together, since the recommended indexes mean nothing against another
    // server list.
    m_serverList.clear();
    m_recommendedServers.clear();
    m_serverList.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        ServerRecord record;
        body.ReadBytes(record.bytes, static_cast<uint32_t>(ServerRecord::kSize));
        m_serverList.push_back(record);
        // The index is the record's place in m_serverList, pushed just above. Flags 6 give 6 & 4 =
        // 4, so the server is recommended; flags 3 give 0.
        if (record.GetFlags() & kFlagRecommended) {
            m_recommendedServers.push_back(i);
        }
    }
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("get_server_list_done");
}

void MsgGetLoginServerAddr::Process()
{
    ProcessReply(*this, &EntranceMessageProcesser::OnLoginServerAddress);
}

void MsgGetServerList::Process()
{
    ProcessReply(*this, &EntranceMessageProcesser::OnServerList);
}
