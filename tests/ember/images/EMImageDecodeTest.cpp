// Decoding into RGBA8: kinds are sniffed from the bytes, alpha images come out premultiplied,
// opaque ones carry 255 in the fourth byte, and bad or oversized input fails cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EMImage.h"
#include "ImageFixtures.h"

using namespace ember;
using namespace imgtest;

namespace {

// Encodes small pictures in memory, decodes them with EMImage and checks size, flags and bytes.
// decode() copies everything a test needs into a Decoded and releases the image, so most tests
// handle plain values. The tests that pass null data, bad lengths or raw pixels use an EMImage
// directly and release it themselves. The defaults in Decoded describe a failure: no size, no
// flags and no pixels.
struct Decoded
{
    bool ok = false;
    uint16_t w = 0, h = 0;
    bool hasAlpha = false, premultiplied = false;
    std::vector<unsigned char> px;
};

// The format passed on is only the caller's claim about the bytes. Width and height are given as 0
// because encoded pictures carry their own size, unlike raw pixels.
Decoded decode(const std::vector<unsigned char>& bytes, emImageFormat kind)
{
    EMImage* image = new EMImage();
    Decoded d;
    d.ok = image->initWithImageData(bytes.data(), int32_t(bytes.size()), kind, 0, 0, 8);
    d.w = image->getWidth();
    d.h = image->getHeight();
    d.hasAlpha = image->hasAlpha();
    d.premultiplied = image->isPremultipliedAlpha();
    // A failed decode leaves no data, so px stays empty and tests can check for that.
    if (image->getData()) {
        d.px.assign(image->getData(), image->getData() + image->getDataLength());
    }
    // The pixels were copied above, so they remain valid once the image is gone.
    image->release();
    return d;
}

} // namespace

TEST(EMImageDecode, PNGWithAlphaIsPremultipliedAndOpaqueIsNot)
{
    // 4x4: first pixel half-transparent orange, the rest opaque blue.
    std::vector<unsigned char> px = solid(4, 4, 0, 0, 255, 255);
    px[0] = 255; px[1] = 128; px[2] = 0; px[3] = 128;
    Decoded a = decode(encodePNG(px, 4, 4, true), kEMImageFormatPNG);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(4, a.w);
    EXPECT_EQ(4, a.h);
    EXPECT_TRUE(a.hasAlpha);
    EXPECT_TRUE(a.premultiplied);
    EXPECT_EQ(128, a.px[0]);
    // Premultiplied green is 128 * 128 / 255, about 64, and red is 255 * 128 / 255 = 128.
    EXPECT_EQ(64, a.px[1]);
    EXPECT_EQ(0, a.px[2]);
    EXPECT_EQ(128, a.px[3]);
    // Byte 6 is the blue of the second pixel, whose full alpha leaves it at 255.
    EXPECT_EQ(255, a.px[6]);

    // The same pixels are encoded without their alpha, so the orange keeps its green of 128
    // instead of 64.
    Decoded o = decode(encodePNG(px, 4, 4, false), kEMImageFormatPNG);
    ASSERT_TRUE(o.ok);
    // True for an opaque picture as well, because the decoded pixels have a fourth byte.
    EXPECT_TRUE(o.hasAlpha);
    EXPECT_FALSE(o.premultiplied);
    EXPECT_EQ(255, o.px[0]);
    EXPECT_EQ(128, o.px[1]);
    for (size_t i = 3; i < o.px.size(); i += 4) {
        ASSERT_EQ(255, o.px[i]);
    }
}

TEST(EMImageDecode, KindIsSniffedNotTrusted)
{
    std::vector<unsigned char> rgb(4 * 4 * 3, 200);
    std::vector<unsigned char> jpeg = encodeJPEG(rgb, 4, 4);
    std::vector<unsigned char> png = encodePNG(solid(4, 4, 10, 20, 30, 255), 4, 4, false);
    std::vector<unsigned char> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    // Valid JPEG and PNG bytes decode under a wrong or unknown kind, while TIFF bytes are refused
    // under both kinds tried, so the name given never decides. The sources are opaque, which is
    // why none of the results is premultiplied.
    struct Case
    {
        const char* what;
        const std::vector<unsigned char>* bytes;
        emImageFormat kind;
        bool ok;
    } cases[] = {
        {"jpeg as jpeg", &jpeg, kEMImageFormatJPEG, true},
        {"jpeg named png", &jpeg, kEMImageFormatPNG, true},
        {"png named jpeg", &png, kEMImageFormatJPEG, true},
        {"png embedded (kind 5)", &png, kEMImageFormatUnknown, true},
        {"jpeg embedded (kind 5)", &jpeg, kEMImageFormatUnknown, true},
        {"tiff embedded (kind 5)", &tiff, kEMImageFormatUnknown, false},
        {"tiff named png", &tiff, kEMImageFormatPNG, false},
    };
    for (const Case& c : cases) {
        Decoded d = decode(*c.bytes, c.kind);
        EXPECT_EQ(c.ok, d.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(4, d.w) << c.what;
            EXPECT_TRUE(d.hasAlpha) << c.what;
            EXPECT_FALSE(d.premultiplied) << c.what;
            EXPECT_EQ(255, d.px[3]) << c.what;
        } else {
            // A refused picture must leave neither pixels nor a width behind.
            EXPECT_TRUE(d.px.empty()) << c.what;
            EXPECT_EQ(0, d.w) << c.what;
        }
    }
    Decoded j = decode(jpeg, kEMImageFormatJPEG);
    // JPEG is lossy, so the flat 200 may come back slightly off.
    EXPECT_NEAR(200, j.px[0], 2);
}

