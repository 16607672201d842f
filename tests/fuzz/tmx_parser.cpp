// Feeds arbitrary bytes to the tile-map reader as map text and checks the tile data stays within its
// layer; then asks every tileset for a tile rectangle.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "EMAutoreleasePool.h"
#include "EMTMXXMLParser.h"

USING_NS_EM;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
        static_cast<EMTMXTilesetInfo*>(tilesets->objectAtIndex(i))->tileRect(0x80000005u);
    }
    info->release();
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    return 0;
}
