/*
 * Turns the bytes of a PVR container, version 2 or 3, into a GL texture in two steps. initWithData
 * tries the two header parsers in turn; the one that accepts picks a row of the shared format
 * table and lets walkLevels record where each mipmap level lies. createGLTexture then uploads
 * those levels. The records point into the caller's buffer, so that buffer must stay alive and
 * unchanged until the upload is done.
 */
#include "EMTexturePVR.h"

#include <cstdlib>
#include <cstring>

#include "EMConfiguration.h"
#include "EMGLStateCache.h"

NS_EM_BEGIN

namespace {

enum { kBlockWhole = 0, kBlockPVRTC4 = 1, kBlockPVRTC2 = 2 };

// The version tables below refer to these rows by index, so a row inserted in the middle shifts
// their meaning. The PVRTC rows carry 0xFFFFFFFF for format and type because the compressed upload
// passes neither.
const emPVRTexturePixelFormatInfo kPVRTableFormats[] = {
    {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true, kEMPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kEMPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kEMPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kEMPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kEMPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kEMPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kEMPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kEMPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kEMPixelFormat_AI88},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 2, true, false, kEMPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 2, true, true, kEMPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, false, kEMPixelFormat_PVRTC4},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, true, kEMPixelFormat_PVRTC4},
};
// Both version tables must keep their nine uncompressed rows in front: without PVRTC support the
// search covers just that many rows.
const unsigned int kUncompressedRows = 9;
const emPVRTexturePixelFormatInfo* const kBGRA8888 = &kPVRTableFormats[0];

struct V2Row
{
    uint32_t type;
    const emPVRTexturePixelFormatInfo* info;
};

// Searched in this order; the two PVRTC rows last, so a driver without PVRTC stops before them.
const V2Row kV2Table[] = {
    {0x1A, &kPVRTableFormats[0]}, {0x12, &kPVRTableFormats[1]}, {0x10, &kPVRTableFormats[2]},
    {0x11, &kPVRTableFormats[3]}, {0x13, &kPVRTableFormats[4]}, {0x15, &kPVRTableFormats[5]},
    {0x1B, &kPVRTableFormats[6]}, {0x16, &kPVRTableFormats[7]}, {0x17, &kPVRTableFormats[8]},
    {0x18, &kPVRTableFormats[10]}, {0x19, &kPVRTableFormats[12]},
};

// Packs a version 3 pixel format as readU64 delivers it: channel letters in the low four bytes,
// bit counts in the high four. "rgba" with 8, 8, 8, 8 gives 0x0808080861626772. The array
// reference of length 5 makes the compiler insist on four letters plus the terminator, hence the
// padding with \0.
constexpr uint64_t v3Code(const char (&letters)[5], uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return uint64_t(uint8_t(letters[0])) | uint64_t(uint8_t(letters[1])) << 8 | uint64_t(uint8_t(letters[2])) << 16 |
           uint64_t(uint8_t(letters[3])) << 24 | uint64_t(b0) << 32 | uint64_t(b1) << 40 | uint64_t(b2) << 48 |
           uint64_t(b3) << 56;
}

struct V3Row
{
    uint64_t code;
    const emPVRTexturePixelFormatInfo* info;
};

// The last four codes have a zero high half: they are plain PVRTC numbers, not channel letters
// with bit counts.
const V3Row kV3Table[] = {
    {v3Code("bgra", 8, 8, 8, 8), &kPVRTableFormats[0]},
    {v3Code("rgba", 8, 8, 8, 8), &kPVRTableFormats[1]},
    {v3Code("rgba", 4, 4, 4, 4), &kPVRTableFormats[2]},
    {v3Code("rgba", 5, 5, 5, 1), &kPVRTableFormats[3]},
    {v3Code("rgb\0", 5, 6, 5, 0), &kPVRTableFormats[4]},
    {v3Code("rgb\0", 8, 8, 8, 0), &kPVRTableFormats[5]},
    {v3Code("a\0\0\0", 8, 0, 0, 0), &kPVRTableFormats[6]},
    {v3Code("l\0\0\0", 8, 0, 0, 0), &kPVRTableFormats[7]},
    {v3Code("la\0\0", 8, 8, 0, 0), &kPVRTableFormats[8]},
    {0, &kPVRTableFormats[9]},
    {1, &kPVRTableFormats[10]},
    {2, &kPVRTableFormats[11]},
    {3, &kPVRTableFormats[12]},
};

// Assembles the value byte by byte, lowest first, so it depends neither on the host's byte order
// nor on the alignment of p.
uint32_t readU32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readU64(const unsigned char* p)
{
    return uint64_t(readU32(p)) | uint64_t(readU32(p + 4)) << 32;
}

bool isPOT(uint32_t x) { return emNextPOT(x) == x; }

const unsigned int kHeaderLength = 52;
// No texture side goes beyond the 16-bit sizes of the engine's images; this also keeps the level
// arithmetic far from overflow.
const uint32_t kMaxSide = 65535;

} // namespace

