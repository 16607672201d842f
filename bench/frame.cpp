// One director frame on the headless pbuffer: an empty scene, and a scene of 1,000 coloured quads
// (one draw each through the state cache). Each frame ends with glFinish: swapping a pbuffer presents
// nothing, so without it only the queuing of the commands would be timed.
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"
#include "EMNode.h"
#include "EMScene.h"
#include "EMShaderCache.h"

#include <benchmark/benchmark.h>

// Times whole director frames, with the scene's size as the only difference between the two
// benchmarks. runFrames sets up the surface, director and scene, runs one frame off the clock,
// times the rest, then shuts the director down before the surface goes. The quads issue their own
// GL calls from draw, which the director's loop reaches through the running scene.
USING_NS_EM;

namespace {

class ColourQuad : public EMNode
{
public:
    static ColourQuad* create(float size, float r, float g, float b)
    {
        ColourQuad* q = new ColourQuad();
        q->setContentSize(EMExtent(size, size));
        q->m_color[0] = r;
        q->m_color[1] = g;
        q->m_color[2] = b;
        q->setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionColor));
        // The reference from new passes to the autorelease pool, so the caller owes no release and
        // must add the quad to a parent to keep it.
        q->autorelease();
        return q;
    }

    void draw() override
    {
        const EMExtent& s = getContentSize();
        const float pos[] = { 0, 0, s.width, 0, 0, s.height, s.width, s.height };
        float colors[16];
        for (int v = 0; v < 4; ++v) {
            colors[v * 4 + 0] = m_color[0];
            colors[v * 4 + 1] = m_color[1];
            colors[v * 4 + 2] = m_color[2];
            // With alpha 1 the blend's destination factor is 0, so a quad replaces what lies under
            // it.
            colors[v * 4 + 3] = 1.0f;
        }
        EMGLProgram* p = getShaderProgram();
        p->use();
        p->setBuiltinUniforms();
        emGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        emGLEnableVertexAttribs(kEMVertexAttribFlag_Position | kEMVertexAttribFlag_Color);
        // Both arrays are on the stack and passed as client memory, so they must live until
        // glDrawArrays has read them.
        glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, pos);
        glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colors);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        EM_INCREMENT_GL_DRAWS(1);
    }

private:
    float m_color[3] = { 1, 1, 1 };
};

void runFrames(benchmark::State& state, int quads)
{
    EMHeadlessGLSurface surface;
    if (!surface.create(960, 640)) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    EMDirector* director = EMDirector::sharedDirector();
    director->setOpenGLView(EMEGLView::sharedOpenGLView());
    director->setProjection(emProjection2D);
    EMScene* scene = EMScene::create();
    for (int i = 0; i < quads; ++i) {
        // The three colour cycles repeat together only after 7 * 11 * 13 = 1001 quads, so no two
        // of 1000 share a colour.
        ColourQuad* q = ColourQuad::create(16.0f, float(i % 7) / 7.0f, float(i % 11) / 11.0f, float(i % 13) / 13.0f);
        // x stays within 0 to 943 and y within 0 to 623, leaving 16 units for the quad in 960x640;
        // i = 30 gives (166, 342).
        q->setPosition(float((i * 37) % 944), float((i * 53) % 624));
        scene->addChild(q);
    }
    director->runWithScene(scene);
    // This frame is not timed, so work done only on a scene's first frame stays out of the result.
    director->mainLoop();
    glFinish();
    for (auto _ : state) {
        director->mainLoop();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    director->end();
    // The loop runs once more after end() while the surface still exists, so any GL work in it
    // still has a context.
    director->mainLoop();
    surface.destroy();
}

void BM_EmptySceneFrame(benchmark::State& state)
{
    runFrames(state, 0);
}

void BM_ThousandQuadFrame(benchmark::State& state)
{
    runFrames(state, 1000);
}

} // namespace

BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThousandQuadFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
