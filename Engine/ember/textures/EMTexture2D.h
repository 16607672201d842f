// One OpenGL ES 2.0 texture: uploads pixels (raw, from a decoded EMImage, or adopted from a PVR
// parser) and records what drawing needs (pixel and content size, covered fraction, premultiplied
// alpha, shader program). Every file texture also carries the resource name it was made under.
// Main thread only (GL objects of the main context).
#pragma once

#include <cstdint>
#include <string>

#include "EMGL.h"
#include "EMGeometry.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMGLProgram;
class EMImage;
struct _emFontDefinition;

typedef enum {
    kEMPixelFormat_RGBA8888 = 0,
    kEMPixelFormat_RGB888 = 1,
    kEMPixelFormat_RGB565 = 2,
    kEMPixelFormat_A8 = 3,
    kEMPixelFormat_I8 = 4,
    kEMPixelFormat_AI88 = 5,
    kEMPixelFormat_RGBA4444 = 6,
    kEMPixelFormat_RGB5A1 = 7,
    kEMPixelFormat_PVRTC4 = 8,
    kEMPixelFormat_PVRTC2 = 9,
    kEMPixelFormat_Default = kEMPixelFormat_RGBA8888,
} EMPixelFormat;

// Bits per pixel of a format (0 for a value outside the table).
unsigned int emBitsPerPixelForFormat(EMPixelFormat format);

// The smallest power of two not below x; 0 for 0 and for anything above 2^31.
uint32_t emNextPOT(uint32_t x);

// The resource name that identifies a file texture in the cache and in asynchronous callbacks.
class EMTextureProtocolEx
{
public:
    virtual ~EMTextureProtocolEx() {}
    // A null name is ignored.
    void setResourceName(const char* name)
    {
        if (name) {
            m_resourceName = name;
        }
    }
    // Never null; empty when unset.
    const char* getResourceName() const { return m_resourceName.c_str(); }

private:
    std::string m_resourceName;
};

class EMTexture2D : public EMObject, public EMTextureProtocolEx
{
public:
    EMTexture2D();
    ~EMTexture2D() override;

    virtual EMPixelFormat getPixelFormat() { return m_pixelFormat; }
    virtual unsigned int getPixelsWide() { return m_pixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_pixelsHigh; }
    virtual GLuint getName() { return m_name; }
    virtual float getMaxS() { return m_maxS; }
    virtual void setMaxS(float maxS) { m_maxS = maxS; }
    virtual float getMaxT() { return m_maxT; }
    virtual void setMaxT(float maxT) { m_maxT = maxT; }
    // In points: the content size divided by the director's content scale factor.
    virtual EMExtent getContentSize();
    virtual EMGLProgram* getShaderProgram() { return m_shaderProgram; }
    virtual void setShaderProgram(EMGLProgram* program);

    const EMExtent& getContentSizeInPixels() const { return m_contentSize; }
    bool hasPremultipliedAlpha() const { return m_hasPremultipliedAlpha; }
    bool hasMipmaps() const { return m_hasMipmaps; }
    // True for a picture made from an image without alpha or with every alpha at 255: drawn at
    // full opacity it hides whatever was drawn under it.
    bool isOpaque() const { return m_opaque; }

    // Always true: uploads level 0 for formats 0 to 7.
    bool initWithData(const void* data, EMPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const EMExtent& contentSize);
    // False for a null image or one larger than the GL maximum texture size.
    bool initWithImage(EMImage* image);
    // Renders the text into an image first; false for a vertical alignment outside the three.
    bool initWithString(const char* text, const _emFontDefinition& definition);
    void setAliasTexParameters();
    // For the bound texture: a picture drawn 1:1 on whole pixels samples the nearest texel (the
    // same colours as linear filtering there, at less of the rasteriser's work); any other draw
    // samples linearly again. Nothing for an aliased or mipmapped texture; GL is told only of a change.
    void setExactDraw(bool exact);

    // Takes over a GL texture made elsewhere (the PVR road); the texture deletes it when destroyed.
    void adoptGLTexture(GLuint name, EMPixelFormat format, unsigned int wide, unsigned int high,
                        bool premultiplied, bool mipmaps);

    static void setDefaultAlphaPixelFormat(EMPixelFormat format);
    static EMPixelFormat getDefaultAlphaPixelFormat();
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

    // The single-pass conversion of RGBA8888 pixels into `format`; null when the bytes upload as
    // they are. The caller frees the result with free().
    static unsigned char* convertRGBA8888(const unsigned char* rgba, unsigned int pixelCount, EMPixelFormat format);

private:
    EMPixelFormat m_pixelFormat = kEMPixelFormat_Default;
    unsigned int m_pixelsWide = 0;
    unsigned int m_pixelsHigh = 0;
    GLuint m_name = 0;
    float m_maxS = 0.0f;
    float m_maxT = 0.0f;
    EMExtent m_contentSize;
    bool m_hasPremultipliedAlpha = false;
    bool m_hasMipmaps = false;
    bool m_aliased = false;
    bool m_nearestForExactDraw = false;
    bool m_opaque = false;
    EMGLProgram* m_shaderProgram = nullptr;
};

NS_EM_END
