// The texts that float over the fighters of a wave (life and mana numbers, skill names), kept per
// fighter so that one fighter's texts never cover each other: every frame the lower of two that
// meet stays and the upper one is lifted clear of it, so a quick run of hits reads as a column
// rising from the fighter rather than one blot. A fighter holds at most kMaxPerFighter at once, the
// oldest leaving first, which bounds the column's height. Main thread only.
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
    };

    FloatingTexts() = default;
    FloatingTexts(const FloatingTexts&) = delete;
    FloatingTexts& operator=(const FloatingTexts&) = delete;
    ~FloatingTexts();

    // The text (already on its parent, its animation started) joins the fighter's column; the
    // fighter's oldest leaves its parent when the column is full. Retained until it leaves.
    void Add(uint64_t fighterId, ember::EMNode* text);
    // Forgets the texts that left their parent, then lifts those that meet another text of their
    // fighter. False when none is left.
    bool Arrange();
    // Forgets every text; they stay wherever they are.
    void Clear();
    // The live texts, oldest first.
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // The placement rule: for boxes in the order they came (oldest first), how far each must rise
    // so that no two of them meet (with kGap between). The lowest box never rises; at the same
    // height the newer stays and the older rises above it.
    static std::vector<float> Lifts(const std::vector<ember::EMBounds>& boxes, float gap = kGap);

private:
    std::vector<Entry> m_entries;
};
