// The ground of the tests that draw: the director on the shared GL view with a 2-D projection, its
// end after each case (so the next one starts with a fresh director and view), and two fixtures on
// a headless surface: the director alone, and the director with a retained scene drawn by hand.
// Main thread of the test only.
#pragma once

#include <gtest/gtest.h>
#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMScene.h"
#include "EMTestGL.h"

namespace ember {
namespace test {

// The director on the shared view as it is (the view takes the surface's size when it is made).
inline EMDirector* EMTestDirector()
{
    EMDirector* d = EMDirector::sharedDirector();
    d->setOpenGLView(EMEGLView::sharedOpenGLView());
    d->setProjection(emProjection2D);
    return d;
}

// The same on a frame of `width` x `height` points.
inline EMDirector* EMTestDirector(float width, float height)
{
    EMEGLView::sharedOpenGLView()->setFrameSize(width, height);
    return EMTestDirector();
}

// Drains the autorelease pool, then ends the director, if there is one, and runs the loop that
// carries the end out.
inline void EMTestEndDirector()
{
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    if (EMDirector* d = EMDirector::existingDirector()) {
        d->end();
        d->mainLoop();
    }
}

// A read-back pixel within `tol` of (r, g, b) on each channel.
inline bool EMTestNear(const std::array<uint8_t, 4>& p, int r, int g, int b, int tol = 2)
{
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

// A `width` x `height` surface with the director on it.
class EMDirectorFixture : public ::testing::Test
{
protected:
    // The frame defaults to the surface; a larger frame keeps points and pixels equal near the origin.
    explicit EMDirectorFixture(int width = 64, int height = 64, float frameWidth = 0, float frameHeight = 0)
        : gl(width, height), frameWidth(frameWidth > 0 ? frameWidth : float(width)),
          frameHeight(frameHeight > 0 ? frameHeight : float(height))
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        director = EMTestDirector(frameWidth, frameHeight);
    }
    void TearDown() override { EMTestEndDirector(); }

    EMTestGL gl;
    float frameWidth;
    float frameHeight;
    EMDirector* director = nullptr;
};

// The same with a retained scene, run by the first drawFrame.
class EMSceneFixture : public EMDirectorFixture
{
protected:
    using EMDirectorFixture::EMDirectorFixture;

    void SetUp() override
    {
        EMDirectorFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        scene = EMScene::create();
        scene->retain();
    }
    void TearDown() override
    {
        releaseScene();
        EMTestEndDirector();
    }
    void releaseScene()
    {
        if (!scene) {
            return;
        }
        if (scene->isRunning()) {
            scene->onExit();
        }
        scene->release();
        scene = nullptr;
    }
    // One frame by hand: clears to (r, g, b), runs the scene the first time, draws and waits for GL.
    void drawFrame(float r = 0, float g = 0, float b = 1)
    {
        glClearColor(r, g, b, 1);
        if (!scene->isRunning()) {
            director->runWithScene(scene);
        }
        director->drawScene();
        glFinish();
    }

    EMScene* scene = nullptr;
};

} // namespace test
} // namespace ember
