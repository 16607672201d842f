// The world's map layers as the map scenes use them, until the world lands with their drawing:
// the parallax base, the cell grid with its three mask sets (real: the free-cell search needs it),
// and the touch layer of the map. The picture-tile layers are DynamicLayer.h, the world map
// WorldLayer.h. One header because they are one family of small stand-ins that the
// world replaces together. Main thread only.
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

// The cell grid: every cell whose mask value is 0, 1 or 2 is in that mask set.
class MapGridLayer : public ParallaxObject
{
public:
    static constexpr int kMaskSets = 3;

    static MapGridLayer* create();
    void SetGrid(uint32_t cellWidth, uint32_t cellHeight, uint32_t columns, uint32_t rows,
                 const std::vector<int32_t>& masks);
    // The cell is clamped into the grid; false for a set outside 0..2 or an empty grid.
    bool IsCellMasked(const MapCell& cell, int set) const;
    uint32_t GetColumns() const { return m_columns; }
    uint32_t GetRows() const { return m_rows; }

private:
    uint32_t m_cellWidth = 0;
    uint32_t m_cellHeight = 0;
    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
    // One byte per cell: the set it is in, or 0xFF for none.
    std::vector<uint8_t> m_cells;
};

// What the touch layer of the map tells its scene.
class MapInteractiveDelegate
{
public:
    virtual ~MapInteractiveDelegate() = default;
    virtual bool OnTouchBegan(const ember::EMCoord& point) = 0;
    virtual void OnTouchMoved(const ember::EMCoord& point) = 0;
    virtual void OnTouchEnded(const ember::EMCoord& point) = 0;
    virtual void OnTouchCancelled(const ember::EMCoord& point) = 0;
};

class MapInteractiveLayer : public ParallaxObject
{
public:
    static MapInteractiveLayer* create();
    void SetDelegate(MapInteractiveDelegate* delegate) { m_delegate = delegate; }
    MapInteractiveDelegate* GetDelegate() const { return m_delegate; }
    void SetTouchEnabled(bool on) { m_touchOn = on; }
    bool IsTouchOn() const { return m_touchOn; }

private:
    MapInteractiveDelegate* m_delegate = nullptr;
    bool m_touchOn = false;
};
