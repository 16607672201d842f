// The vertex and quad layouts shared by atlases, sprites, batch nodes and particles, and the texture
// protocol of everything that draws one texture. Plain values; any thread.
#pragma once

#include "EMGL.h"
#include "emColorTypes.h"

NS_EM_BEGIN

class EMTexture2D;

struct emUV2F {
    float u;
    float v;
};

struct emVertex3F {
    float x;
    float y;
    float z;
};

// Laid out exactly so for the GPU (stride 24).
struct emVertexPCT {
    emVertex3F vertices;
    emRgba8 colors;
    emUV2F texCoords;
};

struct emVertexPCT_Quad {
    emVertexPCT tl;
    emVertexPCT bl;
    emVertexPCT tr;
    emVertexPCT br;
};

static_assert(sizeof(emVertexPCT) == 24, "vertex layout is read by the GPU");
static_assert(sizeof(emVertexPCT_Quad) == 96, "quad layout is read by the GPU");

struct emVertex2F {
    float x;
    float y;
};

// The 20-byte vertex of the draw node and the progress timer.
struct emVertex2PCT {
    emVertex2F vertices;
    emRgba8 colors;
    emUV2F texCoords;
};

static_assert(sizeof(emVertex2PCT) == 20, "vertex layout is read by the GPU");

class EMTextureProtocol
{
public:
    virtual ~EMTextureProtocol() {}
    virtual void setBlendFunc(const emBlendPair& blendFunc) = 0;
    virtual const emBlendPair& getBlendFunc() = 0;
    virtual EMTexture2D* getTexture() = 0;
    virtual void setTexture(EMTexture2D* texture) = 0;
};

NS_EM_END
