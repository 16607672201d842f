// The animation widget over a load in flight on the armature loader thread: calls made meanwhile are
// dropped, and the completion, handed over on a main-thread frame, shows the first file.
#include "../animation/AnimationFixture.h"

#include "EMScheduler.h"

#include <chrono>
#include <thread>

using namespace animtest;

class AnimationLoadTest : public AnimationFixture
{
protected:
    // Waits for the loader thread's result, then hands it over on main-thread frames.
    void completeLoad(BWUIAnimation* w)
    {
        EMDataReaderHelper* reader = EMDataReaderHelper::sharedDataReaderHelper();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reader->getQueuedResultCount() < 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(reader->getQueuedResultCount(), 1u);
        for (int i = 0; i < 4 && w->IsLoading(); ++i)
            EMDirector::sharedDirector()->getScheduler()->update(1.0f / 60.0f);
        EXPECT_FALSE(w->IsLoading());
    }
};

TEST_F(AnimationLoadTest, CallsDuringALoadAreDroppedAndTheFirstFileShows)
{
    addExport("first.json", "first");
    addExport("second.json", "second");
    BWUIAnimation* w = widget();
    w->SetConfigFile("first.json");
    EXPECT_TRUE(w->IsLoading());
    EXPECT_EQ(w->GetArmature(), nullptr);
    w->Play();
    EXPECT_FALSE(w->IsPlaying());
    w->SetConfigFile("second.json");
    EXPECT_EQ(w->GetConfigFile(), "first.json");

    completeLoad(w);
    ASSERT_NE(w->GetArmature(), nullptr);
    EXPECT_EQ(w->GetArmature()->getName(), "first");
    EXPECT_TRUE(w->getContentSize().equals(EMExtent(10, 6)));
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(manager()->getArmatureData("second"), nullptr);

    // Now the second may come; the delegate may play at once.
    delegate.playOnLoad = true;
    w->SetConfigFile("second.json");
    completeLoad(w);
    EXPECT_EQ(w->GetArmature()->getName(), "second");
    EXPECT_TRUE(w->IsPlaying());
    EXPECT_EQ(manager()->getArmatureData("first"), nullptr);
    w->release();
}
