// The reward exchange against the peer: no request for an empty code, the 80-byte request with the
// channel's ids and the device type behind its waiting window, codes that fill or overrun the field,
// and the answer shown as a box whose confirm opens the mail, or as a toast.
#include <gtest/gtest.h>

#include "Channel.h"
#include "ChannelManager.h"
#include "CommunicateController.h"
#include "GlobalConfirmCallback.h"
#include "LoginState.h"
#include "MessageBoxController.h"
#include "RewardMessageProcesser.h"
#include "ShopFixture.h"

using namespace shoptest;

namespace {

// Sends gift codes through the reward processer and checks the 1900 frames that leave, the waiting
// window, and what a 1901 answer shows. A request raises the waiting window and the answer takes
// it down, so the answer tests send a request first. The expected body takes its ids from the live
// channel, which keeps the comparison tied to what the processer itself can read.
struct Reward : ShopFixture
{
    RewardMessageProcesser* Rewards() { return Processer<RewardMessageProcesser>(); }

    // Waiting() may be null, so it is tested before it is asked about key 15.
    bool WaitingForExchange() { return Waiting() && Waiting()->IsWaiting(15); }

    std::vector<uint8_t> Request(const std::string& field)
    {
        // Four 4-byte words and a 64-byte text field make the 80 bytes, so the code starts at byte
        // 16.
        Channel* channel = ChannelManager::GetInstance()->GetChannel();
        return Body().U32(1902).U32(uint32_t(channel->GetGameId())).U32(uint32_t(channel->GetMainChannelId()))
            .U32(3).Text(field, 64).bytes;
    }
};

} // namespace

TEST_F(Reward, AnEmptyCodeSendsNothingAndShowsNoWaitingWindow)
{
    EXPECT_FALSE(Rewards()->RequestExchange(nullptr));
    EXPECT_FALSE(Rewards()->RequestExchange(""));
    EXPECT_FALSE(WaitingForExchange());
    EXPECT_TRUE(SentNow(1900).empty());
}

TEST_F(Reward, TheRequestCarriesTheChannelTheDeviceAndTheCodeWithinItsField)
{
    // LoginState holds 3000 while the expected body has 3 in the device's place. These asserts
    // stop the test early if the starting state differs.
    ASSERT_EQ(LoginState::Get().GetDeviceType(), 3000u);
    ASSERT_EQ(ChannelManager::GetInstance()->GetChannel()->GetGameId(), 10001);
    // 63 characters is the longest code that still leaves room for an ending 0 in the 64-byte
    // field.
    const std::string full(63, 'c');
    ASSERT_TRUE(Rewards()->RequestExchange("GIFT-1"));
    EXPECT_TRUE(WaitingForExchange());
    ASSERT_TRUE(Rewards()->RequestExchange(full.c_str()));
    // 70 characters are cut to the first 63, so this frame must equal the one before it.
    ASSERT_TRUE(Rewards()->RequestExchange((full + "overrun").c_str()));
    const auto frames = Sent(1900, 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].body, Request("GIFT-1"));
    EXPECT_EQ(frames[1].body.size(), 80u);
    EXPECT_EQ(frames[1].body, Request(full));
    // Byte 78 holds the last character and byte 79 the ending 0.
    EXPECT_EQ(frames[1].body[16 + 62], 'c');
    EXPECT_EQ(frames[1].body[16 + 63], 0);
    EXPECT_EQ(frames[2].body, Request(full));
}

TEST_F(Reward, DoneShowsABoxWhoseConfirmOpensTheMail)
{
    ASSERT_TRUE(Rewards()->RequestExchange("GIFT-1"));
    // The second word is the outcome and also the id of the text shown: 20000301 gives the box,
    // while 20000302 in the next test gives a toast.
    Play(1901, Body().U32(1903).U32(20000301).bytes);
    EXPECT_FALSE(WaitingForExchange());
    ASSERT_NE(Boxes(), nullptr);
    const auto boxes = Boxes()->GetBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, 1);
    EXPECT_EQ(boxes[0].text, "Rewards by mail");
    EXPECT_EQ(boxes[0].callback.target, GlobalConfirmCallback::GetShared());
    EXPECT_TRUE(boxes[0].callback.selector == messagebox_selector(GlobalConfirmCallback::OnConfirmOpenMail));
    EXPECT_EQ(ShownToasts().size(), 0u);
}

TEST_F(Reward, AnyOtherAnswerIsToasted)
{
    ASSERT_TRUE(Rewards()->RequestExchange("NOPE"));
    const size_t toasts = ShownToasts().size();
    Play(1901, Body().U32(1903).U32(20000302).bytes);
    EXPECT_FALSE(WaitingForExchange());
    ASSERT_EQ(ShownToasts().size(), toasts + 1);
    EXPECT_EQ(ShownToasts().back(), "Unknown code");
    EXPECT_TRUE(Boxes() == nullptr || Boxes()->GetBoxes().empty());
    // Another operation code is not an answer.
    Play(1901, Body().U32(1904).U32(20000302).bytes);
    EXPECT_EQ(ShownToasts().size(), toasts + 1);
}
