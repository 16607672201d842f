/*
 * Turns pixels into a GL texture and keeps the facts drawing needs beside it. Text is rendered
 * into an EMImage, an image is converted to the chosen pixel format, and both end in initWithData,
 * which creates the GL texture and resets the recorded state. For that reason initWithImage sets
 * the alpha facts only after that call. adoptGLTexture skips the upload and records a texture made
 * elsewhere. The filter flags mirror what was last sent to GL, so setExactDraw can leave out
 * needless calls.
 */
#include "EMTexture2D.h"

#include <cstdlib>
#include <cstring>

#include "EMConfiguration.h"
#include "EMDirector.h"
#include "EMFontDefinition.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMImage.h"
#include "EMShaderCache.h"

NS_EM_BEGIN

namespace {

// Process-wide texture settings; main thread only.
EMPixelFormat g_defaultAlphaPixelFormat = kEMPixelFormat_Default;
bool g_PVRHaveAlphaPremultiplied = false;

struct UploadFormat
{
    GLenum format;
    GLenum type;
};

// Indexed by the EMPixelFormat value, so the rows must stay in the order of the enum, 0 to 7; the
// PVRTC formats have no row.
const UploadFormat kUploadFormats[8] = {
    {GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
};

} // namespace

unsigned int emBitsPerPixelForFormat(EMPixelFormat format)
{
    switch (format) {
    case kEMPixelFormat_RGBA8888: return 32;
    case kEMPixelFormat_RGB888: return 24;
    case kEMPixelFormat_RGB565: return 16;
    case kEMPixelFormat_A8: return 8;
    case kEMPixelFormat_I8: return 8;
    case kEMPixelFormat_AI88: return 16;
    case kEMPixelFormat_RGBA4444: return 16;
    case kEMPixelFormat_RGB5A1: return 16;
    case kEMPixelFormat_PVRTC4: return 4;
    case kEMPixelFormat_PVRTC2: return 2;
    }
    return 0;
}

// Copies the highest set bit of x - 1 into all lower bits, then adds one: 100 gives 99, filled to
// 127, so 128. Subtracting first keeps an exact power as it is: 64 gives 63, then 64. For 0 the
// subtraction wraps to all ones and the final addition wraps back to 0.
uint32_t emNextPOT(uint32_t x)
{
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

EMTexture2D::EMTexture2D() {}

EMTexture2D::~EMTexture2D()
{
    EM_SAFE_RELEASE(m_shaderProgram);
    if (m_name) {
        emGLDeleteTexture(m_name);
    }
}

// The stored size is in pixels: 200 pixels at a scale factor of 2 are 100 points.
EMExtent EMTexture2D::getContentSize()
{
    float scale = EMDirector::sharedDirector()->getContentScaleFactor();
    return EMExtent(m_contentSize.width / scale, m_contentSize.height / scale);
}

void EMTexture2D::setShaderProgram(EMGLProgram* program)
{
    // Retained before the old one is released, so setting the same program again cannot destroy it
    // in between.
    EM_SAFE_RETAIN(program);
    EM_SAFE_RELEASE(m_shaderProgram);
    m_shaderProgram = program;
}

bool EMTexture2D::initWithData(const void* data, EMPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const EMExtent& contentSize)
{
    // The rows are packed without padding, so GL must be told an alignment that divides the row
    // length. Five RGB888 pixels make 15 bytes and need 1; with GL's default of 4 it would expect
    // each row to start 16 bytes after the last. Six RGB565 pixels make 12 bytes and take 4.
    unsigned int bytesPerRow = pixelsWide * emBitsPerPixelForFormat(pixelFormat) / 8;
    if (bytesPerRow % 8 == 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    } else if (bytesPerRow % 4 == 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    } else if (bytesPerRow % 2 == 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }

    // The object may be initialised again; its former GL texture is deleted first, or its name
    // would be lost.
    if (m_name) {
        emGLDeleteTexture(m_name);
        m_name = 0;
    }
    glGenTextures(1, &m_name);
    emGLBindTexture2D(m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // These flags must match the linear filters just set, because setExactDraw compares against
    // them before calling GL.
    m_aliased = false;
    m_nearestForExactDraw = false;
    m_opaque = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    if (pixelFormat >= kEMPixelFormat_RGBA8888 && pixelFormat <= kEMPixelFormat_RGB5A1) {
        const UploadFormat& f = kUploadFormats[pixelFormat];
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.format), GLsizei(pixelsWide), GLsizei(pixelsHigh), 0, f.format,
                     f.type, data);
    }

    m_contentSize = contentSize;
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_pixelFormat = pixelFormat;
    // The share of the texture the content covers: 100 content pixels in a texture 128 wide give
    // 0.78125. A zero size gives 0 instead of a division by zero.
    m_maxS = pixelsWide ? contentSize.width / float(pixelsWide) : 0.0f;
    m_maxT = pixelsHigh ? contentSize.height / float(pixelsHigh) : 0.0f;
    // Raw data counts as not premultiplied; initWithImage overwrites this after the call.
    m_hasPremultipliedAlpha = false;
    m_hasMipmaps = false;
    setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTexture));
    return true;
}

