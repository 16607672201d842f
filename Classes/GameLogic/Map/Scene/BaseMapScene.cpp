/*
 * Turns a request to enter a map into a built, scrolling scene. EnterMap hands a bundle to
 * ChangeMap, which either finds the map already current, takes its parsed data from the cache or
 * starts an asynchronous load that ends in OnMapFileLoaded. Fresh and cached data both go through
 * ApplyMapData, which stores the data, sets the scale, rebuilds the layers and then tells
 * m_mapEvent. From then on visit() shifts the layers against the colour layer before drawing. The
 * point, cell and focus helpers read the same m_mapData and m_mapScale, so their answers change
 * with the map.
 */
#include "BaseMapScene.h"

#include <cmath>

#include "BWJsonUtil.h"
#include "BWLog.h"
#include "BWUIBlockLayer.h"
#include "BWUILayer.h"
#include "BWUISystem.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "ClientDebugConfig.h"
#include "DynamicLayer.h"
#include "EMDirector.h"
#include "EMArmature.h"
#include "EMArmatureDataManager.h"
#include "EMResourceManager.h"
#include "EMSpriteFrameCache.h"
#include "EMTextureCache.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "MapConfig.h"
#include "rapidjson/document.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWJsonUtil;
using ember::brightwork::BWNotificationCenter;
using ember::brightwork::BWUISystem;
using ember::extension::EMArmatureDataManager;

namespace {

// Progress values for SetLoadingStep: 10 when a new data file is taken on, 15 when its load
// completes, 25 when the data is applied. A cached file goes from 10 straight to 25.
constexpr int kStepAccepted = 10;
constexpr int kStepArrived = 15;
constexpr int kStepApplied = 25;

// A missing key gives 0, which ParseMapData treats as an invalid file.
uint32_t ReadUInt(const rapidjson::Value& object, const char* key)
{
    return static_cast<uint32_t>(BWJsonUtil::GetInt(object, key, 0));
}

} // namespace

BaseMapScene::BaseMapScene() = default;

// A bundle is still held here only if SetMapBundle stored it and ChangeMap never consumed it.
BaseMapScene::~BaseMapScene()
{
    if (m_mapBundle) {
        m_mapBundle->release();
        m_mapBundle = nullptr;
    }
}

bool BaseMapScene::init()
{
    if (!BaseScene::init()) {
        return false;
    }
    CreateLayers();
    return true;
}

// Fills slots 0, 1, 2 and 5 and leaves 3 and 4 empty. The z values put the grid (50) above picture
// layers 0 and 1 (30 and 40) and below picture layer 2 (80). Slots already filled are skipped, so
// a repeated call adds nothing twice.
void BaseMapScene::CreateLayers()
{
    struct Slot { int index; int z; bool grid; };
    const Slot slots[] = { { 0, 30, false }, { 1, 40, false }, { 5, 50, true }, { 2, 80, false } };
    for (const Slot& slot : slots) {
        if (m_layers[slot.index]) {
            continue;
        }
        ParallaxObject* layer = slot.grid ? static_cast<ParallaxObject*>(MapGridLayer::create())
                                          : static_cast<ParallaxObject*>(MapDynamicLayer::create());
        AddLayer(layer, slot.index, slot.z);
    }
}

// Puts a layer into an empty slot and under the colour layer. m_layers holds plain pointers
// without a reference of its own; the parent's child list keeps the node alive. That is why the
// slot is written last and stays empty when there is no colour layer.
void BaseMapScene::AddLayer(ParallaxObject* layer, int index, int z)
{
    if (!layer || index < 0 || index >= kLayerCount || m_layers[index]) {
        return;
    }
    // Every map layer is a node as well; the mix-in alone cannot be shown.
    ember::EMNode* node = dynamic_cast<ember::EMNode*>(layer);
    if (!node) {
        return;
    }
    layer->ResetLayer();
    node->setIgnoreAnchorPointForPosition(true);
    node->setAnchorPoint(ember::EMCoord(0, 0));
    node->setPosition(ember::EMCoord(0, 0));
    if (!m_colorLayer) {
        return;
    }
    if (node->getParent() != m_colorLayer) {
        // Leaving the old parent may drop the last reference, so one is held until addChild has
        // taken its own. Removal without cleanup keeps the node's running actions and schedules.
        node->retain();
        node->removeFromParentAndCleanup(false);
        m_colorLayer->addChild(node, z);
        node->release();
    }
    m_layers[index] = layer;
}

