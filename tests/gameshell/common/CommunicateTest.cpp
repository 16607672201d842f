// The waiting indicator on its own layout: a wait begun and ended in one frame, the time-out after
// frames that add up to 30 s (one toast, one notification with the kind), kinds out of range, two
// kinds at once, and a wait begun again after it ended in the same frame.
#include <string>
#include <vector>

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BWObserver.h"
#include "BWUIAnimation.h"
#include "EMArmatureDataManager.h"
#include "EMSpriteFrameCache.h"
#include "CommonFixture.h"
#include "CommunicateController.h"
#include "GameHelper.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Collects the kind carried by each time-out notification in the order they arrive, so comparing
// the whole vector checks both the kinds and how many were sent.
struct TimeOuts : BWObserver
{
    void OnNotification(const char* name, EMObject* data) override
    {
        BWBundle* bundle = dynamic_cast<BWBundle*>(data);
        // A notification without a bundle is still recorded, as -100, so a comparison with an
        // expected kind fails instead of missing it.
        kinds.push_back(bundle ? bundle->GetInt32("bundle_communicate_type") : -100);
    }
    std::vector<int> kinds;
};

class CommunicateTest : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        PutTexts({ { 100025, "Timed out" } });
        Register("Communicate");
        Register("Toast");
        waiting = dynamic_cast<CommunicateController*>(GameControllerManager::GetInstance()->GetController("CommunicateWnd"));
        ASSERT_NE(waiting, nullptr);
        BWNotificationCenter::GetInstance()->AddObserver(&timeOuts, "on_communicate_timeout");
    }
    void TearDown() override
    {
        if (BWNotificationCenter::HasInstance()) {
            // The centre has been handed a pointer to a member of this fixture, which must be
            // taken back before the fixture is destroyed.
            BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&timeOuts);
        }
        CommonFixture::TearDown();
    }
    void Opened()
    {
        ASSERT_TRUE(PumpOpen(waiting));
    }
    CommunicateController* waiting = nullptr;
    TimeOuts timeOuts;
};

TEST_F(CommunicateTest, BegunAndEndedInOneFrameClosesOnTheNextWithoutATimeOut)
{
    ShowCommunicateWindow(5, 30.0f);
    Opened();
    HideCommunicateWindow(5);
    ASSERT_TRUE(ShowCommunicateWindow(2, 30.0f));
    HideCommunicateWindow(2);
    // Ending the wait does not close the window by itself: it stays open until the next frame's
    // update drops the ended entries and finds none left.
    EXPECT_TRUE(waiting->IsOpened());
    Frame(0.1f);
    EXPECT_TRUE(waiting->GetEntries().empty());
    EXPECT_TRUE(waiting->IsClosing() || !waiting->IsOpened());
    Settle();
    EXPECT_FALSE(waiting->IsOpened());
    EXPECT_TRUE(timeOuts.kinds.empty());
    EXPECT_TRUE(ShownToasts().empty());
}

TEST_F(CommunicateTest, FramesAddingUpToTheTimeOutToastOnceAndNameTheKind)
{
    ASSERT_TRUE(ShowCommunicateWindow(2, 0.0f)); // 0 means 30 s
    Opened();
    // 299 frames of 0.1 s make 29.9 s, just short of the limit. The five below bring it to 30.4 s,
    // which passes the limit despite float rounding and leaves time for the 0.2 s close.
    for (int i = 0; i < 299; ++i) {
        Frame(0.1f);
    }
    EXPECT_TRUE(waiting->IsWaiting(2));
    EXPECT_TRUE(timeOuts.kinds.empty());
    for (int i = 0; i < 5; ++i) {
        Frame(0.1f);
    }
    EXPECT_EQ(timeOuts.kinds, std::vector<int>{ 2 });
    EXPECT_EQ(ShownToasts(), std::vector<std::string>{ "Timed out" });
    EXPECT_FALSE(waiting->IsWaiting(2));
    EXPECT_FALSE(waiting->IsOpened());
}

TEST_F(CommunicateTest, KindsOutOfRangeOpenNothing)
{
    for (int kind : { 27, -1, 1000 }) {
        EXPECT_FALSE(ShowCommunicateWindow(kind, 30.0f)) << kind;
    }
    // A refused kind must leave no trace either: no window on its way and no entry that could time
    // out later.
    EXPECT_FALSE(waiting->IsOpening());
    EXPECT_TRUE(waiting->GetEntries().empty());
}

TEST_F(CommunicateTest, TwoKindsKeepTheIndicatorUntilBothEnd)
{
    ShowCommunicateWindow(4, 30.0f);
    ShowCommunicateWindow(15, 5.0f);
    Opened();
    HideCommunicateWindow(4);
    Frame(0.1f);
    EXPECT_TRUE(waiting->IsOpened());
    EXPECT_EQ(waiting->GetEntries().size(), 1u);
    // With the frame above, these 50 make 5.1 s, past the 5 s of kind 15. Kind 4 was ended by
    // hand, so it must not show up among the time-outs.
    for (int i = 0; i < 50; ++i) {
        Frame(0.1f);
    }
    EXPECT_EQ(timeOuts.kinds, std::vector<int>{ 15 });
    Settle(); // the close runs
    EXPECT_FALSE(waiting->IsOpened());
}

TEST_F(CommunicateTest, ABeginAfterAnEndInOneFrameIsANewWait)
{
    ShowCommunicateWindow(2, 30.0f);
    Opened();
    // Puts 10 s on the first wait. If the second Begin took over the old entry, elapsed would read
    // about 10.1 below instead of 0.1.
    Frame(10.0f);
    HideCommunicateWindow(2);
    ShowCommunicateWindow(2, 30.0f);
    Frame(0.1f);
    ASSERT_TRUE(waiting->IsWaiting(2));
    EXPECT_NEAR(waiting->GetEntries().at(2).elapsed, 0.1f, 1e-4);
    EXPECT_TRUE(waiting->IsOpened());
    // A Begin on a wait that has not ended leaves it as it is.
    ShowCommunicateWindow(2, 5.0f);
    EXPECT_FLOAT_EQ(waiting->GetEntries().at(2).timeOut, 30.0f);
}

TEST_F(CommunicateTest, ThePlaceholderArmaturePlaysWhileTheWindowShows)
{
    Put("comm_waiting.ExportJson", commontest::ReadResource("armature/comm_waiting.ExportJson"));
    Put("comm_waiting0.plist", commontest::ReadResource("armature/comm_waiting0.plist"));
    AddImage("comm_waiting0.png", 240, 240, 240, 16, 16);
    ShowCommunicateWindow(9, 30.0f);
    Opened();
    BWUIAnimation* animation = waiting->GetAnimation();
    ASSERT_NE(animation, nullptr);
    // PumpOpen waits for the layout and its pictures but not for the armature, which needs this
    // second wait. Its frames have zero length, so the 30 s of kind 9 do not run down.
    ASSERT_TRUE(PumpUntil([animation] { return animation->GetArmature() != nullptr; }));
    EXPECT_TRUE(animation->IsPlaying());
    HideCommunicateWindow(9);
    Frame(0.1f);
    Settle();
    EXPECT_FALSE(waiting->IsOpened());
    EXPECT_FALSE(animation->IsPlaying());
    // The controllers go first, and the window's animation with them, before the shared armature
    // data and sprite frames it draws on are purged. TearDown's own DestroyInstance comes too late
    // for that order.
    GameControllerManager::DestroyInstance();
    extension::EMArmatureDataManager::purge();
    EMSpriteFrameCache::purgeSharedSpriteFrameCache();
}

} // namespace
