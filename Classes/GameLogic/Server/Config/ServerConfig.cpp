/*
 * Parses "Server.xml" into server addresses, a port and a map of address replacements, and answers
 * lookups in that map. The parser stores values as it reads them, so a failed parse can leave the
 * earlier ones set until _ClearConfigFileDatas runs.
 */
#include "ServerConfig.h"

#include "BWLog.h"

using ember::brightwork::BWXmlUtil;

const char* ConfigMappingAddr(const std::map<std::string, std::string>& mapping, const char* addr)
{
    if (!addr || addr[0] == '\0') {
        BW_LOG_DEBUG("Mapping Source Is NULL.");
        return addr;
    }
    auto found = mapping.find(addr);
    if (found != mapping.end()) {
        // This pointer belongs to the map and dies when the entry changes or the map is cleared.
        // On a miss the caller's own pointer comes back instead.
        return found->second.c_str();
    }
    BW_LOG_DEBUG("Mapping [%s] Not Found.", addr);
    return addr;
}

ServerConfig::ServerConfig()
{
    m_loadAtStart = true;
}

const char* ServerConfig::GetMappingAddr(const char* addr) const
{
    return ConfigMappingAddr(m_mapping, addr);
}

void ServerConfig::_ClearConfigFileDatas()
{
    // The parser adds to the map without emptying it, so old replacements would survive a reload
    // without this.
    m_mapping.clear();
    m_centerServerAddr.clear();
    m_updateServerAddr.clear();
    m_payServerAddr.clear();
    m_centerServerPort = 0;
}

void ServerConfig::_RegisterConfigFiles()
{
    RegisterConfigFile("Server.xml");
}

bool ServerConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    const BWXmlUtil::Element* center = root->first_node("CenterServer");
    if (!center) {
        return false;
    }
    m_centerServerAddr = BWXmlUtil::GetAttribute(center, "Addr");
    m_centerServerPort = static_cast<int>(BWXmlUtil::GetAttributeUInt(center, "Port", 0));
    for (const BWXmlUtil::Element* entry = center->first_node(); entry; entry = entry->next_sibling()) {
        // Skips text and comments between the elements; the element's name does not matter.
        if (entry->type() != rapidxml::node_element) {
            continue;
        }
        const char* from = BWXmlUtil::GetAttribute(entry, "From");
        const char* to = BWXmlUtil::GetAttribute(entry, "To");
        if (from[0] != '\0' && to[0] != '\0') {
            // For a repeated From the last entry wins.
            m_mapping[from] = to;
        }
    }
    const BWXmlUtil::Element* update = root->first_node("UpdateServer");
    if (!update) {
        return false;
    }
    m_updateServerAddr = BWXmlUtil::GetAttribute(update, "Addr");
    const BWXmlUtil::Element* pay = root->first_node("PayServer");
    if (!pay) {
        return false;
    }
    m_payServerAddr = BWXmlUtil::GetAttribute(pay, "Addr");
    return true;
}
