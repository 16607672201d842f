// Decoded pixels against the samples the file stores: a PNG of every colour type and bit depth
// (grey, grey + alpha, palette, palette + tRNS, RGB, RGBA; 1 to 16 bits; with and without gAMA)
// written here with libpng, CMYK and YCCK JPEGs (plain and in the inverted form of files with the
// Adobe marker) written with libjpeg, and the decode budget that refuses a header announcing more
// pixels than any texture holds.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "EMImage.h"

using namespace ember;

namespace {

// One combination to test. The pair of colorType and depth must be one the PNG format allows, or
// png_set_IHDR fails and writePNG returns nothing.
struct PNGCase
{
    const char* name;
    int colorType;
    int depth;
    bool trns; // palette alpha
    bool gama; // a gAMA chunk of 1/2.2, as 8-bit files from image editors carry
};

// Five pixels make the packed depths end a row inside a byte: 5, 10 and 20 bits for single-channel
// depths 1, 2 and 4. The second row then shows whether the decoder starts it on a fresh byte.
const int kW = 5, kH = 2;

// A palette pixel counts as one channel because the file stores its index, not its colour. RGBA
// falls to the default.
int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}

// Sample values spread over the depth's range (palette: indices), one per channel, row major.
std::vector<uint32_t> samplesFor(const PNGCase& c)
{
    // Palette samples stay below 2 at depth 1 and below 4 at the larger depths, so they can index
    // the four-entry tables below even in an 8-bit file.
    const uint32_t max = c.colorType == PNG_COLOR_TYPE_PALETTE ? (1u << std::min(c.depth, 2)) - 1
                                                               : (1u << c.depth) - 1;
    // These include both ends of the range and values whose two bytes differ, which tell rounding
    // from merely keeping the high byte. 65280 (0xFF00) must become 254, while its high byte is
    // 255.
    const uint32_t spread16[] = { 8000, 0, 65535, 12345, 40000, 257, 65280, 32768, 1000, 50000, 20000 };
    std::vector<uint32_t> out;
    const int n = kW * kH * channelsOf(c.colorType);
    for (int i = 0; i < n; ++i) {
        // With depth 2 the formula runs 3, 2, 1, 0 and repeats; with depth 1 it alternates 1 and
        // 0.
        out.push_back(c.depth == 16 ? spread16[i % 11] : uint32_t((i * 7 + 3) % (max + 1)));
    }
    return out;
}

const png_color kPalette[4] = { { 255, 0, 0 }, { 0, 128, 255 }, { 12, 34, 56 }, { 200, 200, 200 } };
// Parallel to kPalette by index. Entry 2 is fully transparent, so its colour must come out as 0,
// 0, 0 once premultiplied.
const png_byte kPaletteAlpha[4] = { 255, 128, 0, 77 };

struct PNGWriteBuffer
{
    std::vector<unsigned char> bytes;
};

// libpng hands over the file in pieces through this callback, and the io pointer is the
// PNGWriteBuffer given to png_set_write_fn. Appending keeps the pieces in file order.
void pngWrite(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<PNGWriteBuffer*>(png_get_io_ptr(png));
    out->bytes.insert(out->bytes.end(), data, data + n);
}

// Deliberately empty, but still passed to libpng: a null flush callback selects its default, which
// treats the io pointer as a FILE.
void pngFlush(png_structp) {}

