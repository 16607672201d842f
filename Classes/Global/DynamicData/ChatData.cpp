#include "ChatData.h"

#include <cstdio>

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BWRichParser.h"
#include "BWUIRichLabel.h"
#include "BaseDataConfig.h"
#include "CharacterManager.h"
#include "GameConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;
using ember::brightwork::BWRichParser;
using ember::brightwork::BWUIRichLabel;

namespace {

constexpr uint32_t kLineText = 20000129;
constexpr uint32_t kOwnName = 20000130;
constexpr uint32_t kChannelNameBase = 20000201;
constexpr uint32_t kOtherChannelName = 20000200;

LanguageConfig* Language()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

uint64_t OwnId()
{
    LeadingActor* actor = CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
    return actor ? actor->GetDbId() : 0;
}

void PostChanged(BWBundle* bundle)
{
    BWNotificationCenter::GetInstance()->PostNotification("on_receive_chat_message", bundle);
}

} // namespace

ChatData::ChatData()
{
    if (BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>()) {
        m_mainStayTime = base->GetFloat("MAX_MAIN_MESSAGE_STAY_TIME", m_mainStayTime);
        m_mainLimit = base->GetUInt("MAX_MAIN_MESSAGE_AMOUNT", m_mainLimit);
    }
}

bool ChatData::AddMessage(const ChatRecord& source)
{
    if (source.channel >= kChannelCount) {
        return false;
    }
    ChatRecord record = source;
    record.mainHeight = MeasureMainHeight(BuildChatLine(record, OwnId()));
    if (!m_main.empty() && m_main.size() >= m_mainLimit) {
        m_main.erase(m_main.begin());
    }
    m_all.push_back(record);
    record.stayTime = m_mainStayTime;
    if (m_mainLimit > 0) {
        m_main.push_back(record);
    }
    m_channels[record.channel].push_back(m_all.size() - 1);
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutInt32("chat_message_channel", static_cast<int32_t>(record.channel));
    PostChanged(bundle);
    return true;
}

void ChatData::Update(float dt)
{
    if (!m_started) {
        return;
    }
    for (auto it = m_main.begin(); it != m_main.end();) {
        it->stayTime -= dt;
        if (it->stayTime <= 0.0f) {
            it = m_main.erase(it);
            PostChanged(nullptr);
        } else {
            ++it;
        }
    }
}

void ChatData::_Clear()
{
    m_all.clear();
    m_main.clear();
    for (auto& list : m_channels) {
        list.clear();
    }
    m_started = false;
}

const std::vector<size_t>* ChatData::GetChannelMessages(uint32_t channel) const
{
    return channel < kChannelCount ? &m_channels[channel] : nullptr;
}

std::string ChatData::GetChannelName(uint32_t channel)
{
    LanguageConfig* language = Language();
    if (!language) {
        return std::string();
    }
    return language->GetFormatString(channel < kChannelCount ? kChannelNameBase + channel : kOtherChannelName);
}

const char* ChatData::GetChannelColor(uint32_t channel)
{
    switch (channel) {
    case 1: return "FF00B050";
    case 2: return "FFF79646";
    case 3: return "FFFF96FF";
    case 4: return "FFFF0000";
    default: return "FFFFFF00";
    }
}

std::string ChatData::BuildChatLine(const ChatRecord& record, uint64_t ownId)
{
    LanguageConfig* language = Language();
    if (!language) {
        return std::string();
    }
    const bool own = ownId != 0 && record.senderId == ownId;
    const std::string name = own ? language->GetFormatString(kOwnName) : BWRichParser::EscapeText(record.senderName);
    const char* nameColour = own ? GetOwnNameColor() : GetOtherNameColor();
    char vip[96] = {};
    if (record.vipLevel != 0) {
        snprintf(vip, sizeof(vip), " <img src=\"recharge_vip_%u.png\" scale=\"0.8\" pos=\"0,-2\" /> ", record.vipLevel);
    }
    // Players type the text; only the server's system lines carry mark-up of their own.
    const std::string text = record.channel == kSystemChannel ? record.text : BWRichParser::EscapeText(record.text);
    const std::string channelName = GetChannelName(record.channel);
    return language->GetFormatString(kLineText, GetChannelColor(record.channel), channelName.c_str(), static_cast<const char*>(vip), nameColour,
                                     name.c_str(), GetTextColor(), text.c_str());
}

float ChatData::MeasureMainHeight(const std::string& line)
{
    BWUIRichLabel* label = BWUIRichLabel::create();
    if (!label) {
        return 0.0f;
    }
    label->SetTextAlign(1, 2);
    label->SetFontSize(20);
    label->SetDimensions(ember::EMExtent(776, 30), ember::EMExtent(776, 0));
    label->SetLineSpace(10);
    label->SetText(line.c_str());
    return label->GetSize().height;
}