// Null for an index out of range as well as for an empty slot, so callers must test the result.
ParallaxObject* BaseMapScene::GetLayer(int index) const
{
    return index >= 0 && index < kLayerCount ? m_layers[index] : nullptr;
}

// The order matters to overrides: the UI root is attached before overlays are prepared and screens
// opened, and OnEnterFinished comes last.
void BaseMapScene::onEnterTransitionDidFinish()
{
    BaseScene::onEnterTransitionDidFinish();
    AttachUI();
    PrepareOverlays();
    OpenMapScreens();
    OnEnterFinished();
}

void BaseMapScene::AttachUI()
{
    AttachUIRoot();
    if (!BWUISystem::HasInstance()) {
        return;
    }
    BWUISystem* ui = BWUISystem::GetInstance();
    ember::brightwork::BWUILayer* root = ui->GetRootLayer();
    if (!root) {
        return;
    }
    ClientDebugConfig* debug = GameConfig::GetInstance()->GetConfig<ClientDebugConfig>();
    if (debug && debug->IsShowUIBlockLayer()) {
        root->SetBlockColor(0x7D212121);
    }
    // The block layer gets the UI's size, scale and origin, so it covers the same area as the UI.
    // With anchor (0, 0) in effect, its position is its lower left corner.
    if (ember::EMNode* block = root->GetBlockLayer()) {
        block->setIgnoreAnchorPointForPosition(false);
        block->setAnchorPoint(ember::EMCoord(0, 0));
        block->setContentSize(ui->GetUISize());
        block->setScale(ui->GetUIScale());
        block->setPosition(ui->GetUIOrigin());
    }
}

// OnExitStarted runs first, while the armature files are still registered, so an override can let
// go of objects that use them before the files are unloaded.
void BaseMapScene::onExit()
{
    OnExitStarted();
    UnloadAllArmatureFiles();
    BaseScene::onExit();
}

// The shift comes before drawing, so a scroll made earlier in this frame shows without the layers
// trailing one frame behind.
void BaseMapScene::visit()
{
    UpdateParallax();
    BaseScene::visit();
}

// The layers are children of the colour layer and already move with it, so each gets only the
// difference p * ratio - p. Ratio 1 gives 0 and the layer stays fixed to the map; ratio 0.5 with
// the colour layer at x = -200 gives -100 + 200 = 100, so the layer lags behind.
void BaseMapScene::UpdateParallax()
{
    if (!m_colorLayer) {
        return;
    }
    const ember::EMCoord p = m_colorLayer->getPosition();
    // The remembered position starts at (-100, -100), so a colour layer resting at (0, 0) still
    // gets its first pass.
    if (p.x != m_lastColorLayerPosition.x || p.y != m_lastColorLayerPosition.y) {
        for (ParallaxObject* layer : m_layers) {
            if (!layer) {
                continue;
            }
            const ember::EMCoord& r = layer->GetParallaxRatio();
            if (ember::EMNode* node = dynamic_cast<ember::EMNode*>(layer)) {
                node->setPosition(ember::EMCoord(p.x * r.x - p.x, p.y * r.y - p.y));
            }
        }
    }
    m_lastColorLayerPosition = p;
    // Runs even when nothing scrolled, because a map change can replace the tiles while the
    // position stays the same.
    HideCoveredLayers();
}

