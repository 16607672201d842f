// The platform's default font as the factory finds it (fontconfig, outline only), the fallback font
// for a style whose font file cannot be opened, and pictures in mark-up: their size, offset and scale,
// one atlas per texture, and their pixels on the headless surface.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BWRichFontFactory.h"
#include "RichSceneFixture.h"
#include "BWRichLabel.h"
#include "BWRichLayout.h"
#include "BWUISystem.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceManager.h"
#include "EMScene.h"
#include "EMSystemFontLinux.h"
#include "EMTestGL.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

using namespace ember;
using namespace ember::brightwork;
using ember::test::EMTestGL;

namespace {

// Checks fonts and pictures in rich labels, from the layout's measurements down to drawn pixels.
// The helpers build small one-colored PNG images in memory and register them under the names that
// the mark-up uses. A test first sets up the font locator and textures it needs, then makes a
// label, reads the metrics of its drawables, and in the picture test draws a frame and samples the
// surface, which is this many pixels on a side. That order matters, because the label resolves its
// fonts and pictures from what is registered by then.
const int kSize = 64;

// PNG stores its integers with the highest byte first, so 64 is written as 0, 0, 0, 64 whatever
// the byte order of the machine.
void putBE32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<unsigned char>(v >> s));
    }
}

void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    putBE32(out, static_cast<uint32_t>(data.size()));
    // The length written above counts the data alone, but the checksum covers the four type
    // letters as well, so both are joined here. Empty data works too: the closing chunk has length
    // 0 and a checksum of its type only.
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBE32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A solid RGBA PNG of w x h registered as a texture under `name`.
bool addPng(const char* name, int w, int h, uint32_t rgba)
{
    std::vector<unsigned char> raw;
    for (int y = 0; y < h; ++y) {
        // Each PNG row starts with a filter byte, and 0 means the pixels are stored as they are. A
        // 4 x 4 picture thus gives 4 * (1 + 16) = 68 raw bytes.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            // The color is given as RRGGBBAA: 0xFF0000FF becomes the bytes 255, 0, 0, 255, an
            // opaque red.
            raw.insert(raw.end(), {static_cast<unsigned char>(rgba >> 24), static_cast<unsigned char>(rgba >> 16),
                                   static_cast<unsigned char>(rgba >> 8), static_cast<unsigned char>(rgba)});
        }
    }
    // This is an upper bound for the buffer. The call to compress replaces it with the length
    // really used, and the buffer is cut to that so no unused bytes end up in the chunk.
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> z(zlen);
    if (compress(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
        return false;
    }
    z.resize(zlen);
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> ihdr;
    putBE32(ihdr, static_cast<uint32_t>(w));
    putBE32(ihdr, static_cast<uint32_t>(h));
    // These are 8 bits per channel, color type 6 for RGBA, and the standard compression and filter
    // methods without interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    EMTexture2D* t = EMResourceManager::sharedResourceManager()->createTextureFromData(
        name, png.data(), static_cast<unsigned>(png.size()));
    if (!t) {
        return false;
    }
    // The texture is cached under its name, which is what the src attribute in the mark-up refers
    // to.
    t->setResourceName(name);
    EMTextureCache::sharedTextureCache()->addTextureForName(t, name);
    return true;
}

using richtest::locateDejaVu;

class RichFontsAndPicturesTest : public richtest::RichSceneFixture
{
protected:
    RichFontsAndPicturesTest() : RichSceneFixture(kSize) {}

    // Tests read the layout right after this call, before any frame is drawn.
    BWRichLabel* makeLabel(const char* text)
    {
        BWRichLabel* label = BWRichLabel::Create();
        label->SetText(text);
        scene->addChild(label);
        return label;
    }

};

} // namespace

TEST_F(RichFontsAndPicturesTest, SystemFontIsTheOutlineCJKMatch)
{
    std::string path;
    // Starting from -1 shows that the 0 expected below was really written by the lookup.
    long index = -1;
    ASSERT_TRUE(emLocateSystemCJKFont(path, index));
    // The monochrome strike of the same family is installed too; only the outline font serves.
    EXPECT_NE(path.find("wqy-microhei.ttc"), std::string::npos) << path;
    EXPECT_EQ(index, 0);

    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // letter a is one.
    BWRichLabel* label = makeLabel("\xE4\xB8\xAD" "a"); // U+4E2D, then a Latin letter
    BWRichFontFactory* factory = BWRichFontFactory::GetInstance();
    // The text names no font, so it is filed under the default font's name; the face behind that
    // name must be the file the system lookup found.
    BWRichGlyphFont* font = factory->FindFont("STHeiti-Medium.ttc_0_18_4294967295");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFace()->GetPath(), path);
    const auto& drawables = label->GetLayout()->GetDrawables();
    ASSERT_EQ(drawables.size(), 2u);
    EXPECT_GT(drawables[0]->GetMetrics().advanceX, 10);
    EXPECT_TRUE(drawables[0]->IsBreakable());
    EXPECT_GT(drawables[1]->GetMetrics().advanceX, 0);
}

