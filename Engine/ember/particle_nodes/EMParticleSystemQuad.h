// The particle emitter that draws: one textured quad per particle slot, drawn with one indexed call
// per frame from its own vertex array object; also the entry point from particle files. Main thread only.
#pragma once

#include "EMParticleSystem.h"

NS_EM_BEGIN

class EMParticleSystemQuad : public EMParticleSystem
{
public:
    EMParticleSystemQuad() {}
    ~EMParticleSystemQuad() override;

    static EMParticleSystemQuad* create(const char* plistFile);
    bool initWithFile(const char* plistFile);

    bool initWithTotalParticles(unsigned int numberOfParticles) override;
    void setTotalParticles(unsigned int total) override;
    void setTexture(EMTexture2D* texture) override;
    void setTextureWithRect(EMTexture2D* texture, const EMBounds& rect);
    void initTexCoordsWithRect(const EMBounds& rect);
    void updateQuadWithParticle(emParticle* particle, const EMCoord& newPosition) override;
    void postStep() override;
    void draw() override;

    const emVertexPCT_Quad* getQuads() const { return m_quads; }
    const GLushort* getIndices() const { return m_indices; }

private:
    void initIndices();
    void setupVBOandVAO();

    emVertexPCT_Quad* m_quads = nullptr;
    GLushort* m_indices = nullptr;
    GLuint m_VAOname = 0;
    GLuint m_buffersVBO[2] = { 0, 0 };
};

NS_EM_END