// A picture layer under one whose opaque tiles fill the window draws nothing anyone would see, nor
// does the colour layer's own quad under such a layer of its own.
void BaseMapScene::HideCoveredLayers()
{
    ember::EMDirector* director = ember::EMDirector::sharedDirector();
    const ember::EMExtent win = director->getWinSize();
    const ember::EMBounds window(0, 0, win.width, win.height);
    // A slot that is empty or holds no DynamicLayer stays null here with covers false, so it
    // neither hides another layer nor is hidden.
    DynamicLayer* pictures[kLayerCount] = {};
    bool covers[kLayerCount] = {};
    for (int i = 0; i < kLayerCount; ++i) {
        pictures[i] = dynamic_cast<DynamicLayer*>(m_layers[i]);
        covers[i] = pictures[i] && pictures[i]->CoversOpaquely(window);
    }
    bool quadCovered = false;
    for (int i = 0; i < kLayerCount; ++i) {
        DynamicLayer* layer = pictures[i];
        if (!layer) {
            continue;
        }
        // Children at z 0 and above are drawn after their parent's own quad.
        if (covers[i] && m_colorLayer && layer->getParent() == m_colorLayer && layer->getZOrder() >= 0) {
            quadCovered = true;
        }
        bool covered = false;
        for (int j = 0; j < kLayerCount && !covered; ++j) {
            // Z orders compare only between children of one parent, hence the parent test. The
            // comparison is strict: a covering layer at z 40 hides its sibling at 30, but not one
            // also at 40.
            covered = covers[j] && j != i && pictures[j]->getParent() == layer->getParent() &&
                      pictures[j]->getZOrder() > layer->getZOrder();
        }
        // Set on both outcomes, so a layer is drawn again as soon as the one above stops filling
        // the window.
        layer->SetCoveredAbove(covered);
    }
    if (m_colorLayer) {
        m_colorLayer->setQuadCovered(quadCovered);
    }
}

void BaseMapScene::Update(float dt)
{
    for (ParallaxObject* layer : m_layers) {
        if (layer) {
            layer->UpdateLayer(dt);
        }
    }
    m_mapEvent.Update(dt);
}

void BaseMapScene::EnterMap(BWBundle* bundle)
{
    SetMapBundle(bundle);
    ChangeMap();
}

// The new bundle is retained before the old one is released, so passing the bundle already held
// does not destroy it. Null just drops the held one.
void BaseMapScene::SetMapBundle(BWBundle* bundle)
{
    if (bundle) {
        bundle->retain();
    }
    if (m_mapBundle) {
        m_mapBundle->release();
    }
    m_mapBundle = bundle;
}

