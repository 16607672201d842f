// The map manager; here the id of the map the map scene shows (0 without a map scene), the map
// scene it holds, the map's loading step and the map's conversions between points and cells, until
// the world gives it its portals and characters. The geometry those conversions read comes from the
// map scene once it exists; until then SetMapGeometry stands in for it (and lets tests set a map).
// Without a geometry every conversion gives zero results.
// Main thread only.
#pragma once

#include <cmath>

#include "BWSingletonClass.h"
#include "EMGeometry.h"
#include "MapCell.h"
#include "MapScene.h"

class GameMapManager : public ember::brightwork::BWSingletonClass<GameMapManager>
{
public:
    ~GameMapManager() override
    {
        if (m_mapScene) {
            m_mapScene->release();
            m_mapScene = nullptr;
        }
    }

    unsigned int GetShownMapId() const { return m_shownMapId; }
    void SetShownMapId(unsigned int mapId) { m_shownMapId = mapId; }

    // The shown map's size in points and its cell size; a cell size of 0 removes the geometry.
    void SetMapGeometry(unsigned int mapWidth, unsigned int mapHeight, unsigned int cellWidth, unsigned int cellHeight)
    {
        m_mapWidth = mapWidth;
        m_mapHeight = mapHeight;
        m_cellWidth = cellWidth;
        m_cellHeight = cellHeight;
    }
    bool HasMapGeometry() const { return m_cellWidth > 0 && m_cellHeight > 0; }

    MapCell PointToCell(const ember::EMCoord& point) const
    {
        if (!HasMapGeometry()) {
            return MapCell();
        }
        return MapCell(static_cast<int32_t>(std::floor(point.x / static_cast<float>(m_cellWidth))),
                       static_cast<int32_t>(std::floor(point.y / static_cast<float>(m_cellHeight))));
    }

    ember::EMCoord CellToPoint(const MapCell& cell) const
    {
        if (!HasMapGeometry()) {
            return ember::EMCoordZero;
        }
        const unsigned int x = static_cast<unsigned int>(cell.GetX()) * m_cellWidth + m_cellWidth / 2;
        const unsigned int y = static_cast<unsigned int>(cell.GetY()) * m_cellHeight + m_cellHeight / 2;
        return ember::EMCoord(static_cast<float>(x), static_cast<float>(y));
    }

    // Between the centres of the first and the last cell in each axis.
    void ClampToMap(ember::EMCoord& point) const
    {
        if (!HasMapGeometry()) {
            return;
        }
        const unsigned int columns = m_mapWidth / m_cellWidth;
        const unsigned int rows = m_mapHeight / m_cellHeight;
        const ember::EMCoord low = CellToPoint(MapCell(0, 0));
        const ember::EMCoord high = CellToPoint(MapCell(static_cast<int32_t>(columns > 0 ? columns - 1 : 0),
                                                        static_cast<int32_t>(rows > 0 ? rows - 1 : 0)));
        point.x = point.x < low.x ? low.x : (point.x > high.x ? high.x : point.x);
        point.y = point.y < low.y ? low.y : (point.y > high.y ? high.y : point.y);
    }

    // Lower on the map draws in front: the map height minus y.
    int GetZOrder(const ember::EMCoord& point) const
    {
        if (!HasMapGeometry()) {
            return 0;
        }
        return static_cast<int>(m_mapHeight) - static_cast<int>(point.y);
    }

    // The map scene, made (and retained) on first use; null when it cannot be made.
    MapScene* GetMapScene()
    {
        if (!m_mapScene) {
            m_mapScene = MapScene::create();
            if (m_mapScene) {
                m_mapScene->retain();
            }
        }
        return m_mapScene;
    }
    bool HasMapScene() const { return m_mapScene != nullptr; }
    void SetLoadingStep(int step) { m_loadingStep = step; }
    void ResetLoadingStep() { m_loadingStep = 0; }
    int GetLoadingStep() const { return m_loadingStep; }
    // Per frame: the map scene's layers.
    void Update(float dt)
    {
        if (m_mapScene) {
            m_mapScene->Update(dt);
        }
    }

private:
    unsigned int m_shownMapId = 0;
    unsigned int m_mapWidth = 0;
    unsigned int m_mapHeight = 0;
    unsigned int m_cellWidth = 0;
    unsigned int m_cellHeight = 0;
    MapScene* m_mapScene = nullptr;
    int m_loadingStep = 0;
};
