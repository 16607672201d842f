// Per-frame bookkeeping at 10,000 objects: the scheduler pass, the action manager pass and a
// visit of the node tree with one transform change per frame.
#include "EMAction.h"
#include "EMActionManager.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMNode.h"
#include "EMScheduler.h"
#include "mathkit.h"

#include <benchmark/benchmark.h>

#include <vector>

// Each benchmark builds its whole population before the state loop, so only the per-frame pass is
// timed, and takes it down afterwards. The Ticker and StepAction callbacks do no more than add dt
// to a sum, which leaves the cost of finding and calling them as the bulk of the measurement. The
// scheduler cases own a private EMScheduler, while the action case drives the director's shared
// manager and must leave it clean.
USING_NS_EM;

namespace {

const int kCount = 10000;

class Ticker : public EMObject {
public:
    void update(float dt) override { m_sum += dt; }
    void tick(float dt) { m_sum += dt; }
    float m_sum = 0.0f;
};

// isDone stays false, so the action never reports itself finished and the population holds steady
// over the timed passes.
class StepAction : public EMAction {
public:
    bool isDone() override { return false; }
    void step(float dt) override { m_sum += dt; }
    float m_sum = 0.0f;
};

void drain()
{
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
}

void BM_SchedulerUpdates(benchmark::State& state)
{
    EMScheduler* scheduler = new EMScheduler();
    std::vector<Ticker*> targets;
    for (int i = 0; i < kCount; ++i) {
        targets.push_back(new Ticker());
        // Priorities cycle through -1, 0 and 1 (i = 0, 1, 2), so negative, zero and positive
        // targets are mixed about equally, 3,334 of the first and 3,333 of each other.
        scheduler->scheduleUpdateForTarget(targets.back(), (i % 3) - 1, false);
    }
    for (auto _ : state) {
        scheduler->update(1.0f / 60);
    }
    // The scheduler goes first, while the targets registered with it are still held here.
    scheduler->release();
    for (Ticker* t : targets) {
        t->release();
    }
}
BENCHMARK(BM_SchedulerUpdates)->Unit(benchmark::kMicrosecond);

void BM_SchedulerTimers(benchmark::State& state)
{
    EMScheduler* scheduler = new EMScheduler();
    std::vector<Ticker*> targets;
    for (int i = 0; i < kCount; ++i) {
        targets.push_back(new Ticker());
        scheduler->scheduleSelector(schedule_selector(Ticker::tick), targets.back(), 0.0f, false);
    }
    for (auto _ : state) {
        scheduler->update(1.0f / 60);
    }
    scheduler->release();
    for (Ticker* t : targets) {
        t->release();
    }
}
BENCHMARK(BM_SchedulerTimers)->Unit(benchmark::kMicrosecond);

void BM_SchedulerUpdatesAndTimers(benchmark::State& state)
{
    EMScheduler* scheduler = new EMScheduler();
    std::vector<Ticker*> targets;
    for (int i = 0; i < kCount; ++i) {
        targets.push_back(new Ticker());
        scheduler->scheduleUpdateForTarget(targets.back(), 0, false);
        Ticker* timed = new Ticker();
        targets.push_back(timed);
        // With steps of 1/60, an interval of 0.5 comes round about once in 30 updates, so most
        // passes only advance these timers.
        scheduler->scheduleSelector(schedule_selector(Ticker::tick), timed, 0.5f, false);
    }
    for (auto _ : state) {
        scheduler->update(1.0f / 60);
    }
    scheduler->release();
    for (Ticker* t : targets) {
        t->release();
    }
}
BENCHMARK(BM_SchedulerUpdatesAndTimers)->Unit(benchmark::kMicrosecond);

void BM_ActionManagerStep(benchmark::State& state)
{
    EMActionManager* manager = EMDirector::sharedDirector()->getActionManager();
    std::vector<EMNode*> nodes;
    for (int i = 0; i < kCount; ++i) {
        EMNode* node = new EMNode();
        // These nodes are in no scene, so onEnter is called by hand before the action starts.
        node->onEnter();
        StepAction* action = new StepAction();
        node->runAction(action);
        action->release();
        nodes.push_back(node);
    }
    for (auto _ : state) {
        manager->update(1.0f / 60);
    }
    for (EMNode* node : nodes) {
        // The manager outlives this function, so each node is cleaned up before its local
        // reference goes.
        node->cleanup();
        node->release();
    }
}
BENCHMARK(BM_ActionManagerStep)->Unit(benchmark::kMicrosecond);

// 100 branches of 99 leaves under one root: 10,000 nodes.
void BM_VisitTree(benchmark::State& state)
{
    EMNode* root = new EMNode();
    std::vector<EMNode*> all;
    for (int i = 0; i < 100; ++i) {
        EMNode* branch = EMNode::create();
        branch->setPosition(float(i), 0.0f);
        root->addChild(branch, i % 5);
        all.push_back(branch);
        for (int j = 0; j < 99; ++j) {
            EMNode* leaf = EMNode::create();
            leaf->setPosition(float(j), float(i));
            leaf->setRotation(float(j));
            leaf->setContentSize(EMExtent(10, 10));
            leaf->setAnchorPoint(EMCoord(0.5f, 0.5f));
            branch->addChild(leaf, j % 3);
            all.push_back(leaf);
        }
    }
    drain();
    size_t k = 0;
    for (auto _ : state) {
        // Nodes are moved in turn. Every hundredth entry, from index 0, is a branch with 99 leaves
        // below it; the others are leaves. A node gets a new x on its next turn: entry 0 gets 0 at
        // k = 0 and 4 at k = 10,000.
        all[k % all.size()]->setPosition(float(k % 17), 1.0f);
        ++k;
        root->visit();
    }
    root->release();
    mkGLFreeAll();
}
BENCHMARK(BM_VisitTree)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