// Consumes the held bundle, so a second call without a new bundle does nothing. An id of 0, a type
// outside 0 to 3, an unknown map or a row without a data file leaves the current map as it is.
void BaseMapScene::ChangeMap()
{
    if (!m_mapBundle) {
        return;
    }
    BWBundle* bundle = m_mapBundle;
    // Released at the end whatever happens; the map event may start another change.
    m_mapBundle = nullptr;
    const int id = bundle->GetInt32("bundle_key_map_id");
    const int type = bundle->GetInt32("bundle_key_map_type");
    if (id == 0) {
        // Nothing to enter.
    } else if (id == m_mapId) {
        // The map is already current, so nothing is rebuilt, but the map event is still told, as
        // after a real load.
        m_mapEvent.OnMapLoaded(this);
    } else if (type >= 0 && type <= 3) {
        MapConfig* maps = GameConfig::GetInstance()->GetConfig<MapConfig>();
        const MapRow* row = maps ? maps->GetMap(static_cast<unsigned int>(id)) : nullptr;
        if (row) {
            // The music starts once the row is found, even if the row names no data file and the
            // map itself does not change.
            PlayBackgroundMusic(row->music_file.c_str(), true, false);
            if (!row->data_file.empty()) {
                m_mapType = type;
                m_mapId = id;
                const int x = bundle->GetInt32("bundle_key_map_enter_x");
                const int y = bundle->GetInt32("bundle_key_map_enter_y");
                m_enterCell.x = x < 0 ? 0 : x;
                m_enterCell.y = y < 0 ? 0 : y;
                // Different map ids can share one data file. The id, type and enter cell have
                // changed by now, but the layers and scale depend on the file alone and are kept.
                if (row->data_file == m_currentMapFile) {
                    m_mapEvent.OnMapLoaded(this);
                } else {
                    // Set before the load starts, since OnMapFileLoaded compares the name it
                    // receives with this one.
                    m_currentMapFile = row->data_file;
                    SetLoadingStep(kStepAccepted);
                    auto cached = m_mapDataCache.find(m_currentMapFile);
                    if (m_cacheCapacity != 0 && cached != m_mapDataCache.end()) {
                        // A copy, so the data outlives its cache entry should the map event change
                        // the cache during ApplyMapData.
                        const MapData data = cached->second;
                        ApplyMapData(data);
                    } else {
                        ember::EMResourceManager::sharedResourceManager()->loadFileAsync(
                            m_currentMapFile.c_str(), this,
                            static_cast<ember::FileLoadedSelector>(&BaseMapScene::OnMapFileLoaded));
                    }
                }
            }
        }
    }
    // Balances the retain made in SetMapBundle.
    bundle->release();
}

// Listeners hear the step before GameMapManager records it. Without a notification center neither
// happens.
void BaseMapScene::SetLoadingStep(int step)
{
    if (BWNotificationCenter::HasInstance()) {
        BWBundle* bundle = BWBundle::CreateRetained();
        bundle->PutInt32("loading_step", step);
        BWNotificationCenter::GetInstance()->PostNotification("on_loading_percentage_changed", bundle);
        GameMapManager::GetInstance()->SetLoadingStep(step);
    }
}

// Builds the result in a local and moves it into out only at the very end, which is how out stays
// untouched on each failing return.
bool BaseMapScene::ParseMapData(const char* text, MapData& out)
{
    if (!text) {
        return false;
    }
    rapidjson::Document document;
    if (!BWJsonUtil::Parse(&document, text) || !document.IsObject()) {
        return false;
    }
    MapData data;
    data.MapW = ReadUInt(document, "MapW");
    data.MapH = ReadUInt(document, "MapH");
    data.CellW = ReadUInt(document, "CellW");
    data.CellH = ReadUInt(document, "CellH");
    data.CellX = ReadUInt(document, "CellX");
    data.CellY = ReadUInt(document, "CellY");
    data.PuzzleW = ReadUInt(document, "PuzzleW");
    data.PuzzleH = ReadUInt(document, "PuzzleH");
    data.Fmt = BWJsonUtil::GetString(document, "Fmt", "");
    data.Prefix = BWJsonUtil::GetString(document, "Prefix", "");
    if (!data.MapW || !data.MapH || !data.CellW || !data.CellH || !data.CellX || !data.CellY || !data.PuzzleW ||
        !data.PuzzleH || data.Fmt.empty() || data.Prefix.empty()) {
        return false;
    }
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. The
    // limit itself is allowed, so 2048 x 2048 = 4194304 cells is accepted.
    if (static_cast<uint64_t>(data.CellX) * data.CellY > kMaxCells) {
        BW_LOG_ERROR("Map grid of %u x %u cells refused.", data.CellX, data.CellY);
        return false;
    }
    const rapidjson::Value& layers = BWJsonUtil::GetObject(document, "Layers");
    // Layers are optional. One missing from the file keeps cn and rn at 0, which makes
    // BuildTileLayer clear that slot; entries past the third are ignored.
    if (layers.IsArray()) {
        for (rapidjson::SizeType c = 0; c < layers.Size() && c < kTileLayers; ++c) {
            const rapidjson::Value& element = layers[c];
            MapLayerData& layer = data.layers[c];
            layer.cn = BWJsonUtil::GetInt(element, "cn", 0);
            layer.rn = BWJsonUtil::GetInt(element, "rn", 0);
            layer.sc = BWJsonUtil::GetInt(element, "sc", 0);
            layer.ec = BWJsonUtil::GetInt(element, "ec", 0);
            layer.sr = BWJsonUtil::GetInt(element, "sr", 0);
            layer.er = BWJsonUtil::GetInt(element, "er", 0);
            // The default ratio of 1 makes the layer move exactly with the map.
            layer.rx = BWJsonUtil::GetFloat(element, "rx", 1.0f);
            layer.ry = BWJsonUtil::GetFloat(element, "ry", 1.0f);
            layer.k = BWJsonUtil::GetString(element, "k", "u");
        }
    }
    const rapidjson::Value& masks = BWJsonUtil::GetObject(document, "Masks");
    if (masks.IsArray()) {
        data.masks.reserve(masks.Size() < kMaxCells ? masks.Size() : kMaxCells);
        for (rapidjson::SizeType i = 0; i < masks.Size(); ++i) {
            // A value that is no integer puts its cell into no set.
            data.masks.push_back(masks[i].IsInt() ? masks[i].GetInt() : -1);
        }
    }
    out = std::move(data);
    return true;
}

