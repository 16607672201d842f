// An off-screen render target: a frame buffer whose colour attachment is a texture, shown by a sprite
// child. Between begin and end everything drawn goes into the texture; newImage reads it back.
// Main thread only.
#pragma once

#include "EMGL.h"
#include "EMNode.h"
#include "EMTexture2D.h"
#include "EMTextureAtlasTypes.h"

NS_EM_BEGIN

class EMImage;
class EMSprite;

class EMRenderTexture : public EMNode
{
public:
    EMRenderTexture() {}
    ~EMRenderTexture() override;

    static EMRenderTexture* create(int width, int height, EMPixelFormat pixelFormat);
    // width and height in points; depthStencilFormat 0 for none.
    bool initWithWidthAndHeight(int width, int height, EMPixelFormat pixelFormat, GLuint depthStencilFormat);

    virtual EMSprite* getSprite() { return m_sprite; }
    virtual void setSprite(EMSprite* sprite);

    void begin();
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil, GLbitfield flags);
    void end();
    void clear(float r, float g, float b, float a);

    // Owned by the caller; null without a texture. With flip the top row comes first.
    EMImage* newImage(bool flip = true);

    void visit() override;
    void draw() override;

private:
    EMSprite* m_sprite = nullptr;
    GLuint m_FBO = 0;
    GLuint m_depthRenderBuffer = 0;
    GLint m_oldFBO = 0;
    EMTexture2D* m_texture = nullptr;
    EMTexture2D* m_textureCopy = nullptr;
    EMPixelFormat m_pixelFormat = kEMPixelFormat_RGBA8888;
    GLbitfield m_clearFlags = 0;
    emRgbaF m_clearColor = { 0, 0, 0, 0 };
    float m_clearDepth = 0.0f;
    int m_clearStencil = 0;
    bool m_autoDraw = false;
};

NS_EM_END
