/*
 * Starts a parallax layer as a fully transparent colour layer of zero size.
 */
#include "MapLayers.h"

bool ParallaxLayer::init()
{
    return ember::EMLayerColor::initWithColor(ember::emc4(0, 0, 0, 0), 0, 0);
}