EMTexturePVR::EMTexturePVR() {}

EMTexturePVR::~EMTexturePVR()
{
    // With m_retainName set the GL name outlives this object, and deleting it is up to whoever
    // uses it.
    if (m_name && !m_retainName) {
        emGLDeleteTexture(m_name);
    }
}

bool EMTexturePVR::initWithData(const unsigned char* data, unsigned int length)
{
    // Reset first, so that after a refused input createGLTexture finds no levels instead of
    // uploading those of an earlier buffer.
    m_numberOfMipmaps = 0;
    if (!data || length == 0) {
        return false;
    }
    return unpackPVRv2Data(data, length) || unpackPVRv3Data(data, length);
}

// Records consecutive levels from offset up to end, halving the sides each time. The caller sets
// m_width, m_height and m_pixelFormatInfo beforehand and keeps offset and end within the buffer.
// Levels found before the data runs out are kept; the result is false when not even the first one
// fits.
bool EMTexturePVR::walkLevels(const unsigned char* data, unsigned int offset, unsigned int end,
                              unsigned int maxLevels, unsigned int blockKind)
{
    uint32_t width = m_width;
    uint32_t height = m_height;
    uint32_t bpp = m_pixelFormatInfo->bpp;
    m_numberOfMipmaps = 0;
    while (offset < end && m_numberOfMipmaps < maxLevels && m_numberOfMipmaps < kEMPVRMipmapMax) {
        // 64-bit, because a 65535 x 65535 level at 32 bits per pixel takes about 17 billion bytes,
        // more than 32 bits can hold.
        uint64_t blockSize = 1, widthBlocks = width, heightBlocks = height;
        if (blockKind == kBlockPVRTC4) {
            // A PVRTC block takes 8 bytes in both kinds: 4 x 4 pixels at 4 bits here, 8 x 4 pixels
            // at 2 bits below.
            blockSize = 16;
            widthBlocks = width / 4;
            heightBlocks = height / 4;
        } else if (blockKind == kBlockPVRTC2) {
            blockSize = 32;
            widthBlocks = width / 8;
            heightBlocks = height / 4;
        }
        // PVRTC data has at least 2 x 2 blocks: a 4 x 4 level at 4 bits works out to 1 x 1 block
        // but occupies 2 * 2 * 8 = 32 bytes.
        if (widthBlocks < 2) widthBlocks = 2;
        if (heightBlocks < 2) heightBlocks = 2;
        uint64_t size = widthBlocks * heightBlocks * ((blockSize * bpp) / 8);
        uint64_t remaining = end - offset;
        if (size > remaining) {
            // The minimum of two applies to uncompressed levels as well, so a 1 x 1 RGBA8888 level
            // counts as 16 bytes although GL reads 4. Clamping lets such a level pass the check
            // below when only 4 bytes are left.
            size = remaining;
        }
        // GL reads a whole level whatever length is recorded: a level cut short by the end of the
        // data ends the walk instead of letting the upload read past the buffer.
        uint64_t needed = m_pixelFormatInfo->compressed ? widthBlocks * heightBlocks * ((blockSize * bpp) / 8)
                                                        : uint64_t(width) * height * bpp / 8;
        if (size < needed) {
            break;
        }
        // Points into the caller's data; no pixels are copied.
        m_mipmaps[m_numberOfMipmaps].address = data + offset;
        m_mipmaps[m_numberOfMipmaps].len = unsigned(size);
        ++m_numberOfMipmaps;
        offset += unsigned(size);
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return m_numberOfMipmaps > 0;
}

bool EMTexturePVR::unpackPVRv2Data(const unsigned char* data, unsigned int length)
{
    if (!data || length < kHeaderLength) {
        return false;
    }
    if (std::memcmp(data + 44, "PVR!", 4) != 0) {
        return false;
    }
    EMConfiguration* configuration = EMConfiguration::sharedConfiguration();
    uint32_t height = readU32(data + 4);
    uint32_t width = readU32(data + 8);
    uint32_t flags = readU32(data + 16);
    uint32_t dataLength = readU32(data + 20);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    if (!configuration->supportsNPOT() && (!isPOT(width) || !isPOT(height))) {
        return false;
    }
    uint32_t type = flags & 0xFF;
    unsigned int rows = configuration->supportsPVRTC() ? sizeof(kV2Table) / sizeof(kV2Table[0]) : kUncompressedRows;
    const emPVRTexturePixelFormatInfo* info = nullptr;
    for (unsigned int i = 0; i < rows; ++i) {
        if (kV2Table[i].type == type) {
            info = kV2Table[i].info;
            break;
        }
    }
    if (!info) {
        return false;
    }
    unsigned int blockKind = kBlockWhole;
    // The block kind must agree with the chosen row's bpp, as walkLevels multiplies the two: 0x19
    // selects a 4-bit row, 0x18 a 2-bit one.
    if (type == 0x19) {
        blockKind = kBlockPVRTC4;
    } else if (type == 0x18) {
        blockKind = kBlockPVRTC2;
    } else if (type == 0x1A && !configuration->supportsBGRA8888()) {
        return false;
    }
    // Stored only once the header has been accepted, and before walkLevels, which reads these
    // members.
    m_width = width;
    m_height = height;
    m_pixelFormatInfo = info;
    m_format = info->emPixelFormat;
    // The header's data length is trusted only as far as the buffer reaches.
    uint64_t end = uint64_t(kHeaderLength) + dataLength;
    // After this cap the end fits in 32 bits again, so the cast below loses nothing.
    if (end > length) {
        end = length;
    }
    // The header's level count is not consulted; the walk stops at the end of the data or at the
    // size of the level array.
    return walkLevels(data, kHeaderLength, unsigned(end), kEMPVRMipmapMax, blockKind);
}

bool EMTexturePVR::unpackPVRv3Data(const unsigned char* data, unsigned int length)
{
    if (!data || length < kHeaderLength) {
        return false;
    }
    // In file order these are the bytes 'P', 'V', 'R' and 3; a file written in the opposite byte
    // order does not match and is refused.
    if (readU32(data) != 0x03525650) {
        return false;
    }
    EMConfiguration* configuration = EMConfiguration::sharedConfiguration();
    uint64_t pixelFormat = readU64(data + 8);
    uint32_t height = readU32(data + 24);
    uint32_t width = readU32(data + 28);
    uint32_t mipmapCount = readU32(data + 44);
    uint32_t metadataLength = readU32(data + 48);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || mipmapCount == 0) {
        return false;
    }
    unsigned int rows = configuration->supportsPVRTC() ? sizeof(kV3Table) / sizeof(kV3Table[0]) : kUncompressedRows;
    const emPVRTexturePixelFormatInfo* info = nullptr;
    unsigned int blockKind = kBlockWhole;
    for (unsigned int i = 0; i < rows; ++i) {
        if (kV3Table[i].code == pixelFormat) {
            info = kV3Table[i].info;
            // Codes 0 and 1 are the 2-bit rows, without and with alpha; 2 and 3 are the 4-bit
            // pair.
            if (pixelFormat == 0 || pixelFormat == 1) {
                blockKind = kBlockPVRTC2;
            } else if (pixelFormat == 2 || pixelFormat == 3) {
                blockKind = kBlockPVRTC4;
            }
            break;
        }
    }
    if (!info) {
        return false;
    }
    if (info == kBGRA8888 && !configuration->supportsBGRA8888()) {
        return false;
    }
    // Summed in 64 bits: a metadata length of 0xFFFFFFFF would wrap to offset 51 in 32 bits,
    // whereas here it fails the check below.
    uint64_t offset = uint64_t(kHeaderLength) + metadataLength;
    if (offset >= length) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixelFormatInfo = info;
    m_format = info->emPixelFormat;
    return walkLevels(data, unsigned(offset), length, mipmapCount, blockKind);
}

