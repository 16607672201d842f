// The drag interface of the scrolling containers: a press, moves and a release of the finger, and
// the intercepting of a descendant's touch steps. Points are touch locations in world coordinates.
#pragma once

#include "EMGeometry.h"
#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace gui {

class Widget;

class UIScrollInterface
{
public:
    virtual ~UIScrollInterface() {}

    virtual void handlePress(const EMCoord& point) = 0;
    virtual void handleMove(const EMCoord& point) = 0;
    virtual void handleRelease(const EMCoord& point) = 0;
    virtual void interceptTouch(int state, Widget* sender, const EMCoord& point) = 0;
};

} // namespace gui
NS_EM_END
