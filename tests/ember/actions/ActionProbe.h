// Test actions that write what happens to them into a shared log, so the tests can check the
// order in which composites start, update and stop their inner actions.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EMActionInstant.h"
#include "EMActionInterval.h"
#include "EMAutoreleasePool.h"

namespace probe {

// Records the calls made on test actions as text entries in one log, which the tests compare with
// an expected list. The log is a static inside an inline function, so all source files that
// include this header share it. Interval and Instant write to it as a composite or an ease drives
// them, take hands the entries over and empties it, and Fixture clears it before each test.
inline std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

// The entries so far, emptied.
inline std::vector<std::string> take()
{
    std::vector<std::string> out;
    // The swap leaves the shared log empty, so each check sees only what happened since the last
    // take.
    out.swap(log());
    return out;
}

class Interval : public ember::EMActionInterval
{
public:
    static Interval* create(const std::string& name, float duration)
    {
        Interval* action = new Interval();
        action->m_name = name;
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    // The copy must carry the name, or its entries could not be matched. The local context is
    // declared first so that it outlives the base call.
    ember::EMObject* copyWithZone(ember::EMCopyContext* context) override
    {
        ember::EMCopyContext local;
        Interval* copy = ember::emCopyInto<Interval>(context, local);
        ember::EMActionInterval::copyWithZone(context);
        copy->m_name = m_name;
        return copy;
    }
    void startWithTarget(ember::EMNode* target) override
    {
        ember::EMActionInterval::startWithTarget(target);
        log().push_back(m_name + ":start");
    }
    void stop() override
    {
        log().push_back(m_name + ":stop");
        ember::EMActionInterval::stop();
    }
    // Times are logged to three decimals and not clamped: 1/3 becomes "a:0.333" and a negative
    // time keeps its sign.
    void update(float t) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", t);
        log().push_back(m_name + ":" + text);
    }
    // The prefix shows that the inner action was really reversed; the duration stays the same.
    ember::EMActionInterval* reverse() override { return create("rev-" + m_name, getDuration()); }

    std::string m_name;
};

class Instant : public ember::EMActionInstant
{
public:
    static Instant* create(const std::string& name)
    {
        Instant* action = new Instant();
        action->m_name = name;
        action->autorelease();
        return action;
    }
    ember::EMObject* copyWithZone(ember::EMCopyContext* context) override
    {
        ember::EMCopyContext local;
        Instant* copy = ember::emCopyInto<Instant>(context, local);
        ember::EMActionInstant::copyWithZone(context);
        copy->m_name = m_name;
        return copy;
    }
    // Logs the run whatever the time is, so a second update would show up as a second entry.
    void update(float t) override { log().push_back(m_name + ":run"); }

    std::string m_name;
};

// Drains the pool after each test so autoreleased actions are freed (and leaks are found).
class Fixture : public ::testing::Test
{
protected:
    void SetUp() override { take(); }
    void TearDown() override { ember::EMAutoreleasePoolStack::sharedPoolManager()->pop(); }
};

// Builds strings, so that a comparison with take goes by content and not by pointer.
inline std::vector<std::string> L(std::initializer_list<const char*> items)
{
    return std::vector<std::string>(items.begin(), items.end());
}

} // namespace probe
