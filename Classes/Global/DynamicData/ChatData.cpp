/*
 * Keeps the chat history, the short-lived lines of the main screen and the sender's flood limit,
 * and turns records into rich text. Start opens the store and loads the default system lines;
 * later lines pass through AddMessage, which files each one in the full history, the main list and
 * its channel's list, then posts a notification. Channel lists hold positions in the history
 * rather than copies, so removing an old line has to renumber them. Update ages the main list, and
 * _Clear returns the store to its state before Start.
 */
#include "ChatData.h"

#include <cstdio>

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BWRichParser.h"
#include "BWUIRichLabel.h"
#include "BaseDataConfig.h"
#include "EMClock.h"
#include "GameConfig.h"
#include "LanguageConfig.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;
using ember::brightwork::BWRichParser;
using ember::brightwork::BWUIRichLabel;

namespace {

BaseDataConfig* BaseData()
{
    return GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
}

const char* const kReceived = "on_receive_chat_message";

} // namespace

// Each read passes the member's present value as its second argument. Without the config table the
// members keep their initial values.
ChatData::ChatData()
{
    if (BaseDataConfig* base = BaseData()) {
        m_mainStayTime = base->GetFloat("MAX_MAIN_MESSAGE_STAY_TIME", m_mainStayTime);
        m_mainLimit = base->GetUInt("MAX_MAIN_MESSAGE_AMOUNT", m_mainLimit);
        m_banLength = base->GetInt("BAND_CHAT_TIME", m_banLength);
        m_watchInterval = base->GetInt("KEEP_CHAT_VIGILANCE_TIME", m_watchInterval);
        m_watchAmount = base->GetInt("KEEP_CHAT_VIGILANCE_AMOUNT", m_watchAmount);
    }
}

