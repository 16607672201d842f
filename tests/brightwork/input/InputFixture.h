// The input tests' ground: the platform view on a 512 x 384 headless surface with the director on
// it and the UI system on the same design, ended after each case; rectangles checked to a hundredth.
#pragma once

#include <gtest/gtest.h>

#include "BWUISystem.h"
#include "EAGLView.h"
#include "EMTestScene.h"

namespace inputtest {

struct ViewFixture : ::testing::Test
{
    void SetUp() override
    {
        view = ember::EAGLView::viewWithHeadlessSurface(512, 384);
        ASSERT_NE(view, nullptr);
        director = ember::test::EMTestDirector();
        ASSERT_TRUE(ember::brightwork::BWUISystem::GetInstance()->Initialize(512, 384, 1));
    }
    void TearDown() override
    {
        ember::brightwork::BWUISystem::DestroyInstance();
        ember::test::EMTestEndDirector();
    }

    ember::EAGLView* view = nullptr;
    ember::EMDirector* director = nullptr;
};

inline void expectBounds(const ember::EMBounds& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.origin.x, x, 0.01f);
    EXPECT_NEAR(r.origin.y, y, 0.01f);
    EXPECT_NEAR(r.size.width, w, 0.01f);
    EXPECT_NEAR(r.size.height, h, 0.01f);
}

} // namespace inputtest
