#include "MapLayers.h"

bool ParallaxObject::init()
{
    return ember::EMLayerColor::initWithColor(ember::emc4(0, 0, 0, 0), 0, 0);
}
