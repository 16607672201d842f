// The map's picture-tile layers: a layer that keeps on screen only the tiles near the visible part
// of the map, asks the resource manager's loader thread for the tiles the window newly needs, adds
// a sprite for each picture as it arrives and drops the tiles (and their textures) that left the
// window. `MapDynamicLayer` is the form the map scene uses: the map manager's per-frame update of
// the scene's layers drives its tile pass. Main thread only; the pictures' answers reach it on the
// main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "MapLayers.h"

namespace ember {
class EMTexture2D;
}

// The layer data of one picture layer of the map data file.
struct LayerTileData
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    int32_t lastRow = 0;
    int32_t lastColumn = 0;
    std::string prefix;
    std::string format;
    std::string key;

    bool IsValid() const
    {
        return rows != 0 && columns != 0 && tileWidth != 0 && tileHeight != 0 && !format.empty() && !key.empty();
    }
    bool operator==(const LayerTileData& o) const
    {
        return rows == o.rows && columns == o.columns && tileWidth == o.tileWidth && tileHeight == o.tileHeight &&
               firstRow == o.firstRow && firstColumn == o.firstColumn && lastRow == o.lastRow &&
               lastColumn == o.lastColumn && prefix == o.prefix && format == o.format && key == o.key;
    }
    bool operator!=(const LayerTileData& o) const { return !(*this == o); }
};

struct TileRecord
{
    uint32_t column = 0;
    uint32_t row = 0;
    std::string fileName;
    // Also set when the tile is removed or its picture is missing.
    bool stale = false;
    bool spriteAdded = false;
    // kStateMissing when the resource manager gave no picture.
    uint32_t state = 0;
    ember::EMCoord position;
    uint32_t tag = 0;
};

// A transparent map layer; the tile pass itself knows nothing of parallax.
class DynamicLayer : public ParallaxLayer
{
public:
    static constexpr uint32_t kStateMissing = 3;

    struct TileWindow
    {
        int32_t firstColumn = 0;
        int32_t lastColumn = 0;
        int32_t firstRow = 0;
        int32_t lastRow = 0;
        bool operator==(const TileWindow& o) const
        {
            return firstColumn == o.firstColumn && lastColumn == o.lastColumn && firstRow == o.firstRow &&
                   lastRow == o.lastRow;
        }
    };

    ~DynamicLayer() override;

    // The layer neither takes touches nor passes enter and exit on to its tiles.
    void onEnter() override {}
    void onExit() override {}
    // Draws nothing while covered by an opaque layer above.
    void visit() override;
    // True when the layer is shown and its tiles, opaque pictures at full opacity under the usual
    // blend, cover the whole of `rect` (world points).
    bool CoversOpaquely(const ember::EMBounds& rect);
    // Set by the map scene each frame: a layer wholly hidden under an opaque one costs no fill.
    void SetCoveredAbove(bool covered) { m_coveredAbove = covered; }
    bool IsCoveredAbove() const { return m_coveredAbove; }

    // The completion of every picture request of the layer.
    virtual void OnTileTextureLoaded(ember::EMTexture2D* texture);

    // Equal data does nothing; other data clears every tile first.
    void SetLayerData(const LayerTileData& data, const ember::EMExtent& size, const ember::EMBounds& viewRect);
    void SetMargins(int left, int top, int right, int bottom, float scale);
    void ClearTiles();
    void UpdateTiles();

    // "%s_%s_%d_%d.%s" of prefix, key, row, column and format: the row first.
    static std::string TileName(const LayerTileData& data, int row, int column);
    static uint32_t TileTag(uint32_t column, uint32_t row) { return column * 10000u + row; }

    const LayerTileData& GetLayerData() const { return m_layerData; }
    const std::map<std::string, TileRecord>& GetLoadedTiles() const { return m_loadedTiles; }
    const TileWindow& GetWindow() const { return m_window; }
    const ember::EMBounds& GetLoadRect() const { return m_loadRect; }
    // Left, right, top, bottom.
    const int32_t* GetMargins() const { return m_margins; }
    bool IsRequested(const std::string& name) const { return m_tilePositions.count(name) != 0; }
    // Passes that went past the window check: a window that did not change makes none.
    int GetPassCount() const { return m_passCount; }

protected:
    // The selector form the texture loader calls.
    void TileTextureArrived(ember::EMTexture2D* texture, const char* fileName, const char* plistName,
                            const char* resourceName, bool isSheet);
    void RemoveTile(TileRecord& tile);
    void ComputeBounds();
    // True when the window's tile range changed (or new data made a pass due).
    bool ComputeWindow();

    struct TilePosition
    {
        uint32_t column = 0;
        uint32_t row = 0;
        ember::EMCoord position;
    };

    std::map<std::string, TileRecord> m_loadedTiles;
    std::map<std::string, TileRecord> m_droppedTiles;
    // The names requested under the current data with their places. An arrival that is not among
    // them belongs to older data: it is dropped with its cache entry. Names are matched literally.
    std::map<std::string, TilePosition> m_tilePositions;
    LayerTileData m_layerData;
    ember::EMBounds m_loadRect = ember::EMBounds(0, 0, 256, 256);
    ember::EMBounds m_viewRect = ember::EMBounds(0, 0, 256, 256);
    TileWindow m_window;
    // Left, right, top, bottom.
    int32_t m_margins[4] = { 0, 0, 0, 0 };
    // Last column, last row, first column, first row.
    int32_t m_bounds[4] = { 0, 0, 0, 0 };
    bool m_windowChanged = false;
    // The stored data's validity, kept so the per-frame pass does not test it again.
    bool m_valid = false;
    bool m_coveredAbove = false;
    int m_passCount = 0;
};

class MapDynamicLayer : public DynamicLayer
{
public:
    static MapDynamicLayer* create();

    // The parallax part: reset sets the margins, the per-frame update runs the tile pass.
    virtual void ResetParallax();
    virtual void UpdateParallax(float dt);
    void ResetLayer() override { ResetParallax(); }
    void UpdateLayer(float dt) override { UpdateParallax(dt); }
};
