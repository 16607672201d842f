// Facings of the characters: the record that says which art a character shows for an angle and
// whether it is mirrored, and the angle between two map points. Main thread only (the record is
// shared).
#pragma once

#include <cstdint>

#include "EMGeometry.h"

struct DirectionInfo
{
    uint32_t degree = 0;    // the angle asked for
    uint32_t direction = 0; // direction index in the armature names
    uint32_t value = 0;
    bool flip = false;      // the art faces left, mirrored
};

class DirectionUtil
{
public:
    // One shared record, overwritten by every call.
    static const DirectionInfo* GetDirectionInfo(uint32_t degree);
    // Degrees 0 to below 360, counter-clockwise from the positive x axis.
    static float GetDegree(const ember::EMCoord& from, const ember::EMCoord& to);
    static const DirectionInfo* GetDirectionByPoints(const ember::EMCoord& from, const ember::EMCoord& to);
};