// Step 15 is reported before the result is checked, so it shows on a failed load too. Missing
// bytes, an empty file or text that does not parse ends in MapLoadFailed.
void BaseMapScene::OnMapFileLoaded(const char* file, unsigned char* bytes, int size)
{
    SetLoadingStep(kStepArrived);
    if (file && bytes && size > 0 && m_currentMapFile == file) {
        MapData data;
        if (ParseMapData(reinterpret_cast<const char*>(bytes), data)) {
            CacheMapData(file, data);
            ApplyMapData(data);
            return;
        }
    }
    MapLoadFailed();
}

// The map event hears of the failure before the channel restarts the game, while the map id and
// file name are still those of the failed map.
void BaseMapScene::MapLoadFailed()
{
    m_mapEvent.OnMapLoadFailed(m_mapId, m_currentMapFile.c_str());
    // The loading screen would wait for ever: the game starts over from the entrance.
    BW_LOG_ERROR("Map %d Load Fail: %s", m_mapId, m_currentMapFile.c_str());
    if (ChannelManager::HasInstance()) {
        if (Channel* channel = ChannelManager::GetInstance()->GetChannel()) {
            channel->RestartGame();
        }
    }
}

// The cache is a sorted map, so begin() is the file whose name sorts first, not the one stored
// longest ago. A file already cached keeps its old entry, since emplace does not overwrite.
// Capacity 0 turns storing off here and lookup off in ChangeMap.
void BaseMapScene::CacheMapData(const std::string& file, const MapData& data)
{
    if (m_cacheCapacity == 0) {
        return;
    }
    if (m_mapDataCache.size() > m_cacheCapacity) {
        m_mapDataCache.erase(m_mapDataCache.begin());
    }
    m_mapDataCache.emplace(file, data);
}

