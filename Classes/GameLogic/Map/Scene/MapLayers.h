// The mix-in that makes a layer one of the map scene's six layers: its parallax ratio, and the
// reset and per-frame operations the scene drives it through. ParallaxLayer is the transparent
// colour layer the picture, grid and touch layers build on; the battle layer mixes it in itself.
// The operations are ResetLayer and UpdateLayer so that the battle layer's own Reset (which ends a
// battle) never stands in for the scene's reset. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EMLayer.h"
#include "EMLayerColor.h"
#include "MapCell.h"

class ParallaxObject
{
public:
    virtual ~ParallaxObject() = default;
    virtual void OnParallaxHook(int) {}
    // Called once when the layer is put into its place of the map scene.
    virtual void ResetLayer() {}
    // Called every frame by the map scene.
    virtual void UpdateLayer(float) {}

    void SetParallaxRatio(const ember::EMCoord& ratio) { m_ratio = ratio; }
    const ember::EMCoord& GetParallaxRatio() const { return m_ratio; }

private:
    ember::EMCoord m_ratio = ember::EMCoord(1.0f, 1.0f);
};

// A transparent colour layer that is a map layer.
class ParallaxLayer : public ember::EMLayerColor, public ParallaxObject
{
public:
    bool init() override;
};