// Needs a successful initWithData whose buffer still exists. When a level fails, the new name
// stays in m_name, and the next call or the destructor deals with it.
bool EMTexturePVR::createGLTexture()
{
    // A parser without levels has nothing to show; answering true here would leave the caller
    // with a texture that has no GL name.
    if (m_numberOfMipmaps == 0 || !m_pixelFormatInfo) {
        return false;
    }
    if (m_name) {
        emGLDeleteTexture(m_name);
        m_name = 0;
    }
    // Rows are packed without padding. Under GL's default alignment of 4, a row of three RGB888
    // pixels would be read as 12 bytes instead of 9. The setting stays in force after this call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_name);
    // Through the state cache, so the cache never believes another texture is still bound.
    emGLBindTexture2D(m_name);
    // A lone level needs a filter without mipmaps, since GL treats a texture whose filter expects
    // missing levels as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_numberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const emPVRTexturePixelFormatInfo* info = m_pixelFormatInfo;
    bool pvrtc = EMConfiguration::sharedConfiguration()->supportsPVRTC();
    uint32_t width = m_width;
    uint32_t height = m_height;
    for (unsigned int i = 0; i < m_numberOfMipmaps; ++i) {
        if (info->compressed && !pvrtc) {
            return false;
        }
        const emPVRMipmap& level = m_mipmaps[i];
        if (info->compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, GLint(i), info->internalFormat, GLsizei(width), GLsizei(height), 0,
                                   GLsizei(level.len), level.address);
        } else {
            glTexImage2D(GL_TEXTURE_2D, GLint(i), GLint(info->internalFormat), GLsizei(width), GLsizei(height), 0,
                         info->format, info->type, level.address);
        }
        if (glGetError() != GL_NO_ERROR) {
            return false;
        }
        // Must halve exactly as walkLevels does, or the sizes no longer match the recorded data:
        // 64 x 16 goes 32 x 8, 16 x 4, 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return true;
}

NS_EM_END
