// A grid view scrolled one line per frame, drawn on the headless surface (frames end with
// glFinish): 1,000 and 100,000 cells in lines of 4. Lines are found by bisection and cells come
// back from the pool, so the large grid should cost about what the small one does, and the
// "created" counter (cells made after the first screenful) should stay at 0.
#include "BWUIGridView.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"
#include "EMScene.h"

#include <benchmark/benchmark.h>

#include <unordered_set>

USING_NS_EM;
using namespace ember::brightwork;

namespace {

const float kCellHeight = 60.0f;

struct Source : BWUIGridViewDataSource
{
    BWUIWidget* GetCell(BWUIGridView* grid, int row, int column, int section, int index, int inSection, bool title) override
    {
        BWUIGridCell* c = grid->DequeueCell(row, column, section, index, inSection, title);
        if (c && made.insert(c).second) {
            c->SetColor(emRgba8{ 40, 160, 90, 255 });
            c->SetRenderType(kBWRenderColor);
        }
        return c;
    }
    int GetCellCount(BWUIGridView*, int) override { return cells; }

    int cells = 0;
    std::unordered_set<BWUIGridCell*> made;
};

void BM_GridScrollLinePerFrame(benchmark::State& state)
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
    Source source;
    source.cells = int(state.range(0));
    BWUIGridView* grid = BWUIGridView::create();
    grid->setAnchorPoint(EMCoord(0, 0));
    grid->setPosition(100, 20);
    grid->SetSize(EMExtent(400, 600));
    grid->SetColumns(4);
    grid->SetColSpace(0);
    grid->SetRowSpace(0);
    grid->SetVerticalGridSize(EMExtent(100, kCellHeight));
    grid->SetDataSource(&source);
    scene->addChild(grid);
    director->runWithScene(scene);
    grid->ReloadData(false);
    // Half a line in, so the view's edges never sit on a line boundary (where both neighbouring
    // lines count as visible) and every frame shows the same number of lines.
    grid->MoveBy(EMCoord(0, kCellHeight * 0.5f));
    director->mainLoop();
    glFinish();

    // Down to the end and back up, a line at a time.
    float step = kCellHeight;
    auto frame = [&] {
        const float y = grid->GetContainer()->getPosition().y;
        if ((step > 0 && y + step > grid->GetEndLimit().y) || (step < 0 && y + step < grid->GetStartLimit().y)) {
            step = -step;
        }
        grid->MoveBy(EMCoord(0, step));
        director->mainLoop();
        glFinish();
    };
    frame();
    const size_t firstScreenful = source.made.size();
    for (auto _ : state) {
        frame();
    }
    state.counters["created"] = double(source.made.size() - firstScreenful);
    state.counters["visible"] = double(grid->GetVisibleCellCount());
    state.SetItemsProcessed(state.iterations());
    director->end();
    director->mainLoop();
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    surface.destroy();
}

} // namespace

BENCHMARK(BM_GridScrollLinePerFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
