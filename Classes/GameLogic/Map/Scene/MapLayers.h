// The map scene's parallax base as the map layers use it, until the battle Parts bring its own:
// a colour layer that moves at its own ratio of the map's movement. The picture-tile layers are
// DynamicLayer.h, the world map WorldLayer.h, the grid and touch layers MapGridLayer.h and
// MapInteractiveLayer.h. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EMLayer.h"
#include "EMLayerColor.h"
#include "MapCell.h"

// A layer of the map that moves at its own ratio of the map's movement.
class ParallaxObject : public ember::EMLayerColor
{
public:
    bool init() override;
    void SetParallaxRatio(const ember::EMCoord& ratio) { m_ratio = ratio; }
    const ember::EMCoord& GetParallaxRatio() const { return m_ratio; }
    // Called when the layer is added to a map scene.
    virtual void ResetLayer() { ++m_resetCount; }
    virtual void UpdateLayer(float dt) { ++m_updateCount; }
    int GetResetCount() const { return m_resetCount; }
    int GetUpdateCount() const { return m_updateCount; }

private:
    ember::EMCoord m_ratio = ember::EMCoord(1.0f, 1.0f);
    int m_resetCount = 0;
    int m_updateCount = 0;
};
