// Shared fixture of the scheduler, action and node tests: the director's scheduler and action
// manager, a log of callbacks, and stepped frames.
#pragma once

#include "EMAction.h"
#include "EMActionManager.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMNode.h"
#include "EMScheduler.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace emtest {

using namespace ember;

// What a probe action records. Owned by the fixture, not the test body: probes are often released
// by the pool drain in TearDown, after the body's locals are gone.
struct ProbeCounters {
    int steps = 0;
    int isDoneCalls = 0;
    int stops = 0;
    bool destroyed = false;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = EMDirector::sharedDirector();
        scheduler = director->getScheduler();
        actionManager = director->getActionManager();
    }
    void TearDown() override
    {
        drainPool();
        if (EMDirector* d = director) {
            director = nullptr;
            d->purgeDirector();
        }
    }

    static void drainPool() { EMAutoreleasePoolStack::sharedPoolManager()->pop(); }
    void frame(float dt) { scheduler->update(dt); }
    ProbeCounters& newCounters() { return m_probeCounters.emplace_back(); }

    EMDirector* director = nullptr;
    EMScheduler* scheduler = nullptr;
    EMActionManager* actionManager = nullptr;

private:
    std::deque<ProbeCounters> m_probeCounters;
};

// A target that logs its per-frame update under its name.
class LogTarget : public EMObject {
public:
    LogTarget(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void update(float dt) override { m_log->push_back(m_name); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// An action that counts what the manager asks of it and runs a hook inside its step.
class ProbeAction : public EMAction {
public:
    using Counters = ProbeCounters;
    explicit ProbeAction(Counters* counters) : m_counters(counters) {}
    ~ProbeAction() override { m_counters->destroyed = true; }
    static ProbeAction* create(Counters* counters)
    {
        ProbeAction* a = new ProbeAction(counters);
        a->autorelease();
        return a;
    }
    void step(float dt) override
    {
        m_counters->steps++;
        if (onStep) {
            onStep(this);
        }
    }
    bool isDone() override
    {
        m_counters->isDoneCalls++;
        return done;
    }
    void stop() override
    {
        m_counters->stops++;
        EMAction::stop();
    }

    bool done = false;
    std::function<void(ProbeAction*)> onStep;

private:
    Counters* m_counters;
};

} // namespace emtest
