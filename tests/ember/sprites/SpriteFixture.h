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
#include "EMTestScene.h"
#include "EMTestTextures.h"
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

class Fixture : public ember::test::EMDirectorFixture
{
protected:
    explicit Fixture(int w = 64, int h = 64) : EMDirectorFixture(w, h) {}

    void SetUp() override
    {
        EMDirectorFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        DirectorScale::set(1.0f);
        ember::EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        ember::EMAnimationCache::purgeSharedAnimationCache();
        ember::test::EMTestEndDirector();
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
    }

    // Autoreleased; every pixel one colour.
    static ember::EMTexture2D* solidTexture(int w, int h, unsigned char r, unsigned char g, unsigned char b,
                                            unsigned char a = 255)
    {
        return ember::test::EMTestSolidTexture(w, h, r, g, b, a);
    }

    static ember::EMTexture2D* rawTexture(const std::vector<unsigned char>& px, int w, int h)
    {
        return ember::test::EMTestRawTexture(px, w, h);
    }

    void clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

} // namespace spritetest
