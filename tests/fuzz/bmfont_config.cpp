// Feeds arbitrary bytes to the bitmap-font configuration reader as a font description file, asks it
// for every character and kerning pair it read, then lays out a label of mixed text with that font
// (wrapped, aligned, changed once). The file goes to one temporary folder as "f.fnt"; its atlas
// pages "font.png" and "f.png" there are one 64x64 texture held in the texture cache. One headless
// surface lives for the whole run; the log goes to /dev/null.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "EMAutoreleasePool.h"
#include "EMBMFontConfiguration.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"
#include "EMLabelBMFont.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

USING_NS_EM;

namespace {

std::string s_fntPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static EMHeadlessGLSurface surface;
    if (!surface.create(64, 64)) {
        std::fprintf(stderr, "fuzz_bmfont_config: no headless GL surface\n");
        return 1;
    }
    EMDirector::sharedDirector()->setOpenGLView(EMEGLView::sharedOpenGLView());
    char dir[] = "/tmp/fuzz_fnt_XXXXXX";
    if (!mkdtemp(dir)) {
        std::fprintf(stderr, "fuzz_bmfont_config: no temporary folder\n");
        return 1;
    }
    s_fntPath = std::string(dir) + "/f.fnt";
    std::vector<unsigned char> pixels(64 * 64 * 4, 255);
    EMTexture2D* texture = new EMTexture2D();
    texture->initWithData(pixels.data(), kEMPixelFormat_RGBA8888, 64, 64, EMExtent(64, 64));
    for (const char* page : { "/font.png", "/f.png" }) {
        EMTextureCache::sharedTextureCache()->addTextureForName(texture, (std::string(dir) + page).c_str());
    }
    texture->release();
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(s_fntPath.c_str(), "wb");
    if (!f) {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    EMAutoreleasePoolStack* pools = EMAutoreleasePoolStack::sharedPoolManager();
    pools->push();
    // Every input is a new file under the same name: nothing read before may answer for it.
    EMBMFontConfiguration::purgeCachedData();
    if (EMBMFontConfiguration* configuration = EMBMFontConfiguration::create(s_fntPath.c_str())) {
        volatile int32_t sum = configuration->m_commonHeight;
        for (uint32_t code : configuration->m_characterSet) {
            if (const emBMFontDef* def = configuration->fontDefinition(code)) {
                sum += def->xAdvance + def->xOffset + def->yOffset;
            }
        }
        for (const auto& kerning : configuration->m_kerningAmounts) {
            sum += configuration->kerningAmount(kerning.first);
        }
    }
    EMLabelBMFont* label = new EMLabelBMFont();
    if (label->initWithString("Ab 0,9\nxy \xC3\x84\xE4\xB8\xAD zz", s_fntPath.c_str(), 40.0f, kEMTextAlignmentCenter,
                              EMCoord(1, 1))) {
        label->setString("A  B\n\nC");
        label->setWidth(0.0f);
        label->setAlignment(kEMTextAlignmentRight);
        label->setLineBreakWithoutSpace(true);
        label->setString("lineBreakWithoutSpace 0123456789");
        label->visit();
    }
    label->release();
    EMBMFontConfiguration::purgeCachedData();
    pools->pop();
    return 0;
}
