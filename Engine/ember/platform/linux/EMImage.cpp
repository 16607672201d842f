// Linux decoders behind EMImage: libpng and libjpeg-turbo stand in for the platform image decoder
// (chosen by sniffing the bytes, never by the caller's kind or the file suffix), libwebp for WebP.
// Every decoder checks the announced size before it allocates the pixel buffer.
#include "EMImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#include "EMCommon.h"
#include "EMConfiguration.h"

NS_EM_BEGIN

namespace {

bool isPNG(const unsigned char* d, uint32_t n)
{
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return n >= 8 && std::memcmp(d, sig, 8) == 0;
}

bool isJPEG(const unsigned char* d, uint32_t n)
{
    return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

// A header alone announces the size: both the sides and the bytes they need are checked before the
// pixel buffer is allocated, so a few bytes cannot ask for gigabytes.
bool sizeAcceptable(uint32_t width, uint32_t height)
{
    uint32_t limit = EMImage::maxDecodableSide();
    if (width == 0 || height == 0 || width > limit || height > limit) {
        EMLog("EMImage: refusing image of %u x %u (limit %u)", width, height, limit);
        return false;
    }
    const uint64_t bytes = uint64_t(width) * height * 4;
    const uint64_t budget = EMImage::decodeBudget(EMConfiguration::sharedConfiguration()->getMaxTextureSize());
    if (bytes > budget) {
        EMLog("EMImage: refusing image of %u x %u (%llu bytes, decode budget %llu)", width, height,
              (unsigned long long)bytes, (unsigned long long)budget);
        return false;
    }
    return true;
}

struct JPEGError
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo)
{
    JPEGError* err = reinterpret_cast<JPEGError*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

} // namespace

EMImage::EMImage() {}

EMImage::~EMImage()
{
    std::free(m_data);
}

uint32_t EMImage::maxDecodableSide()
{
    uint32_t limit = 65535;
    // Read the gathered value only: the configuration is created on the main thread before any
    // loader worker starts, and asking GL here would need a context on this thread.
    int32_t maxTexture = EMConfiguration::sharedConfiguration()->getMaxTextureSize();
    if (maxTexture > 0 && uint32_t(maxTexture) < limit) {
        limit = uint32_t(maxTexture);
    }
    return limit;
}

uint64_t EMImage::decodeBudget(int32_t maxTextureSize)
{
    const uint64_t cap = uint64_t(256) << 20;
    if (maxTextureSize <= 0) {
        return cap;
    }
    const uint64_t bytes = uint64_t(maxTextureSize) * uint64_t(maxTextureSize) * 4;
    return bytes < cap ? bytes : cap;
}

void EMImage::adopt(unsigned char* pixels, uint32_t width, uint32_t height, bool hasAlpha, bool premultiplied)
{
    std::free(m_data);
    m_data = pixels;
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    m_bitsPerComponent = 8;
    m_hasAlpha = hasAlpha;
    m_premultiplied = premultiplied;
}

bool EMImage::initWithImageData(const void* data, int32_t length, emImageFormat format, int32_t width,
                                int32_t height, int32_t bitsPerComponent)
{
    if (!data || length <= 0) {
        return false;
    }
    if (format == kEMImageFormatWEBP) {
        return initWithWebpData(data, length);
    }
    if (format == kEMImageFormatRawData) {
        return initWithRawData(data, width, height, bitsPerComponent);
    }
    return initWithPlatformData(static_cast<const unsigned char*>(data), uint32_t(length));
}

bool EMImage::initWithRawData(const void* pixels, int32_t width, int32_t height, int32_t bitsPerComponent)
{
    if (!pixels || width <= 0 || height <= 0 || !sizeAcceptable(uint32_t(width), uint32_t(height))) {
        return false;
    }
    size_t bytes = size_t(width) * size_t(height) * 4;
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(bytes));
    if (!copy) {
        return false;
    }
    std::memcpy(copy, pixels, bytes);
    std::free(m_data);
    m_data = copy;
    m_bitsPerComponent = bitsPerComponent;
    m_height = uint16_t(height);
    m_width = uint16_t(width);
    m_hasAlpha = true;
    m_premultiplied = false;
    return true;
}

bool EMImage::initWithPlatformData(const unsigned char* data, uint32_t length)
{
    if (isPNG(data, length)) {
        return initWithPNGData(data, length);
    }
    if (isJPEG(data, length)) {
        return initWithJPEGData(data, length);
    }
    EMLog("EMImage: unsupported image data (%u bytes)", length);
    return false;
}

