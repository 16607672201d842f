// The statistics labels drawn over the frame, and the engine caches dropped by the purge.
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMGLStateCache.h"
#include "EMLayerColor.h"
#include "EMScene.h"
#include "EMTestGL.h"
#include "EMTextureCache.h"

#include <gtest/gtest.h>

using namespace ember;
using ember::test::EMTestGL;

TEST(DirectorStats, LabelsDrawAtTheBottomLeftAndResetTheDrawCounter)
{
    EMTestGL gl(320, 320);
    ASSERT_TRUE(gl.isReady());
    EMDirector* d = EMDirector::sharedDirector();
    d->setOpenGLView(EMEGLView::sharedOpenGLView());
    d->setProjection(emProjection2D);
    EXPECT_NE(EMTextureCache::sharedTextureCache()->textureForName("em_fps_images"), nullptr);
    EMScene* scene = EMScene::create();
    scene->addChild(EMLayerColor::create(emc4(0, 0, 80, 255)));
    d->runWithScene(scene);

    // Counts pixels with strong red and green in the first four cells. The layer behind is pure
    // dark blue, so only label pixels can pass.
    auto glyphPixels = [&] {
        int lit = 0;
        // The frames-per-second label sits at (0, 0) with cells 12 x 32 at scale 1.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 48; ++x) {
                auto p = gl.pixel(x, y);
                lit += (p[0] > 100 && p[1] > 100) ? 1 : 0;
            }
        }
        return lit;
    };
    d->setDisplayStats(false);
    d->drawScene();
    glFinish();
    EXPECT_EQ(glyphPixels(), 0);
    EXPECT_GT(g_uNumberOfDraws, 0u);

    d->setDisplayStats(true);
    d->drawScene();
    glFinish();
    EXPECT_GT(glyphPixels(), 20);
    // Drawing the labels sets the counter back to 0; with them off it kept the frame's count.
    EXPECT_EQ(g_uNumberOfDraws, 0u);
    // end() leaves the work to the next tick: without this mainLoop() call the director would live
    // on into the next test.
    d->end();
    d->mainLoop();
}

TEST(DirectorStats, PurgeDropsTheTextureCache)
{
    EMTestGL gl(64, 64);
    ASSERT_TRUE(gl.isReady());
    EMDirector* d = EMDirector::sharedDirector();
    d->setOpenGLView(EMEGLView::sharedOpenGLView());
    EMTextureCache* cache = EMTextureCache::sharedTextureCache();
    // This extra reference keeps the cache alive through the purge; the count of 1 then shows that
    // the shared reference is gone.
    cache->retain();
    d->end();
    d->mainLoop();
    EXPECT_EQ(cache->retainCount(), 1u);
    cache->release();
    // existingDirector() only looks, while sharedDirector() would build a new one and hide the
    // purge.
    EXPECT_EQ(EMDirector::existingDirector(), nullptr);
}

TEST(DirectorStats, StatisticsImageLength)
{
    EXPECT_EQ(emFPSImageLength(), 6953u);
}
