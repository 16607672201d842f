/*
 * Reads local debug overrides from debug.xml in the writable folder: server addresses, a channel
 * id and display switches. LoadSync fetches the file and _ParseConfigFile copies what it finds
 * into the members, leaving most settings as they were when their element is absent. m_loaded
 * guards the parser, so once it is set a further parse changes nothing.
 */
#include "ClientDebugConfig.h"

#include "EMFileUtils.h"
#include "ServerConfig.h"

using ember::EMFileUtils;
using ember::EMPlatformFileProtocol;
using ember::brightwork::BWXmlUtil;

namespace {

// A switch element holds 1 to turn its flag on; an absent element leaves the flag as it was.
void ReadSwitch(const tinyxml2::XMLElement* root, const char* name, bool& flag)
{
    const tinyxml2::XMLElement* element = root->FirstChildElement(name);
    if (element) {
        // An element that is present with another value, such as 0, turns the flag off.
        flag = BWXmlUtil::GetElementInt(element, -1) == 1;
    }
}

} // namespace

ClientDebugConfig::ClientDebugConfig()
{
    m_loadAtStart = true;
}

const char* ClientDebugConfig::GetMappingAddr(const char* addr) const
{
    return ConfigMappingAddr(m_mapping, addr);
}

// The file is optional: if it is missing or unreadable, the settings are cleared and the load
// still reports success.
bool ClientDebugConfig::LoadSync()
{
    EMPlatformFileProtocol* files = EMFileUtils::sharedFileUtils();
    std::string path = files->getWritableRootPath() + "debug.xml";
    unsigned char* data = nullptr;
    int size = 0;
    if (!files->isFileExist(path.c_str()) || !files->readFile(path.c_str(), data, size) || !data) {
        files->releaseFileData(data);
        Clear();
        return true;
    }
    _ParseConfigFile("debug.xml", data, size);
    // The parser works on this buffer, so it is released only after parsing has finished.
    files->releaseFileData(data);
    return true;
}

// Reads no file; it only sets the flag, after which _ParseConfigFile returns at once.
void ClientDebugConfig::LoadAsync()
{
    m_loaded = true;
}

// Returns true on every path, so the result doesn't tell whether the XML was usable. After a parse
// failure it returns before setting m_loaded.
bool ClientDebugConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    if (m_loaded) {
        return true;
    }
    m_fileRead = true;
    tinyxml2::XMLDocument document;
    if (!ParseXmlText(path, reinterpret_cast<const char*>(data), &document)) {
        return true;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) {
        return true;
    }
    if (const tinyxml2::XMLElement* center = root->FirstChildElement("CenterServer")) {
        // Only 1 activates the override; the address and port are stored either way.
        m_centerServerActive = BWXmlUtil::GetAttributeInt(center, "Activate", -1) == 1;
        if (const char* addr = center->Attribute("Addr")) {
            m_centerServerAddr = addr;
        }
        if (center->Attribute("Port")) {
            m_centerServerPort = BWXmlUtil::GetAttributeInt(center, "Port", 0);
        }
        for (const tinyxml2::XMLElement* entry = center->FirstChildElement("Mapping"); entry;
             entry = entry->NextSiblingElement("Mapping")) {
            const char* from = entry->Attribute("From");
            const char* to = entry->Attribute("To");
            // A mapping needs both ends. If the same From occurs twice, the later entry wins.
            if (from && to) {
                m_mapping[from] = to;
            }
        }
    }
    if (const tinyxml2::XMLElement* pay = root->FirstChildElement("OfficialPayServer")) {
        m_officialPayServerActive = BWXmlUtil::GetAttributeInt(pay, "Activate", -1) == 1;
        if (const char* addr = pay->Attribute("Addr")) {
            m_officialPayServerAddr = addr;
        }
    }
    ReadSwitch(root, "IgnoreUpdate", m_ignoreUpdate);
    if (const tinyxml2::XMLElement* channel = root->FirstChildElement("MainChannelID")) {
        m_mainChannelIdActive = BWXmlUtil::GetAttributeInt(channel, "Activate", -1) == 1;
        // The id is stored even when Activate is not 1, so the active flag must be checked
        // separately.
        m_mainChannelId = BWXmlUtil::GetElementUInt(channel, 1);
    }
    ReadSwitch(root, "ShowMapCell", m_showMapCell);
    ReadSwitch(root, "ShowMapMask", m_showMapMask);
    ReadSwitch(root, "ShowBattleSkillName", m_showBattleSkillName);
    ReadSwitch(root, "ShowUIDebugInfo", m_showUIDebugInfo);
    ReadSwitch(root, "ShowBattleWriteReportBtn", m_showBattleWriteReportBtn);
    ReadSwitch(root, "ShowBattleBloodEffect", m_showBattleBloodEffect);
    ReadSwitch(root, "ShowBattlePassBtn", m_showBattlePassBtn);
    ReadSwitch(root, "ShowUIBlockLayer", m_showUIBlockLayer);
    m_loaded = true;
    return true;
}
