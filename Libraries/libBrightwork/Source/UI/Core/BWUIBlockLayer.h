// The input block layer of the UI root layer: while its touch is on it claims every touch, so
// nothing under it reacts while a screen opens. Main thread only.
#pragma once

#include "EMLayerColor.h"

namespace ember {
namespace brightwork {

class BWUIBlockLayer : public EMLayerColor
{
public:
    static BWUIBlockLayer* create();
    bool emTouchBegan(EMTouch*, EMEvent*) override { return true; }
};

} // namespace brightwork
} // namespace ember