void ChatData::Start()
{
    if (m_started) {
        return;
    }
    // Must be set before the loop below, because AddSystemMessage drops its text while the store
    // is not started. It also makes a second Start do nothing until _Clear.
    m_started = true;
    unsigned int startId = 0;
    unsigned int amount = 0;
    if (BaseDataConfig* base = BaseData()) {
        startId = base->GetUInt("DEFAULT_SYSTEM_MESSAGE_START_ID", 0);
        amount = base->GetUInt("DEFAULT_SYSTEM_MESSAGE_AMOUNT", 0);
    }
    if (startId == 0 || amount == 0) {
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    for (unsigned int i = 0; i < amount; ++i) {
        // The default lines use consecutive text ids: a start of 500 with an amount of 3 reads
        // 500, 501 and 502. Empty texts are dropped by AddSystemMessage.
        const std::string text = language ? language->GetFormatString(startId + i) : std::string();
        AddSystemMessage(text.c_str());
    }
}

void ChatData::AddSystemMessage(const char* text)
{
    if (!m_started || !text || text[0] == '\0') {
        return;
    }
    ChatRecord record;
    record.channel = kSystemChannel;
    record.text = text;
    AddMessage(record);
}

void ChatData::MeasureRecord(ChatRecord& record)
{
    Measure(record);
}

float ChatData::ChatHeightOf(const ChatRecord& record)
{
    if (!record.measured) {
        Measure(record);
    }
    return record.chatHeight;
}

float ChatData::MainHeightOf(const ChatRecord& record)
{
    if (!record.measured) {
        Measure(record);
    }
    return record.mainHeight;
}

// Fills both heights by laying the text out in a temporary label. It writes through a const
// reference, which lets the height getters measure on first use.
void ChatData::Measure(const ChatRecord& record)
{
    // Set before the label is created, so a failed creation is not tried again by the getters.
    record.measured = true;
    BWUIRichLabel* label = BWUIRichLabel::create();
    if (!label) {
        return;
    }
    label->retain();
    // Follows the same escaping rule as BuildChatLine, so player text is measured as literal
    // characters and not as mark-up.
    const std::string shown = record.channel == kSystemChannel ? record.text : BWRichParser::EscapeText(record.text);
    label->SetTextAlign(1, 2);
    label->SetFontSize(20);
    label->SetDimensions(ember::EMExtent(776, 30), ember::EMExtent(776, 0));
    label->SetLineSpace(10);
    label->SetText(shown.c_str());
    // The main height must be read before the dimensions and padding change below, since the one
    // label serves both layouts.
    record.mainHeight = label->getContentSize().height;
    label->SetDimensions(ember::EMExtent(30, 41), ember::EMExtent(700, 0));
    label->SetTextPadding(5, 0, 15, 0);
    record.chatHeight = label->getContentSize().height;
    label->release();
}

void ChatData::AddMessage(const ChatRecord& record)
{
    if (record.channel >= kChannelCount) {
        return;
    }
    // Makes room for one line. The test for an empty list protects the erase when the limit is 0.
    if (!m_mainMessages.empty() && m_mainMessages.size() >= m_mainLimit) {
        m_mainMessages.erase(m_mainMessages.begin());
    }
    if (m_allMessages.size() >= kMaxAllMessages) {
        // Has to run before the push, because it shifts the positions and the new line's position
        // is taken from the size afterwards.
        DropOldestLine();
    }
    m_allMessages.push_back(record);
    ChatRecord shown = record;
    // The stay time is set on the main list's copy; the history keeps the record as it came.
    shown.stayTime = m_mainStayTime;
    m_mainMessages.push_back(shown);
    m_channelMessages[record.channel].push_back(static_cast<uint32_t>(m_allMessages.size() - 1));
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutInt32("chat_message_channel", static_cast<int32_t>(record.channel));
    BWNotificationCenter::GetInstance()->PostNotification(kReceived, bundle);
}

void ChatData::DropOldestLine()
{
    m_allMessages.erase(m_allMessages.begin());
    for (std::vector<uint32_t>& channel : m_channelMessages) {
        // Positions are appended in rising order, so position 0 can stand only at the front. It is
        // removed before the decrement, which would wrap it round: a list of 0, 3, 5 becomes 2, 4.
        if (!channel.empty() && channel.front() == 0) {
            channel.erase(channel.begin());
        }
        for (uint32_t& position : channel) {
            --position;
        }
    }
}

void ChatData::Update(float dt)
{
    if (!m_started) {
        return;
    }
    size_t removed = 0;
    for (auto it = m_mainMessages.begin(); it != m_mainMessages.end();) {
        it->stayTime -= dt;
        if (it->stayTime <= 0.0f) {
            it = m_mainMessages.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    // Notifications wait until the loop is done, so an observer that changes the main list cannot
    // upset the iterator. One is posted for each line removed.
    for (size_t i = 0; i < removed; ++i) {
        BWNotificationCenter::GetInstance()->PostNotification(kReceived);
    }
}

// True means the send is refused. A false answer is also recorded as a send, so call it once per
// message. With m_watchAmount at 3 and quick sends from a fresh state, the fifth passes and starts
// the ban.
bool ChatData::CheckSendBan()
{
    ember::emTimeval clock;
    ember::EMClock::gettimeofday(&clock, nullptr);
    const int32_t now = static_cast<int32_t>(clock.tv_sec);
    // A start time of 0 means that no ban is running. The ban ends once exactly m_banLength
    // seconds have passed.
    if (m_banStartTime > 0 && now - m_banStartTime < m_banLength) {
        return true;
    }
    m_banStartTime = 0;
    if (now - m_lastSendTime > m_watchInterval || m_sendCount <= m_watchAmount) {
        ++m_sendCount;
        m_lastSendTime = now;
        return false;
    }
    // This send still goes out; the ones in the next ban length are refused.
    m_banStartTime = now;
    m_sendCount = 0;
    return false;
}

// Keeps the first record of each sender; a later one with the same senderId changes nothing.
void ChatData::AddPartner(const ChatRecord& record)
{
    for (const ChatRecord& partner : m_partners) {
        if (partner.senderId == record.senderId) {
            return;
        }
    }
    m_partners.push_back(record);
}

// The entries are positions in the full history and shift when its oldest line is dropped, so they
// should not be stored across an AddMessage. An unknown channel gives null.
const std::vector<uint32_t>* ChatData::GetChannelMessages(uint32_t channel) const
{
    return channel < kChannelCount ? &m_channelMessages[channel] : nullptr;
}

std::string ChatData::BuildChatLine(const ChatRecord& record, uint64_t ownId)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    if (!language) {
        return std::string();
    }
    // An ownId of 0 matches nobody, so a record with sender 0 is not shown as the player's own.
    const bool own = ownId != 0 && record.senderId == ownId;
    const std::string name = own ? language->GetFormatString(20000130) : BWRichParser::EscapeText(record.senderName);
    const char* nameColour = own ? GetOwnNameColor() : GetOtherNameColor();
    char vip[96] = {};
    if (record.vipLevel != 0) {
        snprintf(vip, sizeof(vip), " <img src=\"recharge_vip_%u.png\" scale=\"0.8\" pos=\"0,-2\" /> ", record.vipLevel);
    }
    // Players type the text; only the server's system lines carry mark-up of their own.
    const std::string text = record.channel == kSystemChannel ? record.text : BWRichParser::EscapeText(record.text);
    const std::string channelName = GetChannelName(record.channel);
    // The argument order is fixed by the format of text 20000129. With vipLevel 0 the vip argument
    // is an empty string, but it still fills its place.
    return language->GetFormatString(20000129, GetChannelColor(record.channel), channelName.c_str(),
                                     static_cast<const char*>(vip), nameColour, name.c_str(), GetTextColor(),
                                     text.c_str());
}

std::string ChatData::GetChannelName(uint32_t channel)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    if (!language) {
        return std::string();
    }
    // Channel 0 reads 20000201, channel 1 reads 20000202, and an unknown channel falls back to
    // 20000200.
    return language->GetFormatString(channel < kChannelCount ? 20000201 + channel : 20000200);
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

// The limits read in the constructor stay as they are, so a later Start works with the same
// settings and loads the default lines again.
void ChatData::_Clear()
{
    m_started = false;
    m_partners.clear();
    m_allMessages.clear();
    m_mainMessages.clear();
    for (auto& channel : m_channelMessages) {
        channel.clear();
    }
    m_privateTarget = ChatRecord();
    m_sendCount = 0;
    m_lastSendTime = 0;
    m_banStartTime = 0;
}
