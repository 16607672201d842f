// The engine's decoded bitmap: 8-bit RGBA pixels in memory, rows top first, from which a texture is
// made. Decoders (PNG, JPEG, WebP, raw pixels) may run on the texture loader thread: an image is
// filled once by one initialiser and only read afterwards. Text rendering is main-thread work but
// is serialised internally, so any thread may call it.
#pragma once

#include <cstdint>

#include "EMGeometry.h"
#include "EMObject.h"

NS_EM_BEGIN

// The kind of bytes given to initWithImageData. Everything but WebP and raw pixels goes to the
// platform decoder, which looks at the bytes themselves.
typedef int32_t emImageFormat;
enum : int32_t
{
    kEMImageFormatJPEG = 0,
    kEMImageFormatPNG = 1,
    kEMImageFormatWEBP = 3,
    kEMImageFormatRawData = 4,
    kEMImageFormatUnknown = 5,
};

// Text alignment code: high four bits vertical (1 top, 2 bottom, 3 centre), low four bits
// horizontal (1 left, 2 right, 3 centre).
typedef uint8_t emImageTextAlign;
enum : uint8_t
{
    kEMAlignTopLeft = 0x11,
    kEMAlignTopRight = 0x12,
    kEMAlignTop = 0x13,
    kEMAlignBottomLeft = 0x21,
    kEMAlignBottomRight = 0x22,
    kEMAlignBottom = 0x23,
    kEMAlignLeft = 0x31,
    kEMAlignRight = 0x32,
    kEMAlignCenter = 0x33,
};

class EMImage : public EMObject
{
public:
    EMImage();
    ~EMImage() override;

    virtual uint16_t getWidth() const { return m_width; }
    virtual uint16_t getHeight() const { return m_height; }
    virtual int32_t getBitsPerComponent() const { return m_bitsPerComponent; }

    unsigned char* getData() const { return m_data; }
    // Bytes in the pixel buffer: width * height * 4.
    uint32_t getDataLength() const { return uint32_t(m_width) * m_height * 4; }
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultipliedAlpha() const { return m_premultiplied; }

    bool initWithImageData(const void* data, int32_t length, emImageFormat format = kEMImageFormatPNG,
                           int32_t width = 0, int32_t height = 0, int32_t bitsPerComponent = 8);
    bool initWithRawData(const void* pixels, int32_t width, int32_t height, int32_t bitsPerComponent);
    bool initWithWebpData(const void* data, int32_t length);
    // width/height 0 = fit the text; colours 0..1; offsets, blur and stroke size in pixels.
    bool initWithString(const char* text, int32_t width, int32_t height, emImageTextAlign align,
                        const char* fontName, int32_t fontSize,
                        float fillR = 1.0f, float fillG = 1.0f, float fillB = 1.0f,
                        bool shadowEnabled = false, float shadowOffsetX = 0.0f, float shadowOffsetY = 0.0f,
                        float shadowOpacity = 0.0f, float shadowBlur = 0.0f,
                        bool strokeEnabled = false, float strokeR = 1.0f, float strokeG = 1.0f,
                        float strokeB = 1.0f, float strokeSize = 0.0f);

    // Largest side any decoder accepts: the 16-bit size fields, and the GL maximum texture size
    // once the configuration knows it.
    static uint32_t maxDecodableSide();
    // Bytes of RGBA pixels one decode may allocate for a maximum texture size (0 while it is not
    // known): that size squared in pixels, never more than 256 MiB.
    static uint64_t decodeBudget(int32_t maxTextureSize);

private:
    bool initWithPlatformData(const unsigned char* data, uint32_t length);
    bool initWithPNGData(const unsigned char* data, uint32_t length);
    bool initWithJPEGData(const unsigned char* data, uint32_t length);
    // Takes ownership of pixels (allocated with malloc).
    void adopt(unsigned char* pixels, uint32_t width, uint32_t height, bool hasAlpha, bool premultiplied);

    uint16_t m_width = 0;
    uint16_t m_height = 0;
    int32_t m_bitsPerComponent = 0;
    unsigned char* m_data = nullptr;
    bool m_hasAlpha = false;
    bool m_premultiplied = false;
};

// Size the text needs in pixels with the named font: the widest line by the sum of the line
// heights, each line word-wrapped to the constraint (0 = no limit). Zero when no font is usable.
EMExtent emMeasureMultilineText(const char* text, const char* fontName, int32_t fontSize, float constraintWidth,
                                float constraintHeight);

NS_EM_END