TEST_F(RichFontsAndPicturesTest, AStyleWhoseFontFailsUsesTheFallback)
{
    BWRichFontFactory::GetInstance()->SetSystemFontLocator(locateDejaVu);
    // A file that is no font, found where packaged fonts live.
    EMPlatformFileUtils* files = EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
    const std::string dir = files->getResourceRootPath() + files->getPackageDirectory(5);
    if (files->getResourceRootPath().empty()) {
        GTEST_SKIP() << "no resource root";
    }
    files->createDirectory(dir.c_str(), true);
    const std::string file = dir + "Broken.ttf";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything tries to open the font.
    std::ofstream(file) << "not a font";
    EMResourceInfo info;
    info.name = "Broken.ttf";
    info.sourcePath = "Broken.ttf";
    ASSERT_TRUE(EMResourceManager::sharedResourceManager()->addResource("Broken.ttf", nullptr, info));
    // The name resolves to the file just written, so the failure below comes from its contents and
    // not from a lookup that found nothing.
    EXPECT_EQ(BWRichFontFactory::GetInstance()->ResolveFontPath("Broken.ttf"), file);

    BWRichLabel* label = makeLabel("<font name='Broken.ttf'>ab</font>");
    const auto& drawables = label->GetLayout()->GetDrawables();
    ASSERT_EQ(drawables.size(), 2u);
    for (const BWRichElement* e : drawables) {
        EXPECT_GT(e->GetMetrics().advanceX, 0);
    }
    // The broken font leaves no entry under its own key, while the default font's entry exists
    // because it supplied the glyphs.
    EXPECT_EQ(BWRichFontFactory::GetInstance()->FindFont("Broken.ttf_0_18_4294967295"), nullptr);
    EXPECT_NE(BWRichFontFactory::GetInstance()->FindFont("STHeiti-Medium.ttc_0_18_4294967295"), nullptr);
    std::remove(file.c_str());
}

TEST_F(RichFontsAndPicturesTest, PicturesSizeScaleAndDraw)
{
    BWRichFontFactory::GetInstance()->SetSystemFontLocator(locateDejaVu);
    // Pure red and pure green let a single sampled pixel tell which texture was drawn.
    ASSERT_TRUE(addPng("ui/dot.png", 4, 4, 0xFF0000FFu));
    ASSERT_TRUE(addPng("ui/leaf.png", 2, 2, 0x00FF00FFu));
    BWRichLabel* label = makeLabel(
        "<img src='ui/dot.png' pos='3' scale='2,5'/><img src='ui/leaf.png' size='6,8'/><img src='ui/none.png'/>a");
    label->setPosition(EMCoord(2, 2));
    const auto& drawables = label->GetLayout()->GetDrawables();
    ASSERT_EQ(drawables.size(), 4u);
    const BWRichMetrics& dot = drawables[0]->GetMetrics();
    EXPECT_EQ(dot.offsetX, 3);
    EXPECT_EQ(dot.offsetY, 3); // one number serves both axes
    EXPECT_EQ(dot.width, 8);   // the first scale serves both axes
    EXPECT_EQ(dot.height, 8);
    // The advance is the offset plus the scaled width: 3 + 4 * 2 = 11.
    EXPECT_EQ(dot.advanceX, 11);
    const BWRichMetrics& leaf = drawables[1]->GetMetrics();
    // An explicit size replaces the picture's own 2 x 2.
    EXPECT_EQ(leaf.width, 6);
    EXPECT_EQ(leaf.height, 8);
    EXPECT_EQ(drawables[2]->GetMetrics().advanceX, 0); // a missing picture takes no room
    drawFrame();
    // Two pictures, two textures; the glyph a third atlas.
    EXPECT_EQ(label->GetAtlases().size(), 3u);
    const BWRichElement* d = drawables[0];
    // The label sits at (2, 2), so that is added to the element's position; 4 more in each
    // direction reaches the middle of the 8 x 8 picture.
    const auto red = gl.pixel(2 + d->GetPositionX() + 4, 2 + d->GetPositionY() + 4);
    EXPECT_GE(red[0], 250);
    EXPECT_LE(red[1], 3);
    const BWRichElement* l = drawables[1];
    const auto green = gl.pixel(2 + l->GetPositionX() + 3, 2 + l->GetPositionY() + 4);
    EXPECT_LE(green[0], 3);
    EXPECT_GE(green[1], 250);
    // The picture's quad is its size in points: nothing just above it.
    const auto outside = gl.pixel(2 + l->GetPositionX() + 3, 2 + l->GetPositionY() + 9);
    EXPECT_LE(outside[1], 3);

    // Atlases emptied by a change serve the next text with the right texture and blending.
    const std::string pictures = label->GetText();
    label->SetText("<font color='FF0000FF'>aa</font>");
    drawFrame();
    // Both letters share one glyph atlas, so a single child is left once the pictures are gone.
    EXPECT_EQ(label->getChildrenCount(), 1u);
    // Putting another leaf in front changes the order in which textures are first needed, so an
    // emptied atlas that kept its old texture would show the wrong color.
    label->SetText(("<img src='ui/leaf.png' size='6,8'/>" + pictures).c_str());
    drawFrame();
    // Both leaf pictures share one texture and so one atlas, which keeps the count at three.
    EXPECT_EQ(label->GetAtlases().size(), 3u);
    EXPECT_EQ(label->getChildrenCount(), 3u);
    const BWRichElement* first = label->GetLayout()->GetDrawables()[0];
    const auto green2 = gl.pixel(2 + first->GetPositionX() + 3, 2 + first->GetPositionY() + 4);
    EXPECT_LE(green2[0], 3);
    EXPECT_GE(green2[1], 250);
    const BWRichElement* dot2 = label->GetLayout()->GetDrawables()[1];
    const auto red2 = gl.pixel(2 + dot2->GetPositionX() + 4, 2 + dot2->GetPositionY() + 4);
    EXPECT_GE(red2[0], 250);
    EXPECT_LE(red2[2], 3);
}