std::vector<unsigned char> writePNG(const PNGCase& c, const std::vector<uint32_t>& samples)
{
    PNGWriteBuffer out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. The empty result makes the caller's check on
    // the file fail with the case's name.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, kW, kH, c.depth, c.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        // A 1-bit palette holds two entries.
        const int entries = std::min(4, 1 << c.depth);
        png_set_PLTE(png, info, kPalette, entries);
        if (c.trns) {
            // Shares its count with the palette, since tRNS may not have more entries than PLTE.
            png_set_tRNS(png, info, kPaletteAlpha, entries, nullptr);
        }
    }
    if (c.gama) {
        // The fixed-point call takes gamma times 100000, so 1 / 2.2 becomes 45455. expectedFor
        // ignores this flag: the chunk must not change the decoded pixels.
        png_set_gAMA_fixed(png, info, 45455);
    }
    png_write_info(png, info);
    const int channels = channelsOf(c.colorType);
    // Rounds up to whole bytes: 5 grey pixels of 4 bits are 20 bits and take 3 bytes, while 5 RGBA
    // pixels of 16 bits take 40.
    const size_t rowBytes = (size_t(kW) * channels * c.depth + 7) / 8;
    for (int y = 0; y < kH; ++y) {
        std::vector<unsigned char> row(rowBytes, 0);
        for (int i = 0; i < kW * channels; ++i) {
            const uint32_t v = samples[size_t(y * kW * channels + i)];
            if (c.depth == 16) {
                // PNG stores 16-bit samples with the high byte first, and no byte swap is
                // requested from libpng.
                row[size_t(i) * 2] = (unsigned char)(v >> 8);
                row[size_t(i) * 2 + 1] = (unsigned char)v;
            } else if (c.depth == 8) {
                row[size_t(i)] = (unsigned char)v;
            } else {
                // Packed from the high bits down.
                const size_t bit = size_t(i) * c.depth;
                // At depth 2, sample 1 starts at bit 2 and shifts left by 8 - 2 - 2 = 4, landing
                // in bits 5 and 4. The OR relies on the row starting as zeros and on v fitting in
                // the depth.
                row[bit / 8] |= (unsigned char)(v << (8 - c.depth - bit % 8));
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out.bytes;
}

// What the file stores, as premultiplied RGBA8 (alpha images) or RGB8 with 255 (opaque ones).
std::vector<unsigned char> expectedFor(const PNGCase& c, const std::vector<uint32_t>& samples, bool* alpha)
{
    const uint32_t max = (1u << c.depth) - 1;
    // Scales to 0..255 with rounding to nearest: at depth 2, 1 becomes (255 + 1) / 3 = 85. The
    // largest product, 65535 * 255, still fits in 32 bits.
    auto to8 = [&](uint32_t v) { return (unsigned char)((v * 255 + max / 2) / max); };
    const int channels = channelsOf(c.colorType);
    *alpha = c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA || c.colorType == PNG_COLOR_TYPE_RGB_ALPHA || c.trns;
    std::vector<unsigned char> out;
    for (int p = 0; p < kW * kH; ++p) {
        const uint32_t* s = &samples[size_t(p * channels)];
        unsigned char r, g, b, a = 255;
        switch (c.colorType) {
        case PNG_COLOR_TYPE_GRAY: r = g = b = to8(s[0]); break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: r = g = b = to8(s[0]); a = to8(s[1]); break;
        case PNG_COLOR_TYPE_PALETTE:
            r = kPalette[s[0]].red;
            g = kPalette[s[0]].green;
            b = kPalette[s[0]].blue;
            a = c.trns ? kPaletteAlpha[s[0]] : 255;
            break;
        case PNG_COLOR_TYPE_RGB: r = to8(s[0]); g = to8(s[1]); b = to8(s[2]); break;
        default: r = to8(s[0]); g = to8(s[1]); b = to8(s[2]); a = to8(s[3]); break;
        }
        // Colours are first reduced to 8 bits and then multiplied by alpha, with rounding;
        // swapping the steps could move a value by one. Palette entry 1 with alpha 128 turns from
        // 0, 128, 255 into 0, 64, 128. Alpha 255 would leave the colour as it is.
        if (*alpha && a != 255) {
            r = (unsigned char)((r * a + 127) / 255);
            g = (unsigned char)((g * a + 127) / 255);
            b = (unsigned char)((b * a + 127) / 255);
        }
        out.insert(out.end(), { r, g, b, a });
    }
    return out;
}

// Crosses the kinds with their legal depths and with gAMA off and on, giving 19 * 2 = 38 cases.
// The names are string literals, so the copied pointers stay valid after the local table is gone.
std::vector<PNGCase> everyPNGKind()
{
    struct Kind {
        const char* name;
        int colorType;
        std::vector<int> depths;
        bool trns;
    } kinds[] = {
        { "grey", PNG_COLOR_TYPE_GRAY, { 1, 2, 4, 8, 16 }, false },
        { "grey+alpha", PNG_COLOR_TYPE_GRAY_ALPHA, { 8, 16 }, false },
        { "palette", PNG_COLOR_TYPE_PALETTE, { 1, 2, 4, 8 }, false },
        { "palette+tRNS", PNG_COLOR_TYPE_PALETTE, { 1, 2, 4, 8 }, true },
        { "RGB", PNG_COLOR_TYPE_RGB, { 8, 16 }, false },
        { "RGBA", PNG_COLOR_TYPE_RGB_ALPHA, { 8, 16 }, false },
    };
    std::vector<PNGCase> out;
    for (const Kind& k : kinds) {
        for (int depth : k.depths) {
            for (bool gama : { false, true }) {
                out.push_back({ k.name, k.colorType, depth, k.trns, gama });
            }
        }
    }
    return out;
}

struct Decoded
{
    bool ok = false;
    int w = 0, h = 0;
    bool alpha = false, premultiplied = false;
    std::vector<unsigned char> px;
};

// Runs the decoder and copies what the test compares, so the result outlives the image. A decode
// that leaves no data gives an empty px, which the caller detects by ok or by size.
Decoded decode(const std::vector<unsigned char>& bytes)
{
    EMImage* image = new EMImage();
    Decoded d;
    d.ok = image->initWithImageData(bytes.data(), int32_t(bytes.size()), kEMImageFormatPNG, 0, 0, 8);
    d.w = image->getWidth();
    d.h = image->getHeight();
    d.alpha = image->hasAlpha();
    d.premultiplied = image->isPremultipliedAlpha();
    if (image->getData()) {
        d.px.assign(image->getData(), image->getData() + image->getDataLength());
    }
    image->release();
    return d;
}

} // namespace

// The same samples feed both writePNG and expectedFor, so the expected pixels never pass through
// libpng. The decoder must report premultiplied output exactly for the cases with alpha, and every
// channel must match without tolerance.
TEST(EMImageStoredSamples, EveryPNGColourTypeAndDepthDecodesAsStored)
{
    for (const PNGCase& c : everyPNGKind()) {
        const std::string what = std::string(c.name) + " " + std::to_string(c.depth) + (c.gama ? " gAMA" : "");
        const std::vector<uint32_t> samples = samplesFor(c);
        const std::vector<unsigned char> file = writePNG(c, samples);
        ASSERT_FALSE(file.empty()) << what;
        bool alpha = false;
        const std::vector<unsigned char> expected = expectedFor(c, samples, &alpha);
        const Decoded d = decode(file);
        ASSERT_TRUE(d.ok) << what;
        EXPECT_EQ(d.w, kW) << what;
        EXPECT_EQ(d.h, kH) << what;
        EXPECT_EQ(d.premultiplied, alpha) << what;
        // Fatal on purpose: the loop below indexes d.px by the expected length.
        ASSERT_EQ(d.px.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i) {
            // The casts make a failure print numbers instead of characters.
            EXPECT_EQ(int(d.px[i]), int(expected[i])) << what << ", pixel " << i / 4 << " channel " << i % 4;
        }
    }
}

namespace {

// One 16x16 block per colour side by side, CMYK ink amounts (0 = none).
struct Ink
{
    unsigned char c, m, y, k;
    unsigned char r, g, b; // the colour it shows
};

// Each shown channel is (255 - ink) * (255 - k) / 255. For the last entry, red is 55 * 205 / 255 =
// 44, green 155 * 205 / 255 = 124 and blue 255 * 205 / 255 = 205.
const Ink kInks[] = {
    { 0, 0, 0, 0, 255, 255, 255 },     { 0, 255, 255, 0, 255, 0, 0 },   { 255, 0, 255, 0, 0, 255, 0 },
    { 0, 0, 0, 255, 0, 0, 0 },         { 0, 0, 0, 128, 127, 127, 127 }, { 200, 100, 0, 50, 44, 124, 205 },
};
// Matches the 16-pixel coding unit that libjpeg's default YCCK sampling produces, where chroma is
// halved both ways. A smaller block would put two inks into one unit and blend their chroma.
const int kBlock = 16;
const int kInkCount = int(sizeof(kInks) / sizeof(kInks[0]));

// Always feeds libjpeg CMYK rows and lets it convert to the stored colour space. The default error
// manager ends the process on a fatal error, so there is no failure result to check.
std::vector<unsigned char> writeCMYKJPEG(J_COLOR_SPACE stored, bool adobeMarker)
{
    const int w = kBlock * kInkCount, h = kBlock;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, stored);
    // Must follow jpeg_set_colorspace, which turns the marker on for both CMYK and YCCK and would
    // overwrite this choice.
    cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row serves for all 16 scanlines, because the ink depends on x alone.
    std::vector<unsigned char> row(size_t(w) * 4);
    for (int x = 0; x < w; ++x) {
        const Ink& ink = kInks[x / kBlock];
        const unsigned char v[4] = { ink.c, ink.m, ink.y, ink.k };
        for (int ch = 0; ch < 4; ++ch) {
            // Files with the Adobe marker store the inks inverted.
            row[size_t(x) * 4 + ch] = adobeMarker ? (unsigned char)(255 - v[ch]) : v[ch];
        }
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest fills in the final pointer and size when compression finishes, so the copy
    // comes after jpeg_finish_compress. The buffer is malloc memory that jpeg_destroy_compress
    // leaves to the caller.
    std::vector<unsigned char> out(mem, mem + memSize);
    std::free(mem);
    return out;
}

} // namespace

TEST(EMImageStoredSamples, CMYKAndYCCKJPEGsDecodeToTheirColours)
{
    // YCCK appears just with the marker: libjpeg learns of that transform from it and takes four
    // unmarked components for plain CMYK.
    struct Case {
        const char* name;
        J_COLOR_SPACE stored;
        bool adobe;
    } cases[] = {
        { "CMYK", JCS_CMYK, false },
        { "CMYK, Adobe marker", JCS_CMYK, true },
        { "YCCK, Adobe marker", JCS_YCCK, true },
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> file = writeCMYKJPEG(c.stored, c.adobe);
        EMImage* image = new EMImage();
        ASSERT_TRUE(image->initWithImageData(file.data(), int32_t(file.size()), kEMImageFormatJPEG, 0, 0, 8))
            << c.name;
        EXPECT_EQ(image->getWidth(), kBlock * kInkCount) << c.name;
        EXPECT_FALSE(image->isPremultipliedAlpha()) << c.name;
        const unsigned char* px = image->getData();
        // Compression leaves a little noise at the block edges; the centres hold the colour.
        for (int i = 0; i < kInkCount; ++i) {
            // Offsets 4, 8 and 11 keep at least four pixels between a probe and the edges of its
            // 16-pixel block.
            for (int y : { 4, 8, 11 }) {
                for (int x : { i * kBlock + 4, i * kBlock + 8, i * kBlock + 11 }) {
                    const unsigned char* p = px + (size_t(y) * image->getWidth() + x) * 4;
                    // The tolerance of 3 absorbs JPEG quantisation and the rounding of the colour
                    // conversions. Alpha is not stored in the file, so it is compared exactly.
                    EXPECT_NEAR(p[0], kInks[i].r, 3) << c.name << " ink " << i;
                    EXPECT_NEAR(p[1], kInks[i].g, 3) << c.name << " ink " << i;
                    EXPECT_NEAR(p[2], kInks[i].b, 3) << c.name << " ink " << i;
                    EXPECT_EQ(p[3], 255) << c.name << " ink " << i;
                }
            }
        }
        image->release();
    }
}

namespace {

// Writes length, type, body and CRC, with numbers high byte first. The length counts the body
// alone, so an IHDR of 13 bytes starts 0, 0, 0, 13, whereas the CRC covers type and body. type
// must have at least four characters.
void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& body)
{
    const uint32_t n = uint32_t(body.size());
    out.insert(out.end(), { (unsigned char)(n >> 24), (unsigned char)(n >> 16), (unsigned char)(n >> 8),
                            (unsigned char)n });
    std::vector<unsigned char> crcd(type, type + 4);
    crcd.insert(crcd.end(), body.begin(), body.end());
    out.insert(out.end(), crcd.begin(), crcd.end());
    const uLong crc = crc32(0, crcd.data(), uInt(crcd.size()));
    out.insert(out.end(), { (unsigned char)(crc >> 24), (unsigned char)(crc >> 16), (unsigned char)(crc >> 8),
                            (unsigned char)crc });
}

// A PNG header announcing w x h RGBA pixels and a few bytes of image data.
std::vector<unsigned char> headerOnlyPNG(uint32_t w, uint32_t h)
{
    std::vector<unsigned char> out = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    // The dimensions go in high byte first: 8193 is 0x2001 and becomes 0, 0, 32, 1. putChunk adds
    // a matching CRC, so the header is not rejected as damaged before its size is looked at.
    putChunk(out, "IHDR",
             { (unsigned char)(w >> 24), (unsigned char)(w >> 16), (unsigned char)(w >> 8), (unsigned char)w,
               (unsigned char)(h >> 24), (unsigned char)(h >> 16), (unsigned char)(h >> 8), (unsigned char)h, 8, 6, 0,
               0, 0 });
    putChunk(out, "IDAT", { 0x78, 0x9C, 0x03, 0x00 });
    putChunk(out, "IEND", {});
    return out;
}

} // namespace

