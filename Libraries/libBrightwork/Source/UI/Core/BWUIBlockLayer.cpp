/*
 * Makes the block layer as a fully transparent colour layer, so it claims touches without being
 * seen.
 */
#include "BWUIBlockLayer.h"

namespace ember {
namespace brightwork {

BWUIBlockLayer* BWUIBlockLayer::create()
{
    BWUIBlockLayer* l = new BWUIBlockLayer();
    if (l->initWithColor(emRgba8{ 0, 0, 0, 0 })) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

} // namespace brightwork
} // namespace ember