// Common end of the cached and the loaded path. m_mapData must be set first, because the build
// steps read it rather than the parameter. Without a UI system the data is stored and the event
// sent, but no layer is built.
void BaseMapScene::ApplyMapData(const MapData& data)
{
    SetLoadingStep(kStepApplied);
    m_mapData = data;
    if (BWUISystem::HasInstance() && m_mapData.MapH) {
        BWUISystem* ui = BWUISystem::GetInstance();
        const float scale = ui->GetUIScale();
        const float w = ui->GetUISize().width * scale;
        const float h = ui->GetUISize().height * scale;
        // Fits the map's height to the UI's height on screen: a UI 640 high and a map 1280 high
        // give 0.5. The MapH test above keeps this from dividing by zero.
        m_mapScale = h / static_cast<float>(m_mapData.MapH);
        const ember::EMExtent size(static_cast<float>(m_mapData.MapW), static_cast<float>(m_mapData.MapH));
        if (m_colorLayer) {
            // The content size stays in unscaled map pixels; the node's scale does the fitting, so
            // children can be placed in map coordinates.
            m_colorLayer->setContentSize(size);
            m_colorLayer->setScale(m_mapScale);
        }
        for (int i = 0; i < kTileLayers; ++i) {
            BuildTileLayer(i, size, ember::EMBounds(0, 0, w, h), m_mapScale);
        }
        BuildGridLayer(size);
        OnMapSizeChanged(size);
        // Scrolls back to the map's left edge. The vertical position is left alone.
        if (m_colorLayer) {
            m_colorLayer->setPositionX(0);
        }
    }
    // Comes last, so whoever reacts to the event finds the scale, layers and grid of the new map
    // in place.
    m_mapEvent.OnMapLoaded(this);
}

// The index picks both the layer slot and the file's layer record, so picture layers must sit in
// slots 0 to 2.
void BaseMapScene::BuildTileLayer(int index, const ember::EMExtent& size, const ember::EMBounds& visible, float scale)
{
    if (index < 0 || index >= kTileLayers) {
        return;
    }
    MapDynamicLayer* layer = dynamic_cast<MapDynamicLayer*>(m_layers[index]);
    if (!layer) {
        return;
    }
    const MapLayerData& record = m_mapData.layers[index];
    layer->SetParallaxRatio(ember::EMCoord(record.rx, record.ry));
    if (record.cn != 0 && record.rn != 0) {
        layer->SetMargins(100, 100, 100, 100, scale);
        LayerTileData config;
        config.rows = record.rn;
        config.columns = record.cn;
        config.tileWidth = m_mapData.PuzzleW;
        config.tileHeight = m_mapData.PuzzleH;
        config.firstRow = record.sr;
        config.firstColumn = record.sc;
        config.lastRow = record.er;
        config.lastColumn = record.ec;
        config.prefix = m_mapData.Prefix;
        config.format = m_mapData.Fmt;
        config.key = record.k;
        layer->SetLayerData(config, size, visible);
    } else {
        // With no rows or no columns the layer is emptied; otherwise the previous map's tiles
        // would stay on screen.
        layer->ClearTiles();
    }
}

void BaseMapScene::BuildGridLayer(const ember::EMExtent& size)
{
    MapGridLayer* grid = dynamic_cast<MapGridLayer*>(m_layers[5]);
    if (!grid) {
        return;
    }
    grid->setContentSize(size);
    // The grid takes the parallax ratio of picture layer 1, so the cells stay aligned with that
    // picture while the map scrolls.
    grid->SetParallaxRatio(ember::EMCoord(m_mapData.layers[1].rx, m_mapData.layers[1].ry));
    grid->SetMasks(m_mapData.CellW, m_mapData.CellH, m_mapData.CellX, m_mapData.CellY, m_mapData.masks);
}

// Rounds down, so with CellW 40 a point at x = 95 falls in column 2. Negative results become 0,
// but there is no upper limit: a point past the right edge gives a column beyond the grid. Before
// a map is applied the result is a default MapCell.
MapCell BaseMapScene::PointToCell(const ember::EMCoord& point) const
{
    MapCell cell;
    if (!m_mapData.CellW || !m_mapData.CellH) {
        return cell;
    }
    const float x = std::floor(point.x / static_cast<float>(m_mapData.CellW));
    const float y = std::floor(point.y / static_cast<float>(m_mapData.CellH));
    cell.x = x > 0 ? static_cast<int>(x) : 0;
    cell.y = y > 0 ? static_cast<int>(y) : 0;
    return cell;
}

