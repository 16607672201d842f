// 200 nine-slice panels per frame on the headless pbuffer, beside 200 batch nodes of nine sprites
// placed by hand the same way: the nine-slice sprite should cost little more than the batches it
// is made of. Frames end with glFinish so the drawing itself is timed.
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "BenchSurface.h"
#include "EMScale9Sprite.h"
#include "EMScene.h"
#include "EMSprite.h"
#include "EMSpriteBatchNode.h"
#include "EMTexture2D.h"

#include <benchmark/benchmark.h>

#include <vector>

USING_NS_EM;
using ember::extension::EMScale9Sprite;

namespace {

const int kPanels = 200;

EMTexture2D* panelTexture()
{
    std::vector<unsigned char> px;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
            px.insert(px.end(), {static_cast<unsigned char>(border ? 200 : 90), 120, 60, 255});
        }
    }
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 30, 30, EMExtent(30, 30));
    t->autorelease();
    return t;
}

// Nine sprites of the 30 x 30 image's thirds, stretched to 60 x 40 as the panel would be.
EMSpriteBatchNode* handBuilt(EMTexture2D* t)
{
    EMSpriteBatchNode* batch = EMSpriteBatchNode::create(t, 9);
    const float cut[] = {0, 10, 20};
    const float sx[] = {1, 4, 1};
    const float sy[] = {1, 2, 1};
    const float px[] = {0, 10, 50};
    const float py[] = {30, 10, 0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            EMSprite* s = EMSprite::createFromTexture(t, EMBounds(cut[col], cut[row], 10, 10));
            s->setAnchorPoint(EMCoordZero);
            s->setScaleX(sx[col]);
            s->setScaleY(sy[row]);
            s->setPosition(EMCoord(px[col], py[row]));
            batch->addChild(s, row == 1 && col == 1 ? 0 : (row == 1 || col == 1 ? 1 : 2));
        }
    }
    return batch;
}

void runFrames(benchmark::State& state, bool nineSlice)
{
    bench::BenchSurface gl;
    if (!gl.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    EMDirector* director = gl.director;
    EMScene* scene = EMScene::create();
    EMTexture2D* t = panelTexture();
    for (int i = 0; i < kPanels; ++i) {
        EMNode* node;
        if (nineSlice) {
            EMScale9Sprite* panel = EMScale9Sprite::create();
            panel->initWithBatchNode(EMSpriteBatchNode::create(t, 9), EMBoundsZero, EMBoundsZero);
            panel->setAnchorPoint(EMCoordZero);
            panel->setContentSize(EMExtent(60, 40));
            node = panel;
        } else {
            node = handBuilt(t);
        }
        node->setPosition(float((i * 37) % 900), float((i * 53) % 600));
        scene->addChild(node);
    }
    director->runWithScene(scene);
    director->mainLoop();
    glFinish();
    for (auto _ : state) {
        director->mainLoop();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kPanels);
}

void BM_NineSlicePanels(benchmark::State& state)
{
    runFrames(state, true);
}

void BM_HandBuiltBatches(benchmark::State& state)
{
    runFrames(state, false);
}

} // namespace

BENCHMARK(BM_NineSlicePanels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandBuiltBatches)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
