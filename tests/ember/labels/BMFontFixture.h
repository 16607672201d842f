// Fixture of the bitmap-font tests: a font file served through the resource manager and a solid
// atlas texture in the texture cache under the name the font's page line resolves to. Every glyph
// is 10 x 10 pixels with an advance of 10, except 'W' (12 wide, advance 8); line height 12;
// kerning A-V is -2; '?' is not in the font.
#pragma once

#include <string>
#include <vector>

#include "../resource/ResourceFixture.h"
#include "../sprites/SpriteFixture.h"
#include "EMAutoreleasePool.h"
#include "EMBMFontConfiguration.h"
#include "EMLabelBMFont.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"
#include "EMUTF8.h"
#include "EMDirector.h"
#include "EMEGLView.h"

namespace bmtest {

inline std::vector<unsigned char> bytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

inline std::string glyphLine(int id, int x, int width, int advance)
{
    return "char id=" + std::to_string(id) + "   x=" + std::to_string(x) + "   y=0   width=" +
           std::to_string(width) + "   height=10   xoffset=0   yoffset=0   xadvance=" + std::to_string(advance) +
           "   page=0  chnl=15\r\n";
}

inline std::string fontFile(int lineHeight = 12)
{
    std::string f = "info face=\"Test\" size=10 padding=1,2,3,4 spacing=1,1\r\n";
    f += "common lineHeight=" + std::to_string(lineHeight) + " base=10 scaleW=128 scaleH=128 pages=1\r\n";
    f += "page id=0 file=\"atlas.png\"\r\n";
    f += "chars count=5\r\n";
    f += glyphLine('A', 0, 10, 10) + glyphLine('B', 10, 10, 10) + glyphLine('V', 20, 10, 10) +
         glyphLine(' ', 30, 10, 10) + glyphLine('W', 40, 12, 8);
    f += "kernings count=1\r\n";
    f += "kerning first=65  second=86  amount=-2\r\n";
    return f;
}

class Fixture : public restest::ResourceFixture
{
protected:
    void SetUp() override
    {
        restest::ResourceFixture::SetUp();
        addFile("fonts/test.fnt", bytes(fontFile()));
        std::vector<unsigned char> px(128 * 128 * 4, 255);
        ember::EMTexture2D* atlas = new ember::EMTexture2D();
        atlas->initWithData(px.data(), ember::kEMPixelFormat_RGBA8888, 128, 128, ember::EMExtent(128, 128));
        ember::EMTextureCache::sharedTextureCache()->addTextureForName(atlas, "fonts/atlas.png");
        atlas->release();
    }

    void TearDown() override
    {
        spritetest::DirectorScale::set(1.0f);
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        ember::EMBMFontConfiguration::purgeCachedData();
        restest::ResourceFixture::TearDown();
    }

    // Autoreleased, left aligned, no wrapping.
    ember::EMLabelBMFont* label(const char* text, float width = -1.0f,
                                ember::EMTextHAlign alignment = ember::kEMTextAlignmentLeft)
    {
        ember::EMLabelBMFont* l = ember::EMLabelBMFont::create();
        EXPECT_TRUE(l->initWithString(text, "fonts/test.fnt", width, alignment, ember::EMCoord()));
        return l;
    }

    static ember::EMSprite* glyph(ember::EMLabelBMFont* l, int tag)
    {
        return static_cast<ember::EMSprite*>(l->getChildByTag(tag));
    }

    static std::string displayed(ember::EMLabelBMFont* l)
    {
        std::string s;
        for (uint16_t u : l->getDisplayedText()) {
            s += char(u);
        }
        return s;
    }
};

} // namespace bmtest
