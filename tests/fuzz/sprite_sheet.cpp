// Feeds arbitrary bytes to the sprite frame cache as a sprite sheet's property list, the way a sheet
// arrives in a downloaded package: formats 0 to 3, frames, aliases and rotations as they come. Every
// frame it registered (by name and by alias) then becomes a sprite drawn once, and the sheet is taken
// out again. The sheet's texture is one 64x64 texture made once; one headless surface lives for the
// whole run and the log goes to /dev/null.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EMArray.h"
#include "EMAutoreleasePool.h"
#include "EMDictElement.h"
#include "EMDictionary.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMFileUtilsLinuxPlist.h"
#include "EMHeadlessGLSurface.h"
#include "EMSprite.h"
#include "EMSpriteFrame.h"
#include "EMSpriteFrameCache.h"
#include "EMString.h"
#include "EMTexture2D.h"

USING_NS_EM;

namespace {

EMTexture2D* g_texture = nullptr;

// The names a lookup may find: each frame's key and each of its aliases.
std::vector<std::string> NamesOf(EMDictionary* sheet)
{
    std::vector<std::string> names;
    EMDictionary* frames = dynamic_cast<EMDictionary*>(sheet->objectForKey(std::string_view("frames")));
    for (EMDictElement* e = frames ? frames->getFirstElement() : nullptr; e && names.size() < 64; e = e->getNextElement()) {
        names.push_back(e->getStrKey());
        EMDictionary* frame = dynamic_cast<EMDictionary*>(e->getObject());
        EMArray* aliases = frame ? dynamic_cast<EMArray*>(frame->objectForKey(std::string_view("aliases"))) : nullptr;
        for (uint32_t i = 0; aliases && i < aliases->count() && i < 8; ++i) {
            if (EMString* alias = dynamic_cast<EMString*>(aliases->objectAtIndex(i))) {
                names.push_back(alias->getCString());
            }
        }
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static EMHeadlessGLSurface surface;
    if (!surface.create(64, 64)) {
        std::fprintf(stderr, "fuzz_sprite_sheet: no headless GL surface\n");
        return 1;
    }
    EMDirector::sharedDirector()->setOpenGLView(EMEGLView::sharedOpenGLView());
    std::vector<unsigned char> pixels(64 * 64 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (unsigned char)(i * 5);
    }
    g_texture = new EMTexture2D();
    g_texture->initWithData(pixels.data(), kEMPixelFormat_RGBA8888, 64, 64, EMExtent(64, 64));
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_texture) {
        return 0;
    }
    EMAutoreleasePoolStack* pools = EMAutoreleasePoolStack::sharedPoolManager();
    pools->push();
    char* copy = static_cast<char*>(std::malloc(size ? size : 1));
    if (size) {
        std::memcpy(copy, data, size);
    }
    if (EMDictionary* sheet = emPlistDictionaryFromData(copy, size)) {
        EMSpriteFrameCache* cache = EMSpriteFrameCache::sharedSpriteFrameCache();
        cache->addFramesFromDictionary(sheet, g_texture, "fuzz.plist");
        for (const std::string& name : NamesOf(sheet)) {
            EMSpriteFrame* frame = cache->frameForName(name.c_str());
            if (!frame) {
                continue;
            }
            if (EMSprite* sprite = EMSprite::createFromFrame(frame)) {
                sprite->visit();
            }
        }
        cache->removeFramesFromDictionary(sheet, "fuzz.plist");
        sheet->release();
    }
    std::free(copy);
    pools->pop();
    EMSpriteFrameCache::purgeSharedSpriteFrameCache();
    return 0;
}
