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

std::vector<float> FloatingTexts::Lifts(const std::vector<EMBounds>& boxes, float gap)
{
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Bottom up; of two at one height the newer is placed first and keeps its place.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return Bottom(boxes[a]) < Bottom(boxes[b]) || (Bottom(boxes[a]) == Bottom(boxes[b]) && a > b);
    });
    std::vector<float> lifts(boxes.size(), 0.0f);
    std::vector<size_t> placed;
    for (size_t i : order) {
        EMBounds box = boxes[i];
        // Each rise can only meet a box placed higher up, so this ends within the placed count.
        for (bool moved = true; moved;) {
            moved = false;
            for (size_t p : placed) {
                EMBounds other = boxes[p];
                other.origin.y += lifts[p];
                if (!SideBySide(box, other) || Bottom(box) >= Top(other) + gap || Top(box) + gap <= Bottom(other)) {
                    continue;
                }
                box.origin.y = Top(other) + gap;
                moved = true;
            }
        }
        lifts[i] = box.origin.y - boxes[i].origin.y;
        placed.push_back(i);
    }
    return lifts;
}

bool FloatingTexts::Arrange(float ceiling)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->text->getParent()) {
            ++it;
            continue;
        }
        it->text->release();
        it = m_entries.erase(it);
    }
    std::vector<EMBounds> boxes;
    for (const Entry& e : m_entries) {
        boxes.push_back(e.text->boundingBox());
    }
    const std::vector<float> lifts = Lifts(boxes);
    std::vector<ember::EMNode*> gone;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (lifts[i] <= 0.0f) {
            continue;
        }
        ember::EMNode* text = m_entries[i].text;
        if (Top(boxes[i]) + lifts[i] > ceiling) {
            gone.push_back(text);
            continue;
        }
        // The texts' moves stack, so the lift stays under the rest of the flight.
        text->setPositionY(text->getPositionY() + lifts[i]);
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
