#include "SystemData.h"

#include "GameConfig.h"
#include "LanguageConfig.h"

namespace {

constexpr uint32_t kConnectionLostText = 20000126;

} // namespace

void SystemData::SetConnectionNotice(const char* text)
{
    if (!text || !*text) {
        return;
    }
    m_connectionNotice.assign(1, text);
}

std::string SystemData::GetConnectionNotice()
{
    if (!m_connectionNotice.empty()) {
        std::string notice = m_connectionNotice.back();
        m_connectionNotice.clear();
        return notice;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    return language ? language->GetFormatString(kConnectionLostText) : std::string();
}

void SystemData::_Clear()
{
    m_connectionNotice.clear();
}