// Gives the cell's centre, with the half rounded down: for CellW 40, column 2 gives 80 + 20 = 100;
// for CellW 25 the half is 12. Cell coordinates must not be negative, as the arithmetic is
// unsigned.
ember::EMCoord BaseMapScene::CellToPoint(const MapCell& cell) const
{
    const uint32_t x = static_cast<uint32_t>(cell.x) * m_mapData.CellW + m_mapData.CellW / 2;
    const uint32_t y = static_cast<uint32_t>(cell.y) * m_mapData.CellH + m_mapData.CellH / 2;
    return ember::EMCoord(static_cast<float>(x), static_cast<float>(y));
}

// The limits are the centres of the first and last cells, not the map's edges. With 50 columns of
// width 40, x is kept between 20 and 49 * 40 + 20 = 1980. Without map data the result is (0, 0).
ember::EMCoord BaseMapScene::ClampToMap(const ember::EMCoord& point) const
{
    const int lastX = m_mapData.CellX ? static_cast<int>(m_mapData.CellX) - 1 : 0;
    const int lastY = m_mapData.CellY ? static_cast<int>(m_mapData.CellY) - 1 : 0;
    const ember::EMCoord low = CellToPoint(MapCell{ 0, 0 });
    const float highX = CellToPoint(MapCell{ lastX, 0 }).x;
    const float highY = CellToPoint(MapCell{ 0, lastY }).y;
    ember::EMCoord p = point;
    p.x = p.x < low.x ? low.x : (p.x > highX ? highX : p.x);
    p.y = p.y < low.y ? low.y : (p.y > highY ? highY : p.y);
    return p;
}

// Without a grid layer no cell counts as masked, so FindFreeCell then leaves its cell where it is.
bool BaseMapScene::IsCellMasked(const MapCell& cell, int set) const
{
    if (set > 2) {
        return false;
    }
    MapGridLayer* grid = dynamic_cast<MapGridLayer*>(m_layers[5]);
    return grid && grid->IsCellMasked(cell, set);
}

// Walks up or down the cell's column, never sideways, until it leaves mask set 0. With away it
// first heads for the nearer edge, otherwise for the middle. With 10 rows, all masked, row 7 and
// away, it visits 8, 9, then 8, 7 and on down to 1 before turning again. On map type 3 the cell is
// kept as given.
void BaseMapScene::FindFreeCell(MapCell& cell, bool away) const
{
    const int rows = static_cast<int>(m_mapData.CellY);
    if (rows <= 0) {
        return;
    }
    const int half = rows / 2;
    const float middle = static_cast<float>(rows) * 0.5f;
    const MapCell start = cell;
    // A column wholly in mask set 0 has no free cell: after a sweep of both directions the walk
    // gives up where it began.
    for (int steps = 0; m_mapType != 3 && IsCellMasked(cell, 0); ++steps) {
        if (steps >= 2 * rows) {
            cell = start;
            return;
        }
        // Turn at either edge (rows 0, 1, rows - 1 and rows), so the walk stays within the grid.
        if (cell.y <= 1 || cell.y >= rows - 1) {
            away = false;
        }
        const bool upper = cell.y > half;
        if (away) {
            cell.y += upper ? 1 : -1;
        } else {
            cell.y += upper ? -1 : 1;
            // Crossing the middle flips what "away" means. From row 6 of 10 the step down to 5
            // sets away, so the next step goes on to 4 instead of back to 6.
            away = upper != (static_cast<float>(cell.y) > middle);
        }
        // Needed for tiny grids and for a start row outside the grid: with a single row the step
        // from 0 leads to 1 and is brought back to 0.
        if (cell.y < 0) {
            cell.y = 0;
        } else if (cell.y > rows - 1) {
            cell.y = rows - 1;
        }
    }
}

