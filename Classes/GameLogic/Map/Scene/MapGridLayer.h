// The map scene's layer 5: the map's cell grid and its three mask sets. The free-cell search asks it
// which cells characters may not stand on (mask set 0); with the client debug options "ShowMapCell"
// and "ShowMapMask" it draws the grid lines and the masked cells over the map. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "MapCell.h"
#include "MapLayers.h"

class MapGridLayer : public ParallaxLayer
{
public:
    static constexpr int kMaskSets = 3;

    static MapGridLayer* create();
    bool init() override;

    // Empties the sets, stores the sizes; the value at position i (0, 1 or 2) puts index i into that
    // set, any other value marks nothing.
    void SetMasks(uint32_t cellWidth, uint32_t cellHeight, uint32_t columns, uint32_t rows,
                  const std::vector<int32_t>& masks);
    // The cell is clamped into the grid first; false for a set outside 0..2.
    bool IsCellMasked(const MapCell& cell, int set) const;

    // Draws the debug grid and masks over the layer's children.
    void visit() override;

    uint32_t GetColumns() const { return m_columns; }
    uint32_t GetRows() const { return m_rows; }
    const std::vector<uint32_t>& GetMaskSet(int set) const { return m_masks[set >= 0 && set < kMaskSets ? set : 0]; }
    bool IsShowGrid() const { return m_showGrid; }
    bool IsShowMasks() const { return m_showMasks; }
    // The debug options as read at construction; tests turn them on here.
    void SetDebugFlags(bool showGrid, bool showMasks)
    {
        m_showGrid = showGrid;
        m_showMasks = showMasks;
    }

private:
    void DrawDebug();

    std::vector<uint32_t> m_masks[kMaskSets];
    uint32_t m_cellWidth = 0;
    uint32_t m_cellHeight = 0;
    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
    bool m_showGrid = false;
    bool m_showMasks = false;
};
