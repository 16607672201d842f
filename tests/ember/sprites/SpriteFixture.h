// Fixture of the sprite, atlas, batch, draw node and progress timer tests: a headless surface with the director's 2-D
// projection (one point is one pixel, origin bottom left), small solid or quartered textures made
// in the test, and the engine caches torn down after each case.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "EMAnimationCache.h"
#include "EMAutoreleasePool.h"
#include "EMConfiguration.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMGLStateCache.h"
#include "EMSpriteFrameCache.h"
#include "EMTestGL.h"
#include "EMTexture2D.h"

namespace spritetest {

// The content scale factor has no public setter: a pointer to the protected member, taken through
// a derived class, writes it (the retina path of the director sets it the same way).
struct DirectorScale : ember::EMDirector
{
    static void set(float scale)
    {
        float ember::EMDirector::*member = &DirectorScale::m_fContentScaleFactor;
        ember::EMDirector::sharedDirector()->*member = scale;
    }
};

class Fixture : public ::testing::Test
{
protected:
    explicit Fixture(int w = 64, int h = 64) : gl(w, h) {}

    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        ember::EMEGLView::sharedOpenGLView()->setFrameSize(float(gl.width()), float(gl.height()));
        ember::EMDirector* d = ember::EMDirector::sharedDirector();
        d->setOpenGLView(ember::EMEGLView::sharedOpenGLView());
        d->setProjection(ember::emProjection2D);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        DirectorScale::set(1.0f);
        ember::EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        ember::EMAnimationCache::purgeSharedAnimationCache();
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        if (ember::EMDirector* d = ember::EMDirector::existingDirector()) {
            d->end();
            d->mainLoop();
        }
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
    }

    // Autoreleased; every pixel one colour.
    ember::EMTexture2D* solidTexture(int w, int h, unsigned char r, unsigned char g, unsigned char b,
                                     unsigned char a = 255)
    {
        std::vector<unsigned char> px;
        for (int i = 0; i < w * h; ++i) {
            px.insert(px.end(), { r, g, b, a });
        }
        return rawTexture(px, w, h);
    }

    ember::EMTexture2D* rawTexture(const std::vector<unsigned char>& px, int w, int h)
    {
        ember::EMTexture2D* t = new ember::EMTexture2D();
        t->initWithData(px.data(), ember::kEMPixelFormat_RGBA8888, unsigned(w), unsigned(h),
                        ember::EMExtent(float(w), float(h)));
        t->autorelease();
        return t;
    }

    void clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    ember::test::EMTestGL gl;
};

} // namespace spritetest
