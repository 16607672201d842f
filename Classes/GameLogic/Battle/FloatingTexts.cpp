#include "FloatingTexts.h"

#include <algorithm>
#include <numeric>

#include "EMNode.h"

using ember::EMBounds;

namespace {

float Bottom(const EMBounds& b) { return b.origin.y; }
float Top(const EMBounds& b) { return b.origin.y + b.size.height; }

bool SideBySide(const EMBounds& a, const EMBounds& b)
{
    return std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) > std::max(a.origin.x, b.origin.x);
}

bool Meets(const EMBounds& box, const EMBounds& other, float gap)
{
    return SideBySide(box, other) && Bottom(box) < Top(other) + gap && Top(box) + gap > Bottom(other);
}

} // namespace

FloatingTexts::~FloatingTexts()
{
    Clear();
}

void FloatingTexts::Add(uint64_t fighterId, ember::EMNode* text, bool name)
{
    if (!text) {
        return;
    }
    size_t held = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->fighterId == fighterId && name && it->name) {
            it = Drop(it);
            continue;
        }
        held += it->fighterId == fighterId ? 1 : 0;
        ++it;
    }
    for (auto it = m_entries.begin(); held >= kMaxPerFighter && it != m_entries.end();) {
        if (it->fighterId != fighterId) {
            ++it;
            continue;
        }
        it = Drop(it);
        --held;
    }
    text->retain();
    m_entries.push_back(Entry{ fighterId, text, name });
}

std::vector<FloatingTexts::Entry>::iterator FloatingTexts::Drop(std::vector<Entry>::iterator it)
{
    it->text->removeFromParentAndCleanup(true);
    it->text->release();
    return m_entries.erase(it);
}

std::vector<float> FloatingTexts::Lifts(const std::vector<Box>& texts, const std::vector<Box>& lifeBars, float gap)
{
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Bottom up; of two at one height the newer is placed first and keeps its place.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const float ya = Bottom(texts[a].bounds);
        const float yb = Bottom(texts[b].bounds);
        return ya < yb || (ya == yb && a > b);
    });
    std::vector<float> lifts(texts.size(), 0.0f);
    std::vector<EMBounds> placed;
    for (size_t i : order) {
        EMBounds box = texts[i].bounds;
        // What this text must stay clear of: the texts placed so far and the other fighters' bars,
        // which never move. A fighter's own numbers fly through its own bar.
        std::vector<const EMBounds*> fixed;
        for (const EMBounds& p : placed) {
            fixed.push_back(&p);
        }
        for (const Box& bar : lifeBars) {
            if (bar.fighterId != texts[i].fighterId) {
                fixed.push_back(&bar.bounds);
            }
        }
        // Each rise can only meet a box higher up, so this ends within the count of boxes.
        for (bool moved = true; moved;) {
            moved = false;
            for (const EMBounds* other : fixed) {
                if (Meets(box, *other, gap)) {
                    box.origin.y = Top(*other) + gap;
                    moved = true;
                }
            }
        }
        lifts[i] = box.origin.y - texts[i].bounds.origin.y;
        placed.push_back(box);
    }
    return lifts;
}

bool FloatingTexts::Arrange(float ceiling, const std::vector<Box>& lifeBars)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->text->getParent()) {
            ++it;
            continue;
        }
        it->text->release();
        it = m_entries.erase(it);
    }
    // Each placed afresh from where its flight has taken it, so a lift lasts only while what it
    // clears is there: a stack sinks back as its lower texts leave rather than grow into a tower.
    std::vector<Box> flights;
    for (const Entry& e : m_entries) {
        EMBounds box = e.text->boundingBox();
        box.origin.y -= e.lift;
        flights.push_back(Box{ e.fighterId, box });
    }
    const std::vector<float> lifts = Lifts(flights, lifeBars);
    std::vector<ember::EMNode*> gone;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (lifts[i] > 0.0f && (lifts[i] > kMaxRise || Top(flights[i].bounds) + lifts[i] > ceiling)) {
            gone.push_back(e.text);
            continue;
        }
        if (lifts[i] != e.lift) {
            // The texts' moves stack, so the new lift stays under the rest of the flight.
            e.text->setPositionY(e.text->getPositionY() - e.lift + lifts[i]);
            e.lift = lifts[i];
        }
    }
    for (ember::EMNode* text : gone) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [text](const Entry& e) { return e.text == text; });
        if (it != m_entries.end()) {
            Drop(it);
        }
    }
    return !m_entries.empty();
}

void FloatingTexts::Clear()
{
    for (Entry& e : m_entries) {
        e.text->release();
    }
    m_entries.clear();
}
