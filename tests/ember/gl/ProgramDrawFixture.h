// A fixture for tests that draw the built-in programs on the headless context: identity matrices
// and an invalidated state cache before, the shared programs purged after.
#pragma once

#include "EMAutoreleasePool.h"
#include "EMShaderCache.h"
#include "EMTestGL.h"
#include "matrix.h"

#include <gtest/gtest.h>

// Side: the headless surface's width and height.
template <int Side>
struct ProgramDrawTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        ember::emGLInvalidateStateCache();
        mkGLMatrixMode(MK_GL_MODELVIEW);
        mkGLLoadIdentity();
        mkGLMatrixMode(MK_GL_PROJECTION);
        mkGLLoadIdentity();
        mkGLMatrixMode(MK_GL_MODELVIEW);
    }
    void TearDown() override
    {
        ember::EMShaderCache::purgeSharedShaderCache();
        ember::emGLInvalidateStateCache();
        ember::EMAutoreleasePoolStack::purgePoolManager();
    }

    ember::test::EMTestGL gl{ Side, Side };
};
