// One frame of 1,000 widgets (colour quads, sprite backgrounds of one texture, 20 scissor-clipped
// panels) beside the same quads as plain colour layers and sprites in 20 plain nodes: the widget
// layer should add little over the engine nodes it draws with. Frames end with glFinish so the
// drawing itself is timed.
#include "BWUIRenderer.h"
#include "BWUIWidget.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "BenchSurface.h"
#include "EMLayerColor.h"
#include "EMScene.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

#include <benchmark/benchmark.h>

#include <vector>

USING_NS_EM;
using namespace ember::brightwork;

namespace {

// Laid out five to a row in four rows by runFrames.
const int kPanels = 20;
const int kPerPanel = 49;  // 24 colour quads and 25 sprites; with the panels 1,000 widgets
const char* kTextureName = "bench/tile.png";

// Makes a solid 16x16 texture and registers it under kTextureName. Widgets find it by that name,
// while plain sprites take the returned pointer, so both variants draw the same texture.
EMTexture2D* tileTexture()
{
    std::vector<unsigned char> px;
    for (int i = 0; i < 16 * 16; ++i) {
        px.insert(px.end(), { 200, 120, 60, 255 });
    }
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 16, 16, EMExtent(16, 16));
    t->setResourceName(kTextureName);
    EMTextureCache::sharedTextureCache()->addTextureForName(t, kTextureName);
    // Gives up this function's own reference; the returned pointer relies on the cache entry to
    // stay valid.
    t->release();
    return t;
}

EMNode* widgetPanel()
{
    BWUIWidget* panel = BWUIWidget::create();
    panel->SetSize(180, 120);
    panel->SetClipType(kBWClipScissor);
    panel->SetClip(true);
    for (int i = 0; i < kPerPanel; ++i) {
        BWUIWidget* w = BWUIWidget::create();
        w->SetSize(24, 16);
        // Odd indices become sprites and even ones colour quads, so 49 children give 24 sprites
        // and 25 colour quads. plainPanel uses the same test, which keeps the two scenes equal.
        if (i % 2) {
            w->SetSingleSpriteImage(kTextureName);
            w->SetRenderType(kBWRenderSingleSprite);
        } else {
            w->SetColor(emRgba8{ 40, 160, 90, 255 });
            w->SetRenderType(kBWRenderColor);
        }
        // Seven columns by seven rows. The last child, index 48, sits at (156, 102) and ends at
        // (180, 118), inside the 180x120 panel, so the scissor is set up but cuts nothing away.
        w->setPosition(float((i % 7) * 26), float((i / 7) * 17));
        panel->AddWidget(w);
    }
    return panel;
}

EMNode* plainPanel(EMTexture2D* t)
{
    EMNode* panel = EMNode::create();
    panel->setContentSize(EMExtent(180, 120));
    for (int i = 0; i < kPerPanel; ++i) {
        EMNode* n;
        if (i % 2) {
            EMSprite* s = EMSprite::createFromTexture(t);
            // With the anchor at zero the position names the sprite's corner, not its centre. The
            // 16x16 texture scaled by 1.5 across gives the same 24x16 quad as the widget.
            s->setAnchorPoint(EMCoordZero);
            s->setScaleX(24.0f / 16);
            s->setScaleY(1.0f);
            n = s;
        } else {
            n = EMLayerColor::create(emRgba8{ 40, 160, 90, 255 }, 24, 16);
        }
        n->setPosition(float((i % 7) * 26), float((i / 7) * 17));
        panel->addChild(n);
    }
    return panel;
}

// Both benchmarks share this body and differ only in which panel builder fills the scene, so the
// difference in their times comes from the nodes.
void runFrames(benchmark::State& state, bool widgets)
{
    bench::BenchSurface gl;
    if (!gl.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    EMDirector* director = gl.director;
    EMTexture2D* t = tileTexture();
    EMScene* scene = EMScene::create();
    for (int i = 0; i < kPanels; ++i) {
        EMNode* panel = widgets ? widgetPanel() : plainPanel(t);
        // The 190x130 spacing is larger than a panel, so panels never overlap. The last one starts
        // at (760, 390).
        panel->setPosition(float((i % 5) * 190), float((i / 5) * 130));
        scene->addChild(panel);
    }
    director->runWithScene(scene);
    // One untimed frame takes the scene's start and other first-frame work out of the measurement.
    director->mainLoop();
    glFinish();
    for (auto _ : state) {
        director->mainLoop();
        glFinish();
    }
    // Each panel counts itself and its 49 children: 20 * 50 gives 1,000 items per frame.
    state.SetItemsProcessed(state.iterations() * kPanels * (kPerPanel + 1));
}

void BM_UIWidgets(benchmark::State& state)
{
    runFrames(state, true);
}

void BM_EngineNodes(benchmark::State& state)
{
    runFrames(state, false);
}

} // namespace

BENCHMARK(BM_UIWidgets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineNodes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
