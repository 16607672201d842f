/*
 * Moves a bar's value step by step through a table of level maximums and draws it as a percentage.
 * SetProgress must run before Start, since Start merely schedules the first tick. A tick is an
 * action on the bar that reaches Tick through the relay, and Tick schedules its successor until
 * the remaining amount is zero or the level has no usable maximum. The sign of the remaining
 * amount selects the direction.
 */
#include "ProgressAuto.h"

#include <algorithm>

#include "BWUIProgressView.h"
#include "EMActionInterval.h"
#include "EMCallFunc.h"
#include "EMSequence.h"

using ember::brightwork::BWUIProgressView;

// Forwards a pending tick to its animator while that lives.
class ProgressTickRelay : public ember::EMObject
{
public:
    ProgressAuto* owner = nullptr;
    void Fire(ember::EMNode*, void*)
    {
        if (owner) {
            owner->Tick();
        }
    }
};

ProgressAuto::ProgressAuto(BWUIProgressView* bar) : m_bar(bar), m_relay(new ProgressTickRelay())
{
    m_relay->owner = this;
    if (m_bar) {
        m_bar->retain();
    }
}

ProgressAuto::~ProgressAuto()
{
    // The owner is cleared before the release, because a pending call action can still hold the
    // relay and fire it after this object is gone.
    m_relay->owner = nullptr;
    m_relay->release();
    if (m_bar) {
        m_bar->release();
    }
}

ProgressAuto* ProgressAuto::create(BWUIProgressView* bar)
{
    if (!bar) {
        return nullptr;
    }
    ProgressAuto* animator = new ProgressAuto(bar);
    if (!animator->init()) {
        animator->release();
        return nullptr;
    }
    animator->autorelease();
    return animator;
}

void ProgressAuto::SetProgress(unsigned int level, int value, int amount, const LevelTable& levels, float step)
{
    m_level = level;
    m_value = static_cast<float>(value);
    m_remaining = static_cast<float>(amount);
    m_levels = levels;
    m_step = step;
}

void ProgressAuto::Start()
{
    ScheduleTick();
}

void ProgressAuto::ScheduleTick()
{
    if (!m_bar) {
        return;
    }
    m_bar->runAction(ember::EMSequence::createPair(
        ember::EMDelayTime::create(kTickSeconds),
        ember::EMCallFuncND::create(m_relay, static_cast<ember::CallFuncSelectorND>(&ProgressTickRelay::Fire), nullptr)));
    m_running = true;
}

float ProgressAuto::Percent(int max) const
{
    if (max == 0) {
        return 100.0f;
    }
    return m_value / static_cast<float>(max) * 100.0f;
}

void ProgressAuto::SetBar(float percent)
{
    if (m_bar) {
        m_bar->SetPercentage(std::min(100.0f, std::max(0.0f, percent)), true);
    }
}

void ProgressAuto::Tick()
{
    m_running = false;
    const unsigned int top = m_levels.empty() ? 0u : [this] {
        unsigned int highest = 0;
        for (const auto& level : m_levels) {
            highest = std::max(highest, static_cast<unsigned int>(level.first));
        }
        return highest;
    }();
    if (m_level > top) {
        SetBar(100.0f);
        return;
    }
    auto found = m_levels.find(static_cast<int>(m_level));
    int max = found == m_levels.end() ? -1 : found->second;
    // The exact comparison works because the steps below clamp the amount to 0. An amount of 40
    // with step 20 takes two moving ticks, and a third draws the final value and ends the run.
    if (m_remaining == 0.0f) {
        SetBar(Percent(max));
        return;
    }
    if (max < 0) {
        return;
    }
    if (m_remaining > 0.0f) {
        m_value += m_step;
        // Reaching the maximum carries the excess over: 90 plus step 20 in a level of 100 becomes
        // 10 in the next level. Without a next level the amount drops to 0 and SetBar caps the bar
        // at 100.
        if (m_value >= static_cast<float>(max)) {
            auto next = m_levels.find(static_cast<int>(m_level + 1));
            if (next == m_levels.end() || next->second < 0) {
                m_remaining = 0.0f;
            } else {
                m_value -= static_cast<float>(max);
                m_level += 1;
                max = next->second;
                m_remaining = std::max(0.0f, m_remaining - m_step);
            }
        } else {
            m_remaining = std::max(0.0f, m_remaining - m_step);
        }
    } else {
        m_value -= m_step;
        // Downwards the shortfall is carried: 10 minus 20 gives -10, which becomes 90 in a
        // previous level of 100.
        if (m_value <= 0.0f) {
            auto previous = m_levels.find(static_cast<int>(m_level - 1));
            if (previous == m_levels.end() || previous->second < 0) {
                m_remaining = 0.0f;
            } else {
                m_value = static_cast<float>(previous->second) + m_value;
                m_level -= 1;
                max = previous->second;
                m_remaining = std::min(0.0f, m_remaining + m_step);
            }
        } else {
            m_remaining = std::min(0.0f, m_remaining + m_step);
        }
    }
    SetBar(Percent(max));
    ScheduleTick();
}