// The expected budget is a square texture of the maximum side at 4 bytes per pixel, capped at 256
// MiB: 1024 gives 4 MiB, 4096 gives 64 MiB, and 16384 would give 1 GiB but is held to the cap.
// Zero and negative limits get the cap too.
TEST(EMImageStoredSamples, DecodeBudgetRefusesHugeHeadersBeforeAllocating)
{
    struct Budget {
        int32_t maxTexture;
        uint64_t bytes;
    } budgets[] = {
        { 0, 256ull << 20 },         { 1024, 4ull << 20 },          { 4096, 64ull << 20 },
        { 8192, 256ull << 20 },      { 16384, 256ull << 20 },       { -1, 256ull << 20 },
    };
    for (const Budget& b : budgets) {
        EXPECT_EQ(EMImage::decodeBudget(b.maxTexture), b.bytes) << b.maxTexture;
    }

    // The configuration has not asked GL here: the 256 MiB bound holds. 30000 x 30000 would be 3.6 GB.
    const std::vector<unsigned char> huge = headerOnlyPNG(30000, 30000);
    // The checks up to GetCapturedStdout are non-fatal on purpose. An ASSERT returning early would
    // leave stdout captured for the tests that follow.
    testing::internal::CaptureStdout();
    EMImage* image = new EMImage();
    EXPECT_FALSE(image->initWithImageData(huge.data(), int32_t(huge.size()), kEMImageFormatPNG, 0, 0, 8));
    EXPECT_EQ(image->getData(), nullptr);
    image->release();
    // 8193 x 8192 is one row past 256 MiB.
    const std::vector<unsigned char> over = headerOnlyPNG(8193, 8192);
    // 8193 * 8192 * 4 is 268,468,224 bytes, 32,768 above the bound, so this catches a check that
    // is only roughly right.
    image = new EMImage();
    EXPECT_FALSE(image->initWithImageData(over.data(), int32_t(over.size()), kEMImageFormatPNG, 0, 0, 8));
    image->release();
    const std::string log = testing::internal::GetCapturedStdout();
    // The log text proves that the size caused the refusal; a false result alone could also come
    // from the truncated pixel data.
    EXPECT_NE(log.find("refusing image of 30000 x 30000"), std::string::npos) << log;
    EXPECT_NE(log.find("refusing image of 8193 x 8192"), std::string::npos) << log;
}
