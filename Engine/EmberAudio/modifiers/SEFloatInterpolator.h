// A curve from a start to an end value over progress t in [0, 1]: linear, smooth step or
// exponential. Keeps no time; callers advance t. Main thread only.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

enum SEInterpolationType
{
    kSEInterpolationLinear = 0,
    kSEInterpolationEaseInOut = 1,
    kSEInterpolationExponential = 2,
};

class SEFloatInterpolator : public EMObject
{
public:
    static SEFloatInterpolator* create(int32_t type, float startVal, float endVal);
    bool init(int32_t type, float startVal, float endVal);

    // t not below 1 (not-a-number too) gives the end; t below 0 is not clamped; an unknown type
    // gives 0.
    float interpolate(float t) const;

    float start() const { return start_; }
    void setStart(float value) { start_ = value; }
    float end() const { return end_; }
    void setEnd(float value) { end_ = value; }
    int32_t interpolationType() const { return interpolationType_; }
    void setInterpolationType(int32_t type) { interpolationType_ = type; }

private:
    float start_ = 0.0f;
    float end_ = 0.0f;
    int32_t interpolationType_ = kSEInterpolationLinear;
};

NS_EM_END