TEST(EMImageDecode, WebPIsNotPremultiplied)
{
    // The sides differ, so a swapped width and height would show.
    std::vector<unsigned char> px = solid(3, 2, 255, 0, 0, 128);
    Decoded d = decode(encodeWebP(px, 3, 2), kEMImageFormatWEBP);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(3, d.w);
    EXPECT_EQ(2, d.h);
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_FALSE(d.premultiplied);
    // Red stays at 255 beside an alpha of 128. Premultiplying would have brought it down to 128.
    EXPECT_EQ(255, d.px[0]);
    EXPECT_EQ(128, d.px[3]);
    // WebP bytes are not a platform image.
    EXPECT_FALSE(decode(encodeWebP(px, 3, 2), kEMImageFormatPNG).ok);
}

TEST(EMImageDecode, BadInputFailsAndKeepsNoData)
{
    std::vector<unsigned char> png = encodePNG(solid(8, 8, 1, 2, 3, 4), 8, 8, true);
    // The cut file still starts like a good PNG, so the failure has to come from the missing
    // second half. The next one keeps only the 8-byte signature, which is enough to recognise the
    // kind but holds no picture.
    std::vector<unsigned char> cut(png.begin(), png.begin() + long(png.size() / 2));
    std::vector<unsigned char> header(png.begin(), png.begin() + 8);
    std::vector<unsigned char> jpeg = encodeJPEG(std::vector<unsigned char>(8 * 8 * 3, 9), 8, 8);
    std::vector<unsigned char> jpegHead(jpeg.begin(), jpeg.begin() + 20);
    std::vector<unsigned char> webpCut;
    {
        std::vector<unsigned char> w = encodeWebP(solid(8, 8, 1, 2, 3, 4), 8, 8);
        webpCut.assign(w.begin(), w.begin() + 16);
    }
    EXPECT_FALSE(decode(cut, kEMImageFormatPNG).ok);
    EXPECT_FALSE(decode(header, kEMImageFormatPNG).ok);
    EXPECT_FALSE(decode(jpegHead, kEMImageFormatJPEG).ok);
    EXPECT_FALSE(decode(webpCut, kEMImageFormatWEBP).ok);

    // One object takes all three bad calls, a null pointer with a positive length and then real
    // bytes with a length of zero and of -1, and must still hold nothing at the end.
    EMImage* image = new EMImage();
    EXPECT_FALSE(image->initWithImageData(nullptr, 10, kEMImageFormatPNG, 0, 0, 8));
    EXPECT_FALSE(image->initWithImageData(png.data(), 0, kEMImageFormatPNG, 0, 0, 8));
    EXPECT_FALSE(image->initWithImageData(png.data(), -1, kEMImageFormatPNG, 0, 0, 8));
    EXPECT_EQ(nullptr, image->getData());
    image->release();
}

TEST(EMImageDecode, SidesAbove65535AreRefusedBeforeAllocating)
{
    // Sides are kept in 16 bits, so 65536 would wrap to 0. The next picture, 65535 wide, is the
    // largest that fits and must decode.
    std::vector<unsigned char> wide = encodePNG(std::vector<unsigned char>(65536 * 4, 0), 65536, 1, true);
    EXPECT_FALSE(decode(wide, kEMImageFormatPNG).ok);
    std::vector<unsigned char> ok = encodePNG(std::vector<unsigned char>(65535 * 4, 0), 65535, 1, true);
    Decoded d = decode(ok, kEMImageFormatPNG);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(65535, d.w);
}

TEST(EMImageDecode, RawPixelsAreCopied)
{
    std::vector<unsigned char> px = solid(2, 2, 255, 255, 255, 255);
    EMImage* image = new EMImage();
    // Raw pixels carry no size of their own, so a zero width is refused here and a zero height on
    // the next line.
    EXPECT_FALSE(image->initWithImageData(px.data(), 16, kEMImageFormatRawData, 0, 2, 8));
    EXPECT_FALSE(image->initWithRawData(px.data(), 2, 0, 8));
    // The 16 bytes are 2 * 2 pixels of 4 bytes. The same object accepts them after two refusals.
    ASSERT_TRUE(image->initWithImageData(px.data(), 16, kEMImageFormatRawData, 2, 2, 8));
    // Changing the source after the call shows that the image holds its own copy, since its first
    // byte is still 255.
    px[0] = 0;
    EXPECT_EQ(255, image->getData()[0]);
    EXPECT_EQ(2, image->getWidth());
    EXPECT_EQ(8, image->getBitsPerComponent());
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    image->release();
}
