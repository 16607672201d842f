#include "MapLayers.h"

namespace {

template <class T>
T* CreateLayer()
{
    T* layer = new T();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

} // namespace

bool ParallaxObject::init()
{
    return ember::EMLayerColor::initWithColor(ember::emc4(0, 0, 0, 0), 0, 0);
}

MapDynamicLayer* MapDynamicLayer::create()
{
    return CreateLayer<MapDynamicLayer>();
}

WorldLayer* WorldLayer::create()
{
    return CreateLayer<WorldLayer>();
}
