#include "GameMapManager.h"

#include <cmath>

#include "EMArmatureDataManager.h"
#include "EMClock.h"
#include "EMSpriteFrameCache.h"
#include "EMTextureCache.h"
#include "GameRandom.h"
#include "MapScene.h"
#include "PortalEffect.h"

GameMapManager::GameMapManager()
{
    m_asyncCallback = new GlobalAsyncCallback();
    m_asyncCallback->SetDelegate(this);
}

GameMapManager::~GameMapManager()
{
    RemoveAllPortals();
    ReleaseResources();
    if (m_mapScene) {
        m_mapScene->release();
        m_mapScene = nullptr;
    }
    // A load still queued holds the callback object; its completion then finds no delegate.
    m_asyncCallback->SetDelegate(nullptr);
    m_asyncCallback->release();
    m_asyncCallback = nullptr;
}

MapScene* GameMapManager::GetMapScene()
{
    if (!m_mapScene) {
        m_mapScene = MapScene::create();
        if (m_mapScene) {
            // This reference keeps the scene alive between calls; the destructor gives it back.
            m_mapScene->retain();
        }
    }
    return m_mapScene;
}

void GameMapManager::SetMapGeometry(unsigned int mapWidth, unsigned int mapHeight, unsigned int cellWidth,
                                    unsigned int cellHeight)
{
    m_standIn = Geometry();
    if (cellWidth == 0 || cellHeight == 0) {
        return;
    }
    m_standIn.mapWidth = mapWidth;
    m_standIn.mapHeight = mapHeight;
    m_standIn.cellWidth = cellWidth;
    m_standIn.cellHeight = cellHeight;
    // Whole cells only: a width of 1000 with cells of 64 gives 15 columns, and the last 40 points
    // belong to no column.
    m_standIn.columns = mapWidth / cellWidth;
    m_standIn.rows = mapHeight / cellHeight;
}

bool GameMapManager::ReadGeometry(Geometry& out) const
{
    if (m_mapScene) {
        const MapData& data = m_mapScene->GetMapData();
        out.mapWidth = data.MapW;
        out.mapHeight = data.MapH;
        out.cellWidth = data.CellW;
        out.cellHeight = data.CellH;
        out.columns = data.CellX;
        out.rows = data.CellY;
    } else {
        out = m_standIn;
    }
    return out.cellWidth != 0 && out.cellHeight != 0;
}

// With cells 64 wide, x = 130 gives 2 and x = -5 gives 0. There is no upper limit here, so a point
// beyond the map yields a cell beyond the last one; ClampToMap is the method that bounds a point.
MapCell GameMapManager::PointToCell(const ember::EMCoord& point) const
{
    Geometry g;
    if (!ReadGeometry(g)) {
        return MapCell();
    }
    // Each axis on its own: the cell type turns a negative result into 0.
    const float x = std::floor(point.x / static_cast<float>(g.cellWidth));
    const float y = std::floor(point.y / static_cast<float>(g.cellHeight));
    return MapCell(x > 0 ? static_cast<int32_t>(x) : 0, y > 0 ? static_cast<int32_t>(y) : 0);
}

ember::EMCoord GameMapManager::CellToPoint(const MapCell& cell) const
{
    Geometry g;
    if (!ReadGeometry(g)) {
        return ember::EMCoordZero;
    }
    // Half a cell is added to reach the centre: cell 2 with a width of 64 gives 128 + 32 = 160,
    // which PointToCell turns back into cell 2.
    const unsigned int x = static_cast<unsigned int>(cell.GetX()) * g.cellWidth + g.cellWidth / 2;
    const unsigned int y = static_cast<unsigned int>(cell.GetY()) * g.cellHeight + g.cellHeight / 2;
    return ember::EMCoord(static_cast<float>(x), static_cast<float>(y));
}

int GameMapManager::GetZOrder(const ember::EMCoord& point) const
{
    Geometry g;
    if (!ReadGeometry(g)) {
        return 0;
    }
    // The point's y is truncated toward zero before the subtraction.
    return static_cast<int>(g.mapHeight) - static_cast<int>(point.y);
}

void GameMapManager::FindFreeCell(MapCell& cell, int direction) const
{
    if (m_mapScene) {
        // Any direction other than 0 becomes true. Without a scene the cell stays as it was passed
        // in.
        m_mapScene->FindFreeCell(cell, direction != 0);
    }
}

