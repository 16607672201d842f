// The chat messages against the peer: a sent line's bytes (and nothing stored), received lines'
// flag, names and text at its fixed offset, an unterminated text cut at the frame's end, and the
// measuring on the headless surface: another player's mark-up measures as text, a system line's as
// mark-up.
#include <gtest/gtest.h>

#include "BWRichParser.h"
#include "ChatData.h"
#include "ChatMessageProcesser.h"
#include "EMTextureCache.h"
#include "MessageProcesserManager.h"
#include "SocialFixture.h"

using namespace socialtest;

namespace {

struct Chat : SocialFixture
{
    static ChatMessageProcesser* Processer()
    {
        return MessageProcesserManager::GetInstance()->GetProcesser<ChatMessageProcesser>();
    }

    static Body Line(uint32_t flagWord, uint32_t channel, const std::string& name, const std::string& extra)
    {
        return Body().U64(0x100000009ull).U32(3).U32(flagWord).U32(6).U32(channel).Text(name, 32).Text(extra, 40);
    }
};

} // namespace

TEST_F(Chat, ASentLineIsOneFrameAndStoresNothing)
{
    ASSERT_TRUE(Processer()->SendChat("hi", 77u, 0u, 0u, 0u, 1u));
    const auto frames = Sent(1100);
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(31u, frames[0].length);
    EXPECT_EQ(1u, frames[0].flag);
    EXPECT_EQ(Body().U64(77).U64(0).U32(1).ZText("hi").bytes, frames[0].body);
    EXPECT_TRUE(Data<ChatData>()->GetAllMessages().empty());

    ASSERT_TRUE(Processer()->SendChat("p", uint64_t(77), uint64_t(0x200000005ull), 3u));
    EXPECT_EQ(Body().U64(77).U64(0x200000005ull).U32(3).ZText("p").bytes, SentBody(1100, 2));
}

TEST_F(Chat, ReceivedLinesKeepTheirFieldsAndTheTextAtItsOffset)
{
    Watch({ "on_receive_chat_message" });
    struct Case
    {
        uint32_t flagWord;
        bool flag;
        std::string name;
        std::string extra;
    };
    const Case cases[] = { { 1, true, "Ann", "Guild" }, { 2, false, std::string(31, 'n'), "" }, { 0, false, "", "x" } };
    for (const Case& c : cases) {
        Play(1101, Line(c.flagWord, 2, c.name, c.extra).ZText("hello").bytes);
        const ChatRecord& r = Data<ChatData>()->GetAllMessages().back();
        EXPECT_EQ(c.flag, r.flag) << c.flagWord;
        EXPECT_EQ(c.name, r.senderName);
        EXPECT_EQ(c.extra, r.extraName);
        EXPECT_EQ("hello", r.text);
        EXPECT_EQ(0x100000009ull, r.senderId);
        EXPECT_EQ(3u, r.vipLevel);
        EXPECT_EQ(6u, r.senderType);
        EXPECT_EQ(2u, r.channel);
        EXPECT_EQ(0.0f, r.stayTime);
        EXPECT_FALSE(r.measured) << "measured when first shown";
        EXPECT_GT(ChatData::MainHeightOf(r), 0.0f);
        EXPECT_GT(ChatData::ChatHeightOf(r), 0.0f);
    }
    EXPECT_EQ(3, Posted("on_receive_chat_message"));
    EXPECT_EQ(2, notes.Last("on_receive_chat_message")->GetInt32("chat_message_channel"));
}

TEST_F(Chat, FieldsFilledToTheirWidthAndAnUnterminatedTextStopInside)
{
    // A 32-byte name with no 0 is cut at its field; the text without a 0 ends at the frame.
    Play(1101, Line(1, 0, std::string(32, 'a'), std::string(40, 'b')).ZText("tail", false).bytes);
    const ChatRecord& r = Data<ChatData>()->GetAllMessages().back();
    EXPECT_EQ(std::string(32, 'a'), r.senderName);
    EXPECT_EQ(std::string(40, 'b'), r.extraName);
    EXPECT_EQ("tail", r.text);
    // Channel 5 is stored nowhere.
    Play(1101, Line(1, 5, "x", "").ZText("lost").bytes);
    EXPECT_EQ(1u, Data<ChatData>()->GetAllMessages().size());
}

TEST_F(Chat, AnotherPlayersMarkUpMeasuresAsTextASystemLinesAsMarkUp)
{
    const std::string picture = "<img src='x.png'/>";
    Play(1101, Line(1, 1, "Eve", "").ZText(picture).bytes);
    EXPECT_EQ(nullptr, ember::EMTextureCache::sharedTextureCache()->textureForName("x.png"));
    const ChatRecord shown = Data<ChatData>()->GetAllMessages().back();
    EXPECT_EQ(picture, shown.text);

    // The same escaped text measures the same; a break is one line as text, two as mark-up.
    ChatRecord plain;
    plain.channel = 4;
    plain.text = ember::brightwork::BWRichParser::EscapeText(picture);
    ChatData::MeasureRecord(plain);
    EXPECT_FLOAT_EQ(plain.chatHeight, ChatData::ChatHeightOf(shown));
    EXPECT_FLOAT_EQ(plain.mainHeight, ChatData::MainHeightOf(shown));

    Play(1101, Line(1, 1, "Eve", "").ZText("a<br/>b<br/>c").bytes);
    const float asText = ChatData::ChatHeightOf(Data<ChatData>()->GetAllMessages().back());
    Play(1101, Line(1, 4, "", "").ZText("a<br/>b<br/>c").bytes);
    const float asMarkUp = ChatData::ChatHeightOf(Data<ChatData>()->GetAllMessages().back());
    EXPECT_GT(asMarkUp, asText);
}

TEST_F(Chat, SystemLinesComeOnceAtStart)
{
    PutBaseData({ { "DEFAULT_SYSTEM_MESSAGE_START_ID", "20000300" }, { "DEFAULT_SYSTEM_MESSAGE_AMOUNT", "3" } });
    PutTexts({ { 20000300, "<font color='FFFF0000'>rules</font>" }, { 20000302, "more" } });
    ChatData* chat = Data<ChatData>();
    chat->AddSystemMessage("before start");
    EXPECT_TRUE(chat->GetAllMessages().empty());
    chat->Start();
    chat->Start();
    // The empty text of 20000301 adds nothing.
    ASSERT_EQ(2u, chat->GetAllMessages().size());
    EXPECT_EQ(4u, chat->GetAllMessages()[0].channel);
    EXPECT_EQ("more", chat->GetAllMessages()[1].text);
    EXPECT_GT(ChatData::MainHeightOf(chat->GetAllMessages()[0]), 0.0f);
    chat->_Clear();
    chat->Start();
    EXPECT_EQ(2u, chat->GetAllMessages().size());
}