unsigned char* EMTexture2D::convertRGBA8888(const unsigned char* in, unsigned int count, EMPixelFormat format)
{
    unsigned char* out = nullptr;
    switch (format) {
    case kEMPixelFormat_RGB565: {
        out = static_cast<unsigned char*>(std::malloc(size_t(count) * 2));
        uint16_t* o = reinterpret_cast<uint16_t*>(out);
        for (unsigned int i = 0; out && i < count; ++i, in += 4) {
            // Keeps the top 5, 6 and 5 bits: (255, 128, 0) becomes 31, 32, 0, packed as 0xFC00.
            o[i] = uint16_t(((in[0] >> 3) << 11) | ((in[1] >> 2) << 5) | (in[2] >> 3));
        }
        break;
    }
    case kEMPixelFormat_RGBA4444: {
        out = static_cast<unsigned char*>(std::malloc(size_t(count) * 2));
        uint16_t* o = reinterpret_cast<uint16_t*>(out);
        for (unsigned int i = 0; out && i < count; ++i, in += 4) {
            // Keeps the top four bits of each channel: (255, 128, 64, 32) becomes 0xF842.
            o[i] = uint16_t(((in[0] >> 4) << 12) | ((in[1] >> 4) << 8) | ((in[2] >> 4) << 4) | (in[3] >> 4));
        }
        break;
    }
    case kEMPixelFormat_RGB5A1: {
        out = static_cast<unsigned char*>(std::malloc(size_t(count) * 2));
        uint16_t* o = reinterpret_cast<uint16_t*>(out);
        for (unsigned int i = 0; out && i < count; ++i, in += 4) {
            // Alpha shrinks to its top bit, so 128 and above is opaque and 127 and below is
            // transparent.
            o[i] = uint16_t(((in[0] >> 3) << 11) | ((in[1] >> 3) << 6) | ((in[2] >> 3) << 1) | (in[3] >> 7));
        }
        break;
    }
    case kEMPixelFormat_A8: {
        out = static_cast<unsigned char*>(std::malloc(count));
        for (unsigned int i = 0; out && i < count; ++i, in += 4) {
            out[i] = in[3];
        }
        break;
    }
    case kEMPixelFormat_RGB888: {
        out = static_cast<unsigned char*>(std::malloc(size_t(count) * 3));
        for (unsigned int i = 0; out && i < count; ++i, in += 4) {
            out[i * 3] = in[0];
            out[i * 3 + 1] = in[1];
            out[i * 3 + 2] = in[2];
        }
        break;
    }
    // RGBA8888 ends here with null: the source bytes already have the layout to upload.
    default:
        break;
    }
    return out;
}

bool EMTexture2D::initWithImage(EMImage* image)
{
    if (!image || !image->getData()) {
        return false;
    }
    unsigned int width = image->getWidth();
    unsigned int height = image->getHeight();
    int maxTextureSize = EMConfiguration::sharedConfiguration()->getMaxTextureSize();
    if (int(width) > maxTextureSize || int(height) > maxTextureSize) {
        return false;
    }

    EMPixelFormat format;
    if (image->hasAlpha()) {
        // Only pictures with alpha follow the process-wide default, so changing it affects later
        // loads of those and no texture that exists already.
        format = g_defaultAlphaPixelFormat;
    } else {
        format = image->getBitsPerComponent() >= 8 ? kEMPixelFormat_RGB888 : kEMPixelFormat_RGB565;
    }
    // Decoded images always hold four bytes a pixel, so every conversion reads RGBA8888.
    unsigned char* converted = convertRGBA8888(image->getData(), width * height, format);
    const void* pixels = converted ? converted : image->getData();
    initWithData(pixels, format, width, height, EMExtent(float(width), float(height)));
    // glTexImage2D has read the pixels by the time it returns, so the copy can go; free accepts
    // the null of an unconverted image.
    std::free(converted);
    m_hasPremultipliedAlpha = image->isPremultipliedAlpha();
    m_opaque = true;
    // Scans the source pixels, not the converted ones, and stops at the first alpha below 255: an
    // alpha of 250 makes the picture not opaque even where RGBA4444 would store it as the full 15.
    if (image->hasAlpha()) {
        const unsigned char* rgba = image->getData();
        const size_t count = size_t(width) * height;
        for (size_t i = 0; i < count && m_opaque; ++i) {
            m_opaque = rgba[4 * i + 3] == 255;
        }
    }
    return true;
}

