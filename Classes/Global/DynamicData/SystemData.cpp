/*
 * Queues broadcast lines in order of arrival and keeps a single connection notice; reading either
 * one removes it. Adding a line also prompts the broadcast screen, while the text itself waits in
 * the queue until PopBroadcast takes it.
 */
#include "SystemData.h"

#include "BroadcastController.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "LanguageConfig.h"

void SystemData::AddBroadcast(const char* text)
{
    if (!text || !*text) {
        return;
    }
    m_broadcasts.push_back(text);
    // The broadcast screen takes the lines itself once it shows; the manager makes it on demand.
    if (GameControllerManager::HasInstance()) {
        // The cast yields null when there is no such controller or it has another type; the line
        // then simply stays queued.
        if (auto* strip = dynamic_cast<BroadcastController*>(GameControllerManager::GetInstance()->GetController("BroadcastWnd"))) {
            strip->ShowBroadcast();
        }
    }
}

std::string SystemData::PopBroadcast()
{
    if (m_broadcasts.empty()) {
        return std::string();
    }
    // Copied first, because pop_front destroys the string that front refers to.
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
