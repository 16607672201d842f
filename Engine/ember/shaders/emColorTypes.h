// Colour and blend records shared by everything that draws: four-byte colours of nodes and vertices,
// float colours for GL attributes, and the blend factor pair of a node. Plain values, any thread.
#pragma once

#include "EMGL.h"
#include "EMRGBAProtocol.h"

NS_EM_BEGIN

// Four channels, 255 = full.
struct emRgba8 {
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
};

inline emRgba8 emc4(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    return emRgba8{ r, g, b, a };
}

inline bool operator==(const emRgba8& x, const emRgba8& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// Four float channels in 0..1, the layout GL colour attributes take.
struct emRgbaF {
    GLfloat r;
    GLfloat g;
    GLfloat b;
    GLfloat a;
};

// Source and destination factors of glBlendFunc.
struct emBlendPair {
    GLenum src;
    GLenum dst;
};

// The interface of nodes whose blend pair can be set.
class EMBlendProtocol
{
public:
    virtual ~EMBlendProtocol() {}
    virtual void setBlendFunc(emBlendPair blendFunc) = 0;
    virtual emBlendPair getBlendFunc() = 0;
};

NS_EM_END
