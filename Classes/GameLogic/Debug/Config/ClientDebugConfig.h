// Developer overrides from an optional "debug.xml" in the writable directory: the centre server
// and its mapping, the payment page, the main channel id, skipping the resource update, and display
// aids. Read once at start-up; later full loads only mark it loaded. Main thread only.
#pragma once

#include <map>
#include <string>

#include "IConfig.h"

class ClientDebugConfig : public IConfig
{
public:
    ClientDebugConfig();

    bool IsCenterServerActive() const { return Switch(m_centerServerActive); }
    bool IsOfficialPayServerActive() const { return Switch(m_officialPayServerActive); }
    bool IsMainChannelIdActive() const { return Switch(m_mainChannelIdActive); }
    bool IsIgnoreUpdate() const { return Switch(m_ignoreUpdate); }
    bool IsShowMapCell() const { return Switch(m_showMapCell); }
    bool IsShowMapMask() const { return Switch(m_showMapMask); }
    bool IsShowBattleSkillName() const { return Switch(m_showBattleSkillName); }
    bool IsShowUIDebugInfo() const { return Switch(m_showUIDebugInfo); }
    bool IsShowBattleWriteReportBtn() const { return Switch(m_showBattleWriteReportBtn); }
    // On unless a read file switched it off.
    bool IsShowBattleBloodEffect() const { return !(m_loaded && m_fileRead && !m_showBattleBloodEffect); }
    bool IsShowBattlePassBtn() const { return Switch(m_showBattlePassBtn); }
    bool IsShowUIBlockLayer() const { return Switch(m_showUIBlockLayer); }

    // The stored values, whatever the switches say.
    const char* GetCenterServerAddr() const { return m_centerServerAddr.c_str(); }
    int GetCenterServerPort() const { return m_centerServerPort; }
    const char* GetOfficialPayServerAddr() const { return m_officialPayServerAddr.c_str(); }
    unsigned int GetMainChannelId() const { return m_mainChannelId; }
    const char* GetMappingAddr(const char* addr) const;

    // Reads "debug.xml" from the writable root, never through the resource manager; a missing or
    // broken file is no failure.
    bool LoadSync() override;
    // Marks the table loaded; the values read at start-up stay.
    void LoadAsync() override;
    // The values stay for the life of the process; Clear() resets only the loaded mark.
    void _ClearConfigFileDatas() override {}
    void _RegisterConfigFiles() override {}
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    bool Switch(bool flag) const { return m_loaded && m_fileRead && flag; }

    std::map<std::string, std::string> m_mapping;
    std::string m_centerServerAddr;
    std::string m_officialPayServerAddr;
    int m_centerServerPort = 0;
    unsigned int m_mainChannelId = 1;
    bool m_fileRead = false;
    bool m_centerServerActive = false;
    bool m_officialPayServerActive = false;
    bool m_mainChannelIdActive = false;
    bool m_ignoreUpdate = false;
    bool m_showMapCell = false;
    bool m_showMapMask = false;
    bool m_showBattleSkillName = false;
    bool m_showUIDebugInfo = false;
    bool m_showBattleWriteReportBtn = false;
    bool m_showBattleBloodEffect = true;
    bool m_showBattlePassBtn = false;
    bool m_showUIBlockLayer = false;
};
