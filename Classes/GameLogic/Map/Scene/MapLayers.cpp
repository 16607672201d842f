#include "MapLayers.h"

#include <algorithm>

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

constexpr uint8_t kNoSet = 0xFF;

} // namespace

bool ParallaxObject::init()
{
    return ember::EMLayerColor::initWithColor(ember::emc4(0, 0, 0, 0), 0, 0);
}

MapGridLayer* MapGridLayer::create()
{
    return CreateLayer<MapGridLayer>();
}

MapInteractiveLayer* MapInteractiveLayer::create()
{
    return CreateLayer<MapInteractiveLayer>();
}

void MapGridLayer::SetGrid(uint32_t cellWidth, uint32_t cellHeight, uint32_t columns, uint32_t rows,
                           const std::vector<int32_t>& masks)
{
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    m_columns = columns;
    m_rows = rows;
    m_cells.assign(static_cast<size_t>(columns) * rows, kNoSet);
    const size_t n = std::min(m_cells.size(), masks.size());
    for (size_t i = 0; i < n; ++i) {
        if (masks[i] >= 0 && masks[i] < kMaskSets) {
            m_cells[i] = static_cast<uint8_t>(masks[i]);
        }
    }
}

bool MapGridLayer::IsCellMasked(const MapCell& cell, int set) const
{
    if (set < 0 || set >= kMaskSets || m_columns == 0 || m_rows == 0) {
        return false;
    }
    const uint32_t x = static_cast<uint32_t>(std::clamp<int64_t>(cell.x, 0, m_columns - 1));
    const uint32_t y = static_cast<uint32_t>(std::clamp<int64_t>(cell.y, 0, m_rows - 1));
    return m_cells[x + static_cast<size_t>(m_columns) * y] == set;
}