// Gives the colour layer position that centres the point horizontally without showing space past
// the map's ends; y is always the UI origin. With a UI 960 wide, MapW 4000 and scale 0.5 the map
// is 2000 wide: point x 2000 gives -(1000 - 480) = -520, x 3400 stops at -1040 and x 600 at 0.
ember::EMCoord BaseMapScene::GetFocusPosition(const ember::EMCoord& point) const
{
    float w = 0;
    float originY = 0;
    if (BWUISystem::HasInstance()) {
        BWUISystem* ui = BWUISystem::GetInstance();
        w = ui->GetUISize().width * ui->GetUIScale();
        originY = ui->GetUIOrigin().y;
    }
    const float s = m_mapScale;
    const float px = point.x * s;
    const float mapWidth = s * static_cast<float>(m_mapData.MapW);
    float x;
    if (px + w / 2 >= mapWidth) {
        x = -(mapWidth - w);
    } else if (px <= w / 2) {
        x = 0;
    } else {
        x = -(px - w / 2);
    }
    return ember::EMCoord(x, originY);
}

// Moves only the colour layer; the parallax offsets of the layers follow at the next visit().
void BaseMapScene::FocusOn(const ember::EMCoord& point)
{
    if (m_colorLayer) {
        m_colorLayer->setPosition(GetFocusPosition(point));
    }
}

void BaseMapScene::LoadArmatureFile(const char* file)
{
    if (!file || !*file || m_armatureFiles.count(file)) {
        return;
    }
    // Registered with an empty sheet list before the request goes out, so a second call during the
    // load starts nothing and OnArmatureDataLoaded finds its entry.
    m_armatureFiles[file];
    EMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfoAsync(
        file, this, static_cast<ember::extension::ArmatureAsyncLoadCallback>(&BaseMapScene::OnArmatureDataLoaded));
}

// True from the moment of the request, so it does not tell whether the load has completed.
bool BaseMapScene::IsArmatureFileRegistered(const char* file) const
{
    return file && m_armatureFiles.count(file) != 0;
}

void BaseMapScene::OnArmatureDataLoaded(const char* file, const char*, const ArmatureSheetList& sheets, float value)
{
    if (!file || !*file) {
        return;
    }
    auto entry = m_armatureFiles.find(file);
    // UnloadAllArmatureFiles may have cleared the list while the load was pending; such a late
    // result is dropped and no hook is called.
    if (entry == m_armatureFiles.end()) {
        return;
    }
    // The sheet names are kept because unloading needs them to find the sprite frames to remove.
    entry->second = sheets;
    OnArmatureFileReady(file, entry->second, value);
}

void BaseMapScene::UnloadArmatureFile(const char* file)
{
    if (!file || !*file) {
        return;
    }
    EMArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(file);
    auto entry = m_armatureFiles.find(file);
    if (entry == m_armatureFiles.end()) {
        return;
    }
    for (const auto& pair : entry->second) {
        ember::EMSpriteFrameCache::sharedSpriteFrameCache()->removeFramesFromPlist(pair.first.c_str());
    }
    // Sprite frames hold their textures, so the sweep can free a texture only after the frames are
    // gone.
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

// Sweeps the texture cache once after all files instead of once per file, and not at all when no
// file was registered.
void BaseMapScene::UnloadAllArmatureFiles()
{
    if (m_armatureFiles.empty()) {
        return;
    }
    for (const auto& entry : m_armatureFiles) {
        EMArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(entry.first);
        for (const auto& pair : entry.second) {
            ember::EMSpriteFrameCache::sharedSpriteFrameCache()->removeFramesFromPlist(pair.first.c_str());
        }
    }
    m_armatureFiles.clear();
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

// The callbacks are cleared before removal, so an armature that something else still retains
// cannot call back into its old target. The caller's pointer is set to null because the armature
// may be destroyed here.
void BaseMapScene::RemoveArmature(ember::extension::EMArmature*& armature)
{
    if (!armature) {
        return;
    }
    if (ember::extension::EMArmatureAnimation* animation = armature->getAnimation()) {
        animation->stop();
        animation->setFrameEventCallback(nullptr, nullptr);
        animation->setMovementEventCallback(nullptr, nullptr);
    }
    armature->removeFromParentAndCleanup(true);
    armature = nullptr;
}
