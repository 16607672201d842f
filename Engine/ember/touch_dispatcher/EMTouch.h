// One finger on the surface: its slot (identity) and its start, current and previous positions in
// surface pixels with the origin at the top left. The GL view owns one per occupied slot and updates
// it as the finger moves. Main thread only.
#pragma once

#include "EMGeometry.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMTouch : public EMObject
{
public:
    EMTouch() = default;
    ~EMTouch() override = default;

    // The first call also fixes the start point; the previous point then stays (0, 0).
    void setTouchInfo(int32_t id, float x, float y);

    int32_t getID() const { return m_nId; }
    const EMCoord& getLocationInView() const { return m_point; }
    const EMCoord& getPreviousLocationInView() const { return m_prevPoint; }
    const EMCoord& getStartLocationInView() const { return m_startPoint; }
    // The current and previous points in GL coordinates, through the director's projection.
    EMCoord getLocation() const;
    EMCoord getPreviousLocation() const;
    EMCoord getStartLocation() const;

private:
    int32_t m_nId = 0;
    bool m_startPointCaptured = false;
    EMCoord m_startPoint;
    EMCoord m_point;
    EMCoord m_prevPoint;
};

NS_EM_END
