/*
 * Makes test images in memory and hands them to the engine by two routes: raw RGBA pixels go
 * straight into a texture, while a PNG is encoded here with zlib and then decoded again by the
 * resource manager before it is cached under its name. Sprite frames take a third path, a
 * hand-built dictionary in the shape of a sheet with a single frame, which the shared frame cache
 * parses.
 */
#include "EMTestTextures.h"

#include <zlib.h>

#include "EMDictionary.h"
#include "EMResourceManager.h"
#include "EMSpriteFrameCache.h"
#include "EMString.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

namespace ember {
namespace test {

EMTexture2D* EMTestSolidTexture(int width, int height, unsigned char r, unsigned char g, unsigned char b,
                                unsigned char a)
{
    std::vector<unsigned char> px;
    for (int i = 0; i < width * height; ++i) {
        px.insert(px.end(), { r, g, b, a });
    }
    return EMTestRawTexture(px, width, height);
}

EMTexture2D* EMTestRawTexture(const std::vector<unsigned char>& rgba, int width, int height)
{
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(rgba.data(), kEMPixelFormat_RGBA8888, unsigned(width), unsigned(height),
                    EMExtent(float(width), float(height)));
    // The caller holds no reference of its own, so a texture that must outlive the next drain of
    // the pool has to be retained.
    t->autorelease();
    return t;
}

void EMTestAddSpriteFrame(const std::string& name, EMTexture2D* texture, int x, int y, int width, int height)
{
    // Geometry travels as text: x 2, y 3, width 10, height 20 becomes "{{2,3},{10,20}}".
    const std::string rect = "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(width) +
                             "," + std::to_string(height) + "}}";
    EMDictionary* f = EMDictionary::create();
    f->setObject(EMString::create(rect), "frame");
    // A zero offset with a source size equal to the frame size describes a frame with nothing
    // trimmed off.
    f->setObject(EMString::create("{0,0}"), "offset");
    f->setObject(EMString::create("{" + std::to_string(width) + "," + std::to_string(height) + "}"), "sourceSize");
    EMDictionary* frames = EMDictionary::create();
    frames->setObject(f, name);
    EMDictionary* meta = EMDictionary::create();
    meta->setObject(EMString::create("1"), "format");
    EMDictionary* sheet = EMDictionary::create();
    sheet->setObject(frames, "frames");
    sheet->setObject(meta, "metadata");
    EMSpriteFrameCache::sharedSpriteFrameCache()->addFramesFromDictionary(sheet, texture);
}

static void putBE32(std::vector<unsigned char>& out, uint32_t v)
{
    // PNG stores integers with the high byte first, so 13 is written as 00 00 00 0D.
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<unsigned char>(v >> s));
    }
}

static void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    putBE32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so these two are joined before it
    // is taken.
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBE32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

std::vector<unsigned char> EMTestEncodePng(int width, int height, const std::vector<uint32_t>& rgba)
{
    std::vector<unsigned char> raw;
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with its filter number, 0 for none; a 2 x 2 image therefore gives 2
        // * (1 + 8) = 18 raw bytes.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rgba[size_t(y * width + x)];
            raw.insert(raw.end(), { static_cast<unsigned char>(c >> 24), static_cast<unsigned char>(c >> 16),
                                    static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c) });
        }
    }
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> z(zlen);
    if (compress(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
        return {};
    }
    // compress replaced the capacity in zlen with the size it used; the unused tail must not get
    // into IDAT.
    z.resize(zlen);
    std::vector<unsigned char> png = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    std::vector<unsigned char> ihdr;
    putBE32(ihdr, static_cast<uint32_t>(width));
    putBE32(ihdr, static_cast<uint32_t>(height));
    // Bit depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
    // interlacing.
    ihdr.insert(ihdr.end(), { 8, 6, 0, 0, 0 });
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    return png;
}

bool EMTestAddPng(const char* name, int width, int height, const std::vector<uint32_t>& rgba)
{
    std::vector<unsigned char> png = EMTestEncodePng(width, height, rgba);
    if (png.empty()) {
        return false;
    }
    EMTexture2D* t =
        EMResourceManager::sharedResourceManager()->createTextureFromData(name, png.data(), unsigned(png.size()));
    if (!t) {
        return false;
    }
    t->setResourceName(name);
    EMTextureCache::sharedTextureCache()->addTextureForName(t, name);
    return true;
}

} // namespace test
} // namespace ember
