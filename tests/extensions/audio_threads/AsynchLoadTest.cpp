// The asynchronous buffer loader against the main thread: the loader grows the buffer table while
// the main thread plays and unloads; every table access holds the lock.
#include <gtest/gtest.h>

#include <atomic>

#include "../audio/AudioTestSupport.h"
#include "EMArray.h"
#include "SENotificationCenter.h"
#include "SESoundEngine.h"

USING_NS_EM;
using namespace audiotest;

TEST(AsynchBufferLoad, GrowsTheTableWhileTheMainThreadPlays)
{
    WaveBackEnd backEnd;
    std::string tone = backEnd.path("t.wav");
    writeToneWav(tone, 0.05, 22050, 1, 16);
    SESoundEngine* engine = SESoundEngine::create();
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    std::atomic<int> completions{0};
    SENotificationCenter::defaultCenter()->addObserver(&completions, "kSEN_AsynchLoadComplete",
                                                       [&completions] { ++completions; });
    {
        Pool pool;
        EMArray* requests = EMArray::create();
        // Ids far past the table make the loader grow it several times.
        for (int32_t i = 0; i < 12; ++i) {
            requests->addObject(SEBufferLoadRequest::create(64 + i * 16, tone));
            // Reloading the buffer the main thread plays unloads it first, which detaches it
            // from the sources that play it.
            requests->addObject(SEBufferLoadRequest::create(0, tone));
        }
        engine->loadBuffersAsynchronously(requests);
    }
    int played = 0;
    do {
        if (engine->playSound(0, 0, 1, 0, 1, false) < kSESoundResultNotPlayable) {
            ++played;
        }
        engine->validateBufferId(64);
        engine->unloadBuffer(1);
    } while (engine->asynchLoadProgress() < 1.0f);
    engine->waitForAsynchronousLoad();
    EXPECT_EQ(1, completions.load());
    EXPECT_FLOAT_EQ(1.0f, engine->asynchLoadProgress());
    // The last id, 240, needs a table longer than it: 256.
    EXPECT_EQ(256, engine->bufferTotal());
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_TRUE(engine->validateBufferId(64 + i * 16)) << i;
    }
    EXPECT_GT(played, 0);
    SENotificationCenter::defaultCenter()->removeObserver(&completions);
    engine->release();
}

TEST(AsynchBufferLoad, TheEngineJoinsItsLoaderBeforeItGoes)
{
    WaveBackEnd backEnd;
    std::string tone = backEnd.path("t.wav");
    writeToneWav(tone, 0.05, 22050, 1, 16);
    SESoundEngine* engine = SESoundEngine::create();
    {
        Pool pool;
        EMArray* requests = EMArray::create();
        for (int32_t i = 0; i < 20; ++i) {
            requests->addObject(SEBufferLoadRequest::create(i, tone));
        }
        engine->loadBuffersAsynchronously(requests);
    }
    engine->release();
}
