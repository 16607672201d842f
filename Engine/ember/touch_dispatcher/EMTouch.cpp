/*
 * Stores a touch's positions as the view reports them and converts to GL coordinates on each read,
 * returning the raw point when no director exists.
 */
#include "EMTouch.h"

#include "EMDirector.h"

NS_EM_BEGIN

namespace {

EMCoord toGL(const EMCoord& p)
{
    EMDirector* director = EMDirector::existingDirector();
    return director ? director->convertToGL(p) : p;
}

} // namespace

void EMTouch::setTouchInfo(int32_t id, float x, float y)
{
    m_nId = id;
    // Must precede the write to m_point, or both points would be equal.
    m_prevPoint = m_point;
    m_point = EMCoord(x, y);
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

EMCoord EMTouch::getLocation() const
{
    return toGL(m_point);
}

EMCoord EMTouch::getPreviousLocation() const
{
    return toGL(m_prevPoint);
}

EMCoord EMTouch::getStartLocation() const
{
    return toGL(m_startPoint);
}

NS_EM_END
