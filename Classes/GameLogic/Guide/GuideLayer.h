// The newbie guide's layer of every scene, as the scenes use it until the guide lands: a layer
// that can carry the guide's mask and block touches. Main thread only.
#pragma once

#include "EMLayer.h"

class GuideLayer : public ember::EMLayer
{
public:
    static GuideLayer* create()
    {
        GuideLayer* layer = new GuideLayer();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    bool CreateMask()
    {
        m_hasMask = true;
        return true;
    }
    void SetSwallowTouches(bool on) { m_swallowTouches = on; }
    bool IsSwallowTouches() const { return m_swallowTouches; }
    bool HasMask() const { return m_hasMask; }

private:
    bool m_hasMask = false;
    bool m_swallowTouches = false;
};
