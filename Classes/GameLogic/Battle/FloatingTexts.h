// The texts that float over the fighters of a wave (life and mana numbers, skill names), kept so
// that none covers another nor another fighter's life bar: every frame each text is placed from
// where its own flight has taken it, the lower of two that meet staying and the upper one lifted
// clear of it, and a text that meets another fighter's shown life bar lifted above that bar. A
// fighter holds at most kMaxPerFighter texts (a new one pushes the older up, the oldest leaving
// first) and shows one skill name at a time; a text that would stand more than kMaxRise above its
// flight, or past the top of the screen, leaves. So a quick run of hits reads as a short stack at
// its fighter, never a tower over the others. Main thread only.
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
    // The stack over one fighter: the newest number with the two before it, all readable.
    static constexpr size_t kMaxPerFighter = 3;
    // The least space between two texts, or a text and a life bar, in points: clear of a backing's margin.
    static constexpr float kGap = 6.0f;
    // The most a text stands above its own flight: four number rows, so a stack pushed over the
    // neighbours' bars stays by its fighter.
    static constexpr float kMaxRise = 160.0f;

    struct Entry
    {
        uint64_t fighterId = 0;
        ember::EMNode* text = nullptr;
        bool name = false;
        // How far the text stands above its own flight now.
        float lift = 0.0f;
    };

    // A box over a fighter: a text's or a shown life bar's, in the texts' parent's space.
    struct Box
    {
        uint64_t fighterId = 0;
        ember::EMBounds bounds;
    };

    FloatingTexts() = default;
    FloatingTexts(const FloatingTexts&) = delete;
    FloatingTexts& operator=(const FloatingTexts&) = delete;
    ~FloatingTexts();

    // The text (already on its parent, its animation started) joins the others; a skill name takes
    // the place of its fighter's last name, and the fighter's oldest leaves its parent when it holds
    // kMaxPerFighter. Retained until it leaves.
    void Add(uint64_t fighterId, ember::EMNode* text, bool name);
    // Forgets the texts that left their parent, then places the others clear of each other and of
    // the other fighters' life bars; a text placed past the ceiling (the fight HUD's top row's
    // lower edge, in the texts' parent's space) or more than kMaxRise above its flight leaves,
    // rather than stand cut by the screen's edge or away from its fighter. False when none is left.
    bool Arrange(float ceiling, const std::vector<Box>& lifeBars = {});
    // Forgets every text; they stay wherever they are.
    void Clear();
    // The live texts, oldest first.
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // The placement rule: for texts in the order they came (oldest first), each where its flight
    // has taken it, how far each must rise so that no two of them meet and none meets a life bar
    // of another fighter (with kGap between). Texts are placed bottom up, each above whatever it
    // meets of what is placed; at the same height the newer stays and the older rises above it.
    static std::vector<float> Lifts(const std::vector<Box>& texts, const std::vector<Box>& lifeBars = {},
                                    float gap = kGap);

private:
    // The entry's text leaves its parent and is forgotten; the next entry.
    std::vector<Entry>::iterator Drop(std::vector<Entry>::iterator it);

    std::vector<Entry> m_entries;
};
