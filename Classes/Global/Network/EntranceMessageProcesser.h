// The entrance of the login road: the login server's address from the centre server (101) and the
// game-server list from the login server (302, answered by 303), kept for the entrance and server
// selection screens together with the indexes of the recommended servers. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "IMessageProcesser.h"
#include "LoginState.h"

class CBufferResolve;

class EntranceMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kServerListType = 302;
    static constexpr int32_t kServerListSize = 8;
    static constexpr uint32_t kResultSuccess = 10000;
    // Flag byte of a server record: bit 4 marks a recommended server.
    static constexpr uint8_t kFlagRecommended = 4;

    // 302: the channel's game id and main channel id; false when nothing was queued.
    bool RequestServerList();

    // 101: stores the login server's address and moves the road on to it.
    void OnLoginServerAddress(CBufferResolve& body);
    void ConnectLoginServer();
    // 303: an error keeps both lists; a success replaces them and posts "get_server_list_done".
    void OnServerList(CBufferResolve& body);

    const std::vector<ServerRecord>& GetServerList() const { return m_serverList; }
    // Indexes into the server list, ascending.
    const std::vector<uint32_t>& GetRecommendedServers() const { return m_recommendedServers; }

private:
    std::vector<ServerRecord> m_serverList;
    std::vector<uint32_t> m_recommendedServers;
};
