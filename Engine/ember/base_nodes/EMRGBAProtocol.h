// Colour and opacity of anything that has them: own values that callers set, and displayed values
// that it draws with (own × parent's displayed when cascading). Main thread only.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// Three channels, 255 = full intensity.
struct emRgb8 {
    unsigned char r;
    unsigned char g;
    unsigned char b;
};

static const emRgb8 emWHITE = {255, 255, 255};

inline bool operator==(const emRgb8& a, const emRgb8& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
inline bool operator!=(const emRgb8& a, const emRgb8& b)
{
    return !(a == b);
}

class EMRGBAProtocol
{
public:
    virtual ~EMRGBAProtocol() {}

    virtual void setColor(const emRgb8& color) = 0;
    virtual const emRgb8& getColor() = 0;
    virtual const emRgb8& getDisplayedColor() = 0;
    virtual unsigned char getDisplayedOpacity() = 0;
    virtual unsigned char getOpacity() = 0;
    virtual void setOpacity(unsigned char opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const emRgb8& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(unsigned char parentOpacity) = 0;
};

NS_EM_END
