// The chat lines since the player entered the game (the newest kMaxAllMessages): all lines in arrival order, one index list per
// channel, the short list the main screen shows with its stay timers, the local flood guard, the
// private-chat target and the texts and colours a line is drawn with. Lines come from
// ChatMessageProcesser and, once the map scene is entered, from the language table. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IData.h"

struct ChatRecord
{
    uint32_t senderType = 0;
    // 0 to 4, 4 the system channel; a fresh record holds all bits set.
    uint32_t channel = 0xFFFFFFFFu;
    // As received: drawing escapes another player's text, as measuring does.
    std::string text;
    std::string senderName;
    std::string extraName;
    uint64_t senderId = 0;
    uint32_t vipLevel = 0;
    // Measured on first use (ChatData::ChatHeightOf, ChatData::MainHeightOf): a line no screen
    // shows builds no label.
    mutable float chatHeight = 0.0f;
    mutable float mainHeight = 0.0f;
    float stayTime = 0.0f;
    bool flag = false;
    mutable bool measured = false;
};

class ChatData : public IData
{
public:
    static constexpr uint32_t kChannelCount = 5;
    static constexpr uint32_t kSystemChannel = 4;
    // The all-lines list keeps the newest lines up to this count (the oldest go first, with their
    // places in the channel lists), so a long session neither grows without end nor slows.
    static constexpr size_t kMaxAllMessages = 200;

    ChatData();

    // The first call only: switches the main list's timers on and adds the system lines.
    void Start();
    bool IsStarted() const { return m_started; }
    // Ignored before Start and for no text.
    void AddSystemMessage(const char* text);
    // Channels above 4 are ignored.
    void AddMessage(const ChatRecord& record);
    void Update(float dt) override;
    // True: the player may not send now. False: the send may go out, and it is counted.
    bool CheckSendBan();
    // The name the chat screen calls.
    bool IsSendingTooFast() { return CheckSendBan(); }
    // At most one record per sender id.
    void AddPartner(const ChatRecord& record);
    void AddPrivateTarget(const ChatRecord& record) { AddPartner(record); }

    // mainHeight and chatHeight of the record's text as the main screen and the chat window lay it
    // out. Another player's text is measured as plain text (its mark-up escaped) so that it can name
    // no resource; system lines keep their mark-up. Without a label both stay 0.
    static void MeasureRecord(ChatRecord& record);
    // The heights, measured the first time they are asked for.
    static float ChatHeightOf(const ChatRecord& record);
    static float MainHeightOf(const ChatRecord& record);

    ChatRecord* GetPrivateTarget() { return &m_privateTarget; }
    const std::vector<ChatRecord>& GetPartners() const { return m_partners; }
    const std::vector<ChatRecord>& GetAllMessages() const { return m_allMessages; }
    const std::vector<ChatRecord>& GetMainMessages() const { return m_mainMessages; }
    // Positions in the all-lines list, oldest first; null for a channel above 4.
    const std::vector<uint32_t>* GetChannelMessages(uint32_t channel) const;

    // The drawn line: channel name and colour, VIP mark, the sender's name (text 20000130 for the
    // player's own lines) and the text. Another player's name and text are escaped; system lines
    // (channel 4) keep their mark-up. "" without the language table.
    static std::string BuildChatLine(const ChatRecord& record, uint64_t ownId);
    static std::string GetChannelName(uint32_t channel);
    static const char* GetChannelColor(uint32_t channel);
    static const char* GetOtherNameColor() { return "FF00CCFF"; }
    // Dark on the chat's cream ground: the own name reads without its outline.
    static const char* GetOwnNameColor() { return "FF8A2A10"; }
    static const char* GetTextColor() { return "FF773F1C"; }

    float GetMainStayTime() const { return m_mainStayTime; }
    uint32_t GetMainLimit() const { return m_mainLimit; }
    int32_t GetBanLength() const { return m_banLength; }
    int32_t GetWatchInterval() const { return m_watchInterval; }
    int32_t GetWatchAmount() const { return m_watchAmount; }

    // Keeps the settings.
    void _Clear() override;

private:
    static void Measure(const ChatRecord& record);
    void DropOldestLine();

    std::vector<ChatRecord> m_partners;
    std::vector<ChatRecord> m_allMessages;
    std::vector<ChatRecord> m_mainMessages;
    std::vector<uint32_t> m_channelMessages[kChannelCount];
    ChatRecord m_privateTarget;
    float m_mainStayTime = 10.0f;
    uint32_t m_mainLimit = 3;
    int32_t m_sendCount = 0;
    int32_t m_lastSendTime = 0;
    int32_t m_banStartTime = 0;
    int32_t m_banLength = 5;
    int32_t m_watchInterval = 3;
    int32_t m_watchAmount = 2;
    bool m_started = false;
};
