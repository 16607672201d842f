#include "SystemData.h"

#include "GameConfig.h"
#include "LanguageConfig.h"
#include "WorldCalls.h"

void SystemData::AddBroadcast(const char* text)
{
    if (!text || !*text) {
        return;
    }
    m_broadcasts.push_back(text);
    // The broadcast screen takes the lines itself once it shows.
    WorldCalls::CallScreen("BroadcastController::ShowBroadcast", { static_cast<uint64_t>(-1) });
}

std::string SystemData::PopBroadcast()
{
    if (m_broadcasts.empty()) {
        return std::string();
    }
    std::string line = m_broadcasts.front();
    m_broadcasts.pop_front();
    return line;
}

void SystemData::SetConnectionNotice(const char* text)
{
    if (!text || !*text) {
        return;
    }
    m_connectionNotice.clear();
    m_connectionNotice.push_back(text);
}

std::string SystemData::GetConnectionNotice()
{
    if (m_connectionNotice.empty()) {
        LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        return language ? language->GetFormatString(kDefaultNoticeText) : std::string();
    }
    std::string notice = m_connectionNotice.front();
    m_connectionNotice.clear();
    return notice;
}

void SystemData::_Clear()
{
    m_connectionNotice.clear();
    m_broadcasts.clear();
}
