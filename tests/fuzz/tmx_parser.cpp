// Feeds arbitrary bytes to the tile-map reader as map text and checks the tile data stays within its
// layer; asks every tileset for a tile rectangle; then builds every visible layer's tiles the way the
// map node does. Every tileset image is one 64x64 texture held in the texture cache, so the build
// reaches the cells whatever the map names; one headless surface lives for the whole run and the log
// goes to /dev/null.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"
#include "EMTMXLayer.h"
#include "EMTMXXMLParser.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

USING_NS_EM;

namespace {

const char kTilesKey[] = "fuzz-tiles.png";

// The tileset a layer draws with: the last one whose first GID is at most the layer's first tile.
EMTMXTilesetInfo* tilesetFor(EMTMXLayerInfo* layer, EMArray* tilesets)
{
    if (!tilesets || !layer->m_tiles) {
        return nullptr;
    }
    const uint32_t cells = uint32_t(layer->m_layerSize.width) * uint32_t(layer->m_layerSize.height);
    uint32_t gid = 0;
    for (uint32_t c = 0; c < cells && gid == 0; ++c) {
        gid = layer->m_tiles[c] & kEMTMXFlippedMask;
    }
    for (uint32_t i = tilesets->count(); i-- > 0;) {
        EMTMXTilesetInfo* tileset = static_cast<EMTMXTilesetInfo*>(tilesets->objectAtIndex(i));
        if (gid != 0 && gid >= tileset->m_firstGid) {
            return tileset;
        }
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static EMHeadlessGLSurface surface;
    if (!surface.create(64, 64)) {
        std::fprintf(stderr, "fuzz_tmx_parser: no headless GL surface\n");
        return 1;
    }
    EMDirector::sharedDirector()->setOpenGLView(EMEGLView::sharedOpenGLView());
    std::vector<unsigned char> pixels(64 * 64 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (unsigned char)(i * 7);
    }
    EMTexture2D* texture = new EMTexture2D();
    texture->initWithData(pixels.data(), kEMPixelFormat_RGBA8888, 64, 64, EMExtent(64, 64));
    EMTextureCache::sharedTextureCache()->addTextureForName(texture, kTilesKey);
    texture->release();
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EMAutoreleasePoolStack* pools = EMAutoreleasePoolStack::sharedPoolManager();
    pools->push();
    EMTMXMapInfo* info = new EMTMXMapInfo();
    info->parseXMLString(reinterpret_cast<const char*>(data), unsigned(size));
    EMArray* layers = info->getLayers();
    for (uint32_t i = 0; layers && i < layers->count(); ++i) {
        EMTMXLayerInfo* layer = static_cast<EMTMXLayerInfo*>(layers->objectAtIndex(i));
        if (layer->m_tiles) {
            const uint32_t cells = uint32_t(layer->m_layerSize.width) * uint32_t(layer->m_layerSize.height);
            volatile uint32_t sum = 0;
            for (uint32_t c = 0; c < cells; ++c) {
                sum += layer->m_tiles[c];
            }
        }
    }
    EMArray* tilesets = info->getTilesets();
    for (uint32_t i = 0; tilesets && i < tilesets->count(); ++i) {
        EMTMXTilesetInfo* tileset = static_cast<EMTMXTilesetInfo*>(tilesets->objectAtIndex(i));
        tileset->tileRect(0x80000005u);
        tileset->m_sourceImage = kTilesKey;
    }
    for (uint32_t i = 0; layers && i < layers->count(); ++i) {
        EMTMXLayerInfo* record = static_cast<EMTMXLayerInfo*>(layers->objectAtIndex(i));
        if (!record->m_visible) {
            continue;
        }
        EMTMXLayer* layer = EMTMXLayer::create(tilesetFor(record, tilesets), record, info);
        if (layer) {
            // The layer owns the tile data from here on, as in the map node.
            record->m_ownTiles = false;
            layer->buildTiles();
        }
    }
    pools->pop();
    info->release();
    return 0;
}
