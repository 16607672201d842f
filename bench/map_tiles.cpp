// The picture-tile layer's per-frame pass while the window stands (a character walking within a
// tile): it should cost about the two point conversions it makes, measured beside exactly those.
#include "DynamicLayer.h"
#include "EMAutoreleasePool.h"
#include "EMNode.h"

#include <benchmark/benchmark.h>

USING_NS_EM;

namespace {

// A layer with valid data whose window has been computed once, so later passes find no change;
// it hangs where the map scene hangs it: in the scene's scaled, scrolled colour layer.
MapDynamicLayer* StandingLayer()
{
    EMNode* scene = EMNode::create();
    scene->retain();
    EMNode* map = EMNode::create();
    map->setScale(1.25f);
    map->setPosition(EMCoord(-240, 0));
    scene->addChild(map);
    MapDynamicLayer* layer = new MapDynamicLayer();
    layer->init();
    layer->setPosition(EMCoord(-37, -11));
    map->addChild(layer);
    LayerTileData data;
    data.rows = 3;
    data.columns = 6;
    data.tileWidth = 256;
    data.tileHeight = 256;
    data.lastRow = 2;
    data.lastColumn = 5;
    data.prefix = "bench";
    data.format = "png";
    data.key = "b";
    layer->SetMargins(100, 100, 100, 100, 1.0f);
    // No resource manager request matters here: the names are unknown and answer null at once.
    layer->SetLayerData(data, EMExtent(1536, 768), EMBounds(0, 0, 960, 640));
    layer->UpdateTiles();
    return layer;
}

void Drop(MapDynamicLayer* layer)
{
    EMNode* scene = layer->getParent()->getParent();
    layer->release();
    scene->release();
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
}

void BM_UpdateTilesStandingWindow(benchmark::State& state)
{
    MapDynamicLayer* layer = StandingLayer();
    for (auto _ : state) {
        layer->UpdateTiles();
    }
    benchmark::DoNotOptimize(layer->GetPassCount());
    Drop(layer);
}
BENCHMARK(BM_UpdateTilesStandingWindow);

void BM_TwoNodeSpaceConversions(benchmark::State& state)
{
    MapDynamicLayer* layer = StandingLayer();
    const EMCoord a(-100, -100);
    const EMCoord b(1060, 740);
    for (auto _ : state) {
        EMCoord p0 = layer->convertToNodeSpace(a);
        EMCoord p1 = layer->convertToNodeSpace(b);
        benchmark::DoNotOptimize(p0);
        benchmark::DoNotOptimize(p1);
    }
    Drop(layer);
}
BENCHMARK(BM_TwoNodeSpaceConversions);

} // namespace

BENCHMARK_MAIN();
