// The texts that float over the fighters of a wave (life and mana numbers, skill names), kept so
// that none covers another: every frame the lower of two that meet stays and the upper one is
// lifted clear of it, so a quick run of hits reads as a column rising from the fighters rather than
// one blot. A fighter shows one skill name at a time (a new one takes the place of the last) and
// holds at most kMaxPerFighter texts at once, the oldest leaving first, and a text pushed past the
// top of the screen leaves, which bounds the column's height. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "EMGeometry.h"

namespace ember {
class EMNode;
}

class FloatingTexts
{
public:
    // Up to six numbers a second over one fighter stay on the screen for their whole flight.
    static constexpr size_t kMaxPerFighter = 6;
    // The least space between two texts of one fighter, in points: clear of a backing's margin.
    static constexpr float kGap = 6.0f;

    struct Entry
    {
        uint64_t fighterId = 0;
        ember::EMNode* text = nullptr;
        bool name = false;
    };

    FloatingTexts() = default;
    FloatingTexts(const FloatingTexts&) = delete;
    FloatingTexts& operator=(const FloatingTexts&) = delete;
    ~FloatingTexts();

    // The text (already on its parent, its animation started) joins the others; a skill name takes
    // the place of its fighter's last name, and the fighter's oldest leaves its parent when it holds
    // kMaxPerFighter. Retained until it leaves.
    void Add(uint64_t fighterId, ember::EMNode* text, bool name);
    // Forgets the texts that left their parent, then lifts those that meet another; a text lifted
    // past the ceiling (the fight HUD's top row's lower edge, in the texts' parent's space) leaves, rather than
    // stand cut by the screen's edge. False when none is left.
    bool Arrange(float ceiling);
    // Forgets every text; they stay wherever they are.
    void Clear();
    // The live texts, oldest first.
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // The placement rule: for boxes in the order they came (oldest first), how far each must rise
    // so that no two of them meet (with kGap between). The lowest box never rises; at the same
    // height the newer stays and the older rises above it.
    static std::vector<float> Lifts(const std::vector<ember::EMBounds>& boxes, float gap = kGap);

private:
    // The entry's text leaves its parent and is forgotten; the next entry.
    std::vector<Entry>::iterator Drop(std::vector<Entry>::iterator it);

    std::vector<Entry> m_entries;
};
