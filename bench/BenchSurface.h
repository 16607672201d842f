// One benchmark's headless surface with the director on it (a frame of the surface's size, 2-D
// projection); going, it drains the pool, ends the director and lets the surface go, in that order.
// Main thread only.
#pragma once

#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"

namespace bench {

class BenchSurface
{
public:
    explicit BenchSurface(int width = 960, int height = 640)
    {
        ready = surface.create(width, height);
        if (!ready) {
            return;
        }
        ember::EMEGLView::sharedOpenGLView()->setFrameSize(float(width), float(height));
        director = ember::EMDirector::sharedDirector();
        director->setOpenGLView(ember::EMEGLView::sharedOpenGLView());
        director->setProjection(ember::emProjection2D);
    }
    ~BenchSurface()
    {
        if (!ready) {
            return;
        }
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        director->end();
        director->mainLoop();
        surface.destroy();
    }
    BenchSurface(const BenchSurface&) = delete;
    BenchSurface& operator=(const BenchSurface&) = delete;

    ember::EMHeadlessGLSurface surface;
    bool ready = false;
    ember::EMDirector* director = nullptr;
};

} // namespace bench
