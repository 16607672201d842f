/*
 * Maps an angle, or the direction between two points, to the facing a character shows.
 * GetDirectionByPoints feeds GetDegree's angle to GetDirectionInfo, which searches the rows and
 * fills the one shared record.
 */
#include "DirectionUtil.h"

#include <cmath>

#include "BWLog.h"

namespace {

struct DirectionRow
{
    uint32_t minimum;
    uint32_t end; // exclusive
    uint32_t direction;
    uint32_t value;
};

// One art direction: the second row is the mirrored one.
const DirectionRow kRows[] = { { 0, 90, 0, 0 }, { 90, 270, 0, 0 }, { 270, 360, 0, 0 } };

DirectionInfo s_info;

} // namespace

const DirectionInfo* DirectionUtil::GetDirectionInfo(uint32_t degree)
{
    s_info = DirectionInfo();
    // Angles outside 1 to 359 are looked up as 0, so 360 faces right; the record still keeps the
    // 360 asked for.
    const uint32_t d = (degree >= 1 && degree <= 359) ? degree : 0;
    uint32_t tried = 0;
    for (const DirectionRow& row : kRows) {
        ++tried;
        if (row.minimum <= d && d < row.end) {
            s_info.degree = degree;
            s_info.direction = row.direction;
            s_info.value = row.value;
            s_info.flip = (&row == &kRows[1]);
            return &s_info;
        }
    }
    BW_LOG_ERROR("Direction Error! degree : %u, index : %u, direction : %u", degree, tried, 0u);
    return &s_info;
}

float DirectionUtil::GetDegree(const ember::EMCoord& from, const ember::EMCoord& to)
{
    float a = std::atan2(to.y - from.y, to.x - from.x);
    // atan2 gives -pi to pi; straight down, -pi/2, becomes 270 degrees.
    if (a < 0) {
        a += 6.2831855f;
    }
    return a * 180.0f / 3.1415927f;
}

const DirectionInfo* DirectionUtil::GetDirectionByPoints(const ember::EMCoord& from, const ember::EMCoord& to)
{
    // The fraction is dropped: 89.9 looks up 89, which is not mirrored.
    return GetDirectionInfo(static_cast<uint32_t>(GetDegree(from, to)));
}
