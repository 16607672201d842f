// A floating battle number over a fighter: a digit label of one of three picture fonts (damage,
// heal, mana) that pops, flies to a target point while fading, and then removes itself. The
// battle hero manager makes one per number shown. Main thread only.
#pragma once

#include "EMGeometry.h"
#include "EMLabelAtlas.h"

class BloodEffect : public ember::EMLabelAtlas
{
public:
    static constexpr unsigned int kGlyphWidth = 24;
    static constexpr unsigned int kGlyphHeight = 34;

    // Autoreleased, empty until SetNumber.
    static BloodEffect* create();

    // Kind 0 damage ("fire_number.png" from '-'), 1 heal ("fire_number_green.png" from '+'),
    // 2 ("fire_number_yellow.png" from '+'); a null text or another kind leaves the label as it is.
    bool SetNumber(const char* text, int kind);
    // Pops, flies to the target in 1 s while fading out, then leaves its parent.
    void Play(const ember::EMCoord& target);

private:
    void RemoveSelf();
};