void GameMapManager::ClampToMap(ember::EMCoord& point) const
{
    Geometry g;
    if (!ReadGeometry(g)) {
        return;
    }
    // With 10 columns of width 64, x is held between 32 and 9 * 64 + 32 = 608. Zero columns or
    // rows count as one cell, which avoids wrapping below zero in the unsigned subtraction.
    const ember::EMCoord low = CellToPoint(MapCell(0, 0));
    const ember::EMCoord high = CellToPoint(MapCell(static_cast<int32_t>(g.columns > 0 ? g.columns - 1 : 0),
                                                    static_cast<int32_t>(g.rows > 0 ? g.rows - 1 : 0)));
    point.x = point.x < low.x ? low.x : (point.x > high.x ? high.x : point.x);
    point.y = point.y < low.y ? low.y : (point.y > high.y ? high.y : point.y);
}

void GameMapManager::PickCellNear(MapCell& cell) const
{
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    GameRandom::Seed(static_cast<uint32_t>(now.tv_sec));
    const int32_t dx = static_cast<int32_t>(GameRandom::Next() % 3);
    const int32_t dy = static_cast<int32_t>(GameRandom::Next() % 3);
    // The draw is 0, 1 or 2, so an x of 5 becomes 6, 5 or 4.
    cell.SetX(cell.GetX() - dx + 1);
    cell.SetY(cell.GetY() - dy + 1);
    FindFreeCell(cell, 0);
}

PortalEffect* GameMapManager::CreatePortalEffect(unsigned int portalId)
{
    if (portalId == 0) {
        return nullptr;
    }
    PortalEffect* effect = PortalEffect::createRetained(portalId);
    if (effect) {
        // The list takes over the reference from createRetained. The returned pointer is borrowed,
        // and the caller must not release it or rely on it after RemoveAllPortals.
        m_portalEffects.push_back(effect);
    }
    return effect;
}

void GameMapManager::RemoveAllPortals()
{
    std::vector<PortalEffect*> portals;
    // The member list is emptied before any effect is detached, so code reached from the removal
    // no longer finds these effects in it.
    portals.swap(m_portalEffects);
    for (PortalEffect* effect : portals) {
        effect->removeFromParentAndCleanup(true);
        effect->release();
    }
}

void GameMapManager::LoadArmatureAsync(const std::string& fileName)
{
    if (fileName.empty() || m_mapArmatures.count(fileName)) {
        return;
    }
    // Indexing creates an empty sheet list, which marks the file as requested and blocks a second
    // load until ReleaseResources clears the table.
    m_mapArmatures[fileName];
    // A file the reader already knows answers inside this call: the entry exists by then.
    ember::extension::EMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfoAsync(
        fileName, m_asyncCallback, armature_async_selector(GlobalAsyncCallback::OnArmatureLoaded));
}

void GameMapManager::OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets, float)
{
    if (!key || !*key) {
        return;
    }
    auto entry = m_mapArmatures.find(key);
    // An answer for a file released in the meantime has no entry and is ignored.
    if (entry != m_mapArmatures.end()) {
        entry->second = sheets;
    }
}

bool GameMapManager::IsArmatureLoaded(const std::string& fileName) const
{
    if (fileName.empty() || m_mapArmatures.empty()) {
        return false;
    }
    auto entry = m_mapArmatures.find(fileName);
    // An empty list means that no sheets have been recorded, either because the load is still
    // running or because it reported none.
    return entry != m_mapArmatures.end() && !entry->second.empty();
}

void GameMapManager::ReleaseResources()
{
    if (m_mapArmatures.empty()) {
        return;
    }
    std::map<std::string, ArmatureSheetList> files;
    // The table is emptied before unloading, so each file can be requested afresh from then on.
    files.swap(m_mapArmatures);
    for (const auto& file : files) {
        ember::extension::EMArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(file.first);
        for (const auto& sheet : file.second) {
            ember::EMSpriteFrameCache::sharedSpriteFrameCache()->removeFramesFromPlist(sheet.first.c_str());
        }
    }
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void GameMapManager::Update(float dt)
{
    // By index: a portal's update may reach the manager.
    for (size_t i = 0; i < m_portalEffects.size(); ++i) {
        m_portalEffects[i]->UpdateArmature();
    }
    if (m_mapScene) {
        m_mapScene->Update(dt);
    }
}
