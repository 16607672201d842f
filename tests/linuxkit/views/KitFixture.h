// A headless GL view of 320 × 200 points with a running director over a blue scene, on a stepped
// engine clock: frames are drawn by hand, pixels read back from the top left, touches go in
// through the GL view.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "EAGLView.h"
#include "EMClock.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMScene.h"
#include "UIView.h"

namespace kit {

using namespace ember;

inline emTimeval& fakeTime()
{
    static emTimeval t;
    return t;
}

inline void fakeNow(emTimeval* tp)
{
    *tp = fakeTime();
}

struct KitTest : ::testing::Test
{
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;

    void SetUp() override
    {
        fakeTime().tv_sec = 1000;
        fakeTime().tv_usec = 0;
        EMClock::setTimeSource(fakeNow);
        view = EAGLView::viewWithHeadlessSurface(kWidth, kHeight);
        ASSERT_NE(view, nullptr);
        director = EMDirector::sharedDirector();
        director->setOpenGLView(EMEGLView::sharedOpenGLView());
        director->runWithScene(EMScene::create());
        glClearColor(0, 0, 1, 1);
        frame(0);
    }
    void TearDown() override
    {
        director->end();
        director->mainLoop();
        EMClock::setTimeSource(nullptr);
    }
    // Moves the clock on, then draws one frame.
    void frame(double seconds = 1.0 / 60)
    {
        long us = long(seconds * 1e6 + 0.5);
        fakeTime().tv_usec += us;
        fakeTime().tv_sec += fakeTime().tv_usec / 1000000;
        fakeTime().tv_usec %= 1000000;
        director->drawScene();
    }
    // RGBA of a pixel counted from the top left.
    std::array<uint8_t, 4> pixel(int x, int y) const
    {
        std::array<uint8_t, 4> p{};
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    bool isScene(int x, int y) const
    {
        auto p = pixel(x, y);
        return p[0] < 8 && p[1] < 8 && p[2] > 247;
    }
    bool near(int x, int y, int r, int g, int b, int tolerance = 3) const
    {
        auto p = pixel(x, y);
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    }
    void down(float x, float y, int32_t id = 1) { view->touchesBegan(1, &id, &x, &y); }
    void move(float x, float y, int32_t id = 1) { view->touchesMoved(1, &id, &x, &y); }
    void up(float x, float y, int32_t id = 1) { view->touchesEnded(1, &id, &x, &y); }
    void tap(float x, float y, int32_t id = 1)
    {
        down(x, y, id);
        up(x, y, id);
    }
    // Adds a retained-by-the-tree view over the game and hands it back.
    template <class V> V* add(V* v)
    {
        view->addSubview(v);
        return v;
    }

    EAGLView* view = nullptr;
    EMDirector* director = nullptr;
};

} // namespace kit
