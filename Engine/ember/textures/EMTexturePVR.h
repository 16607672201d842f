// Parser of PVR texture files (legacy version 2 and version 3) held in memory, and maker of their GL
// texture with every mipmap level. Parsing touches no GL and may run on the texture loader thread;
// createGLTexture is main-thread work. The levels point into the parsed bytes, which the caller
// keeps alive until the upload.
#pragma once

#include <cstdint>

#include "EMGL.h"
#include "EMObject.h"
#include "EMTexture2D.h"

NS_EM_BEGIN

// Levels kept from one file; further levels are ignored.
static const unsigned int kEMPVRMipmapMax = 16;

struct emPVRMipmap
{
    const unsigned char* address = nullptr;
    unsigned int len = 0;
};

// One row of the PVR format table.
struct emPVRTexturePixelFormatInfo
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t bpp;
    bool compressed;
    bool alpha;
    EMPixelFormat emPixelFormat;
};

class EMTexturePVR : public EMObject
{
public:
    EMTexturePVR();
    ~EMTexturePVR() override;

    // Resets the levels and parses as version 2, then as version 3; GL is not touched.
    bool initWithData(const unsigned char* data, unsigned int length);
    bool unpackPVRv2Data(const unsigned char* data, unsigned int length);
    bool unpackPVRv3Data(const unsigned char* data, unsigned int length);
    // Uploads every recorded level; false without levels, on a GL error, or for a compressed
    // format the driver lacks.
    bool createGLTexture();

    GLuint getName() const { return m_name; }
    unsigned int getWidth() const { return m_width; }
    unsigned int getHeight() const { return m_height; }
    unsigned int getNumberOfMipmaps() const { return m_numberOfMipmaps; }
    const emPVRMipmap& getMipmap(unsigned int i) const { return m_mipmaps[i]; }
    bool isRetainName() const { return m_retainName; }
    void setRetainName(bool retainName) { m_retainName = retainName; }
    EMPixelFormat getFormat() const { return m_format; }
    const emPVRTexturePixelFormatInfo* getPixelFormatInfo() const { return m_pixelFormatInfo; }

private:
    // Records levels from `offset` up to `end` (both within the buffer); false when not even the
    // first level fits.
    bool walkLevels(const unsigned char* data, unsigned int offset, unsigned int end, unsigned int maxLevels,
                    unsigned int blockKind);

    emPVRMipmap m_mipmaps[kEMPVRMipmapMax];
    unsigned int m_numberOfMipmaps = 0;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    GLuint m_name = 0;
    bool m_retainName = false;
    EMPixelFormat m_format = kEMPixelFormat_Default;
    const emPVRTexturePixelFormatInfo* m_pixelFormatInfo = nullptr;
};

NS_EM_END
