// The world's map layers as the map scenes use them, until the world lands with their drawing:
// the parallax base, the tile layers (which record the tiles they are told to show) and the
// world-map layer. One header because they are one family of small stand-ins that the world
// replaces together; the grid and touch layers have their own files. Main thread only.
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

struct DynamicLayerConfig
{
    int rows = 0;
    int columns = 0;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    int startRow = 0;
    int startColumn = 0;
    int endRow = 0;
    int endColumn = 0;
    std::string prefix;
    std::string format;
    std::string key;
};

// Loads the picture tiles in view; here it keeps what it was told.
class DynamicLayer : public ParallaxObject
{
public:
    void SetMargins(float left, float top, float right, float bottom, float scale)
    {
        m_margins = { left, top, right, bottom, scale };
    }
    void SetTileConfig(const DynamicLayerConfig& config, const ember::EMExtent& size, const ember::EMBounds& visible)
    {
        m_config = config;
        m_configured = true;
        m_visible = visible;
    }
    void ClearTiles()
    {
        m_config = DynamicLayerConfig();
        m_configured = false;
        ++m_clearCount;
    }
    bool HasTiles() const { return m_configured; }
    const DynamicLayerConfig& GetTileConfig() const { return m_config; }
    int GetClearCount() const { return m_clearCount; }
    const std::vector<float>& GetMargins() const { return m_margins; }

private:
    DynamicLayerConfig m_config;
    ember::EMBounds m_visible;
    std::vector<float> m_margins;
    bool m_configured = false;
    int m_clearCount = 0;
};

class MapDynamicLayer : public DynamicLayer
{
public:
    static MapDynamicLayer* create();
};

// The world map drawn over the scene while the world screen is open.
class WorldLayer : public ember::EMLayer
{
public:
    static WorldLayer* create();
    void Build() { ++m_buildCount; }
    void Clear() { ++m_clearCount; }
    void SetTouchEnabled(bool on) { m_touchOn = on; }
    bool IsTouchOn() const { return m_touchOn; }
    int GetBuildCount() const { return m_buildCount; }
    int GetClearCount() const { return m_clearCount; }

private:
    bool m_touchOn = false;
    int m_buildCount = 0;
    int m_clearCount = 0;
};