bool EMTexture2D::initWithString(const char* text, const _emFontDefinition& definition)
{
    // The vertical choice fills the high hex digit and the horizontal one the low digit, then both
    // are joined: top and centre give 0x13, bottom and right give 0x22. A horizontal value outside
    // the three counts as left.
    unsigned int vertical;
    switch (definition.m_vertAlignment) {
    case kEMVerticalTextAlignmentTop: vertical = 0x10; break;
    case kEMVerticalTextAlignmentCenter: vertical = 0x30; break;
    case kEMVerticalTextAlignmentBottom: vertical = 0x20; break;
    default: return false;
    }
    unsigned int horizontal = 0x1;
    if (definition.m_alignment == kEMTextAlignmentCenter) {
        horizontal = 0x3;
    } else if (definition.m_alignment == kEMTextAlignmentRight) {
        horizontal = 0x2;
    }
    emImageTextAlign align = emImageTextAlign(vertical | horizontal);

    // With the shadow or stroke disabled, zeros are passed in place of its fields, whatever the
    // definition holds.
    bool shadow = definition.m_shadowEnabled;
    bool stroke = definition.m_strokeEnabled;
    EMImage* image = new EMImage();
    bool ok = image->initWithString(
        text, int32_t(definition.m_dimensions.width), int32_t(definition.m_dimensions.height), align,
        definition.m_fontName.c_str(), definition.m_fontSize, definition.m_fontFillColor.r / 255.0f,
        definition.m_fontFillColor.g / 255.0f, definition.m_fontFillColor.b / 255.0f, shadow,
        shadow ? definition.m_shadowOffset.width : 0.0f, shadow ? definition.m_shadowOffset.height : 0.0f,
        shadow ? definition.m_shadowOpacity : 0.0f, shadow ? definition.m_shadowBlur : 0.0f, stroke,
        stroke ? definition.m_strokeColor.r / 255.0f : 0.0f, stroke ? definition.m_strokeColor.g / 255.0f : 0.0f,
        stroke ? definition.m_strokeColor.b / 255.0f : 0.0f, stroke ? definition.m_strokeSize : 0.0f);
    if (ok) {
        ok = initWithImage(image);
    }
    image->release();
    return ok;
}

void EMTexture2D::setExactDraw(bool exact)
{
    // Unlike setAliasTexParameters, this binds nothing, so the texture must be bound already or
    // the filters land on another one.
    if (m_aliased || m_hasMipmaps || exact == m_nearestForExactDraw) {
        return;
    }
    m_nearestForExactDraw = exact;
    const GLint filter = exact ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void EMTexture2D::setAliasTexParameters()
{
    // From here on setExactDraw leaves the filters alone, until new data or an adopted texture
    // clears the flag.
    m_aliased = true;
    emGLBindTexture2D(m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void EMTexture2D::adoptGLTexture(GLuint name, EMPixelFormat format, unsigned int wide, unsigned int high,
                                 bool premultiplied, bool mipmaps)
{
    // Adopting the name already held must not delete it; any other former texture is deleted here.
    if (m_name && m_name != name) {
        emGLDeleteTexture(m_name);
    }
    m_name = name;
    m_maxS = 1.0f;
    m_maxT = 1.0f;
    m_pixelsWide = wide;
    m_pixelsHigh = high;
    m_contentSize = EMExtent(float(wide), float(high));
    m_hasPremultipliedAlpha = premultiplied;
    m_pixelFormat = format;
    m_hasMipmaps = mipmaps;
    // No filter is sent to GL here: the adopted texture keeps those its maker set, and only the
    // flags start afresh.
    m_aliased = false;
    m_nearestForExactDraw = false;
}

void EMTexture2D::setDefaultAlphaPixelFormat(EMPixelFormat format) { g_defaultAlphaPixelFormat = format; }
EMPixelFormat EMTexture2D::getDefaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }
void EMTexture2D::setPVRImagesHavePremultipliedAlpha(bool have) { g_PVRHaveAlphaPremultiplied = have; }
bool EMTexture2D::getPVRImagesHavePremultipliedAlpha() { return g_PVRHaveAlphaPremultiplied; }

NS_EM_END