bool EMImage::initWithPNGData(const unsigned char* data, uint32_t length)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length)) {
        EMLog("EMImage: PNG header unreadable: %s", image.message);
        return false;
    }
    // A transparency chunk counts as alpha, as the platform decoder reports it.
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    if (!sizeAcceptable(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // Without gAMA, sRGB or iCCP the simplified reader takes 16-bit samples for linear light and
    // brightens them on the way to 8 bits; they are shown as stored, like 8-bit samples.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    size_t stride = size_t(image.width) * 4;
    unsigned char* pixels = static_cast<unsigned char*>(std::malloc(stride * image.height));
    if (!pixels) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, pixels, png_int_32(stride), nullptr)) {
        EMLog("EMImage: PNG data undecodable: %s", image.message);
        std::free(pixels);
        png_image_free(&image);
        return false;
    }
    if (alpha) {
        // The platform decoder draws alpha images into a premultiplied context.
        size_t count = size_t(image.width) * image.height;
        for (size_t i = 0; i < count; ++i) {
            unsigned char* p = pixels + i * 4;
            unsigned a = p[3];
            if (a != 255) {
                p[0] = (unsigned char)((p[0] * a + 127) / 255);
                p[1] = (unsigned char)((p[1] * a + 127) / 255);
                p[2] = (unsigned char)((p[2] * a + 127) / 255);
            }
        }
    }
    adopt(pixels, image.width, image.height, true, alpha);
    return true;
}

bool EMImage::initWithJPEGData(const unsigned char* data, uint32_t length)
{
    jpeg_decompress_struct cinfo;
    JPEGError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    // volatile: survives the longjmp back from the library's error exit.
    unsigned char* volatile pixels = nullptr;
    if (setjmp(err.jump)) {
        char msg[JMSG_LENGTH_MAX];
        err.mgr.format_message(reinterpret_cast<j_common_ptr>(&cinfo), msg);
        EMLog("EMImage: JPEG data undecodable: %s", msg);
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, length);
    jpeg_read_header(&cinfo, TRUE);
    if (!sizeAcceptable(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The library gives four-channel files (CMYK, or YCCK turned back into CMYK) as CMYK only; they are
    // converted to RGB here, four bytes a pixel in place.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Files with the Adobe marker store CMYK inverted (0 = full ink), as its writers do.
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    // Opaque: the fourth byte is 255 and the image is not premultiplied.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    uint32_t width = cinfo.output_width;
    uint32_t height = cinfo.output_height;
    size_t stride = size_t(width) * 4;
    pixels = static_cast<unsigned char*>(std::malloc(stride * height));
    if (!pixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    if (cmyk) {
        const size_t count = size_t(width) * height;
        for (size_t i = 0; i < count; ++i) {
            unsigned char* p = pixels + i * 4;
            // Remaining light of each ink: 255 - ink, or the stored value itself when inverted.
            const unsigned k = inverted ? p[3] : 255u - p[3];
            for (int c = 0; c < 3; ++c) {
                const unsigned light = inverted ? p[c] : 255u - p[c];
                p[c] = (unsigned char)((light * k + 127) / 255);
            }
            p[3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    adopt(pixels, width, height, true, false);
    return true;
}

bool EMImage::initWithWebpData(const void* data, int32_t length)
{
    if (!data || length <= 0) {
        return false;
    }
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (WebPGetFeatures(bytes, size_t(length), &config.input) != VP8_STATUS_OK) {
        EMLog("EMImage: WebP header unreadable");
        return false;
    }
    if (config.input.width <= 0 || config.input.height <= 0) {
        return false;
    }
    uint32_t width = uint32_t(config.input.width);
    uint32_t height = uint32_t(config.input.height);
    if (!sizeAcceptable(width, height)) {
        return false;
    }
    size_t stride = size_t(width) * 4;
    size_t size = stride * height;
    unsigned char* pixels = static_cast<unsigned char*>(std::malloc(size));
    if (!pixels) {
        return false;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = int(stride);
    config.output.u.RGBA.size = size;
    if (WebPDecode(bytes, size_t(length), &config) != VP8_STATUS_OK) {
        EMLog("EMImage: WebP data undecodable");
        WebPFreeDecBuffer(&config.output);
        std::free(pixels);
        return false;
    }
    WebPFreeDecBuffer(&config.output);
    adopt(pixels, width, height, true, false);
    return true;
}

NS_EM_END
