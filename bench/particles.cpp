// A 2,000-particle emitter's update and draw per frame on the headless 960x640 surface, each frame
// ended with glFinish so the GPU work (llvmpipe) is timed too.
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "BenchSurface.h"
#include "EMParticleSystemQuad.h"
#include "EMTexture2D.h"

#include <benchmark/benchmark.h>

#include <vector>

USING_NS_EM;

namespace {

void BM_Particles2000UpdateDraw(benchmark::State& state)
{
    bench::BenchSurface gl;
    if (!gl.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }

    std::vector<unsigned char> px(16 * 16 * 4, 255);
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 16, 16, EMExtent(16, 16));
    EMParticleSystemQuad* p = new EMParticleSystemQuad();
    p->initWithTotalParticles(2000);
    p->setTexture(t);
    t->release();
    p->setDuration(-1);
    p->setLife(2);
    p->setLifeVar(0.5f);
    p->setEmissionRate(2000);
    p->setSpeed(100);
    p->setSpeedVar(50);
    p->setAngleVar(180);
    p->setGravity(EMCoord(0, -50));
    p->setStartSize(12);
    p->setEndSize(4);
    p->setStartSpinVar(90);
    p->setStartColor({ 1, 0.5f, 0.2f, 1 });
    p->setEndColor({ 1, 1, 1, 0 });
    p->setPosition(EMCoord(480, 320));
    p->setPositionType(kEMPositionTypeGrouped);
    // Fill the emitter before timing.
    for (int i = 0; i < 200; ++i) {
        p->update(1.0f / 60.0f);
    }
    for (auto _ : state) {
        p->update(1.0f / 60.0f);
        p->visit();
        glFinish();
    }
    state.counters["particles"] = double(p->getParticleCount());
    p->release();
}
BENCHMARK(BM_Particles2000UpdateDraw)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
