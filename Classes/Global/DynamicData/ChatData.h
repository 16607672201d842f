// The player's chat lines as far as the main screen needs them: every line in arrival order, one
// index list per channel, the short main-screen list with its stay timers (a line that runs out
// is dropped with "on_receive_chat_message"), the channels' texts and colours, and the one
// builder of a drawn line, which the measuring and every screen that draws chat lines share.
// Sending, its flood guard and private targets belong to the chat screen and are not kept here
// yet. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IData.h"

struct ChatRecord
{
    uint32_t senderType = 0;
    // 0 to 4; 4 is the system channel. A fresh record holds -1.
    uint32_t channel = 0xFFFFFFFFu;
    std::string text;
    std::string senderName;
    std::string extraName;
    uint64_t senderId = 0;
    uint32_t vipLevel = 0;
    float chatHeight = 0.0f;
    float mainHeight = 0.0f;
    float stayTime = 0.0f;
    bool flag = false;
};

class ChatData : public IData
{
public:
    static constexpr uint32_t kSystemChannel = 4;
    static constexpr uint32_t kChannelCount = 5;

    // Reads the main list's stay time and length from the base data (10 s and 3 without it).
    ChatData();

    // The main-list timers run from the first call on.
    void Start() { m_started = true; }
    bool IsStarted() const { return m_started; }
    // A record of channel 0 to 4 is measured and stored (the oldest main line makes room), then
    // "on_receive_chat_message" is posted with "chat_message_channel"; any other is ignored.
    bool AddMessage(const ChatRecord& record);
    void Update(float dt) override;
    void _Clear() override;

    const std::vector<ChatRecord>& GetAllMessages() const { return m_all; }
    const std::vector<ChatRecord>& GetMainMessages() const { return m_main; }
    // Null for a channel above 4.
    const std::vector<size_t>* GetChannelMessages(uint32_t channel) const;

    static std::string GetChannelName(uint32_t channel);
    static const char* GetChannelColor(uint32_t channel);
    static const char* GetOtherNameColor() { return "FF00CCFF"; }
    static const char* GetOwnNameColor() { return "FFFFFFFF"; }
    static const char* GetTextColor() { return "FF773F1C"; }

    // The drawn line of a record: language text 20000129 with the channel's colour and name, the
    // VIP mark, the sender's name (text 20000130 for the player's own lines) and the text. Another
    // player's name, and the text of channels 0 to 3, are escaped so that they show as typed;
    // system lines (channel 4) keep their mark-up. "" without the language table.
    static std::string BuildChatLine(const ChatRecord& record, uint64_t ownId);
    // The line's height as the main screen lays it out (0 when no label can be made).
    static float MeasureMainHeight(const std::string& line);

private:
    std::vector<ChatRecord> m_all;
    std::vector<ChatRecord> m_main;
    std::vector<size_t> m_channels[kChannelCount];
    float m_mainStayTime = 10.0f;
    uint32_t m_mainLimit = 3;
    bool m_started = false;
};
