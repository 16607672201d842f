// Draw of a 100x100 orthogonal tile layer (10,000 quads, one batch) per frame on the headless 960x640
// surface, each frame ended with glFinish so the GPU work (llvmpipe) is timed too.
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "BenchSurface.h"
#include "EMTMXLayer.h"
#include "EMTexture2D.h"
#include "EMTextureAtlas.h"
#include "EMTextureCache.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

USING_NS_EM;

namespace {

void BM_TileLayer100x100Draw(benchmark::State& state)
{
    bench::BenchSurface gl;
    if (!gl.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }

    // A 4x4 tileset of 8x8 tiles, served from the texture cache under its image name.
    std::vector<unsigned char> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        px[i] = (unsigned char)(i * 37);
    }
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 32, 32, EMExtent(32, 32));
    EMTextureCache::sharedTextureCache()->addTextureForName(t, "bench_tiles.png");
    t->release();

    EMTMXTilesetInfo* tileset = new EMTMXTilesetInfo();
    tileset->m_firstGid = 1;
    tileset->m_tileSize = EMExtent(8, 8);
    tileset->m_sourceImage = "bench_tiles.png";
    tileset->m_imageSize = EMExtent(32, 32);
    EMTMXMapInfo* mapInfo = new EMTMXMapInfo();
    mapInfo->setTileSize(EMExtent(8, 8));
    EMTMXLayerInfo* layerInfo = new EMTMXLayerInfo();
    layerInfo->m_layerSize = EMExtent(100, 100);
    layerInfo->m_tiles = static_cast<uint32_t*>(calloc(100 * 100, sizeof(uint32_t)));
    for (uint32_t i = 0; i < 100 * 100; ++i) {
        layerInfo->m_tiles[i] = 1 + i % 16;
    }
    EMTMXLayer* layer = EMTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) {
        state.SkipWithError("layer not created");
        return;
    }
    layer->retain();
    layerInfo->m_ownTiles = false;
    layer->buildTiles();

    for (auto _ : state) {
        layer->visit();
        glFinish();
    }
    state.counters["quads"] = double(layer->getTextureAtlas()->getTotalQuads());
    layer->release();
    layerInfo->release();
    mapInfo->release();
    tileset->release();
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    EMTextureCache::purgeSharedTextureCache();
}
BENCHMARK(BM_TileLayer100x100Draw)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
