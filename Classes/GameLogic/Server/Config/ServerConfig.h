// Where the servers are: the centre server, the address mapping, the update server and the payment
// page template, from "Server.xml" shipped with the resources. A start-up table. Main thread only.
#pragma once

#include <map>
#include <string>

#include "IConfig.h"

class ServerConfig : public IConfig
{
public:
    ServerConfig();

    const char* GetCenterServerAddr() const { return m_centerServerAddr.c_str(); }
    int GetCenterServerPort() const { return m_centerServerPort; }
    const char* GetUpdateServerAddr() const { return m_updateServerAddr.c_str(); }
    const char* GetPayServerAddr() const { return m_payServerAddr.c_str(); }
    // The replacement of an address, or the address itself.
    const char* GetMappingAddr(const char* addr) const;

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::map<std::string, std::string> m_mapping;
    std::string m_centerServerAddr;
    std::string m_updateServerAddr;
    std::string m_payServerAddr;
    int m_centerServerPort = 0;
};

// The mapping lookup both address tables share: logs misses at debug level.
const char* ConfigMappingAddr(const std::map<std::string, std::string>& mapping, const char* addr);
