// Frame counts and indexes from outside numbers. Exports carry any int or float: a sum of
// durations past the int range, or a conversion of a huge, infinite or NaN float, saturates at
// the range's end (NaN gives 0) where the plain operation would be undefined.
#pragma once

#include "EMPlatformMacros.h"

#include <climits>
#include <cmath>

NS_EM_BEGIN
namespace extension {

class EMFrameMath
{
public:
    static int toFrames(double value)
    {
        if (std::isnan(value))
            return 0;
        if (value >= static_cast<double>(INT_MAX))
            return INT_MAX;
        if (value <= static_cast<double>(INT_MIN))
            return INT_MIN;
        return static_cast<int>(value);
    }

    static int add(int a, int b) { return clamp(static_cast<long long>(a) + b); }
    static int subtract(int a, int b) { return clamp(static_cast<long long>(a) - b); }

private:
    static int clamp(long long value)
    {
        return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    }
};

} // namespace extension
NS_EM_END
