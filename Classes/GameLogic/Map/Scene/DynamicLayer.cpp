/*
 * Streams a tiled picture layer. UpdateTiles turns the load rect into a range of columns and rows,
 * requests the names not yet loaded and drops the tiles outside the range. Answers come back
 * through TileTextureArrived to OnTileTextureLoaded, which looks the texture's name up in
 * m_tilePositions and records the tile in m_loadedTiles. The name built by TileName is thus the
 * key that ties request, maps and texture cache together. Margins must be set before SetLayerData,
 * since ComputeBounds reads them there.
 */
#include "DynamicLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BWLog.h"
#include "EMArray.h"
#include "EMResourceManager.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

using ember::EMCoord;
using ember::EMResourceManager;

namespace {

// Rounds down, not towards zero, so a point left of or below the origin gets a negative index: -10
// with size 256 gives -1, where truncation would give 0.
int32_t FloorDiv(float value, uint32_t size)
{
    return static_cast<int32_t>(std::floor(value / static_cast<float>(size)));
}

// The smaller of two limits compared as unsigned numbers: a negative limit counts as the largest.
int32_t UnsignedMin(int32_t a, int32_t b)
{
    // For -1 and 7 the first reads as 4294967295, so 7 is returned. Two negative limits still give
    // a negative one, which leaves the window empty.
    return static_cast<uint32_t>(a) <= static_cast<uint32_t>(b) ? a : b;
}

} // namespace

DynamicLayer::~DynamicLayer() = default;

void DynamicLayer::visit()
{
    // Returning before the base visit skips the tiles as well; they stay loaded, so the layer can
    // show again without new requests.
    if (m_coveredAbove) {
        return;
    }
    ember::EMNode::visit();
}

bool DynamicLayer::CoversOpaquely(const ember::EMBounds& rect)
{
    if (!isVisible() || !getChildren() || rect.size.width <= 0 || rect.size.height <= 0) {
        return false;
    }
    // A hidden ancestor hides the layer too, so a visible layer under it still covers nothing.
    for (ember::EMNode* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    // The opaque tiles in world points, clipped to the rect; translated only, never turned or scaled.
    std::vector<ember::EMBounds> boxes;
    ember::EMArray* children = getChildren();
    for (uint32_t i = 0; i < children->count(); ++i) {
        ember::EMSprite* sprite = dynamic_cast<ember::EMSprite*>(children->objectAtIndex(i));
        if (!sprite || !sprite->isVisible() || sprite->getDisplayedOpacity() != 255 || !sprite->getTexture() ||
            !sprite->getTexture()->isOpaque()) {
            continue;
        }
        const ember::emBlendPair& blend = sprite->getBlendFunc();
        // With an opaque picture at full opacity the source alpha is 1, so either source factor
        // replaces what lies below. Other blends could let it show through.
        if ((blend.src != GL_ONE && blend.src != GL_SRC_ALPHA) || blend.dst != GL_ONE_MINUS_SRC_ALPHA) {
            continue;
        }
        const ember::EMAffine2D t = sprite->nodeToWorldTransform();
        // A turned, skewed or mirrored tile is left out, because its origin plus size would not
        // give its box. A positive scale is accepted and counted in the far edges below.
        if (t.b != 0.0f || t.c != 0.0f || t.a <= 0.0f || t.d <= 0.0f) {
            continue;
        }
        const ember::EMExtent size = sprite->getContentSize();
        const float x0 = std::max(t.tx, rect.getMinX());
        const float y0 = std::max(t.ty, rect.getMinY());
        const float x1 = std::min(t.tx + size.width * t.a, rect.getMaxX());
        const float y1 = std::min(t.ty + size.height * t.d, rect.getMaxY());
        if (x1 > x0 && y1 > y0) {
            boxes.emplace_back(x0, y0, x1 - x0, y1 - y0);
        }
    }
    // Every cell between the boxes' edges must lie in some box.
    std::vector<float> xs = { rect.getMinX(), rect.getMaxX() };
    std::vector<float> ys = { rect.getMinY(), rect.getMaxY() };
    for (const ember::EMBounds& box : boxes) {
        xs.push_back(box.getMinX());
        xs.push_back(box.getMaxX());
        ys.push_back(box.getMinY());
        ys.push_back(box.getMaxY());
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    // Edges sorted along both axes cut the rect into cells, and one midpoint decides for a whole
    // cell. For a rect from 0 to 100 with boxes 0 to 60 and 70 to 100, the midpoint 65 lies in no
    // box and the answer is false. With no boxes, the rect itself is the one cell and fails the
    // same way.
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            // Skips the empty cells that repeated edges make, and hairline gaps from float
            // rounding between neighbouring tiles.
            if (xs[i + 1] - xs[i] < 1e-3f || ys[j + 1] - ys[j] < 1e-3f) {
                continue;
            }
            const float cx = (xs[i] + xs[i + 1]) * 0.5f;
            const float cy = (ys[j] + ys[j + 1]) * 0.5f;
            const bool inside = std::any_of(boxes.begin(), boxes.end(), [cx, cy](const ember::EMBounds& box) {
                return cx > box.getMinX() && cx < box.getMaxX() && cy > box.getMinY() && cy < box.getMaxY();
            });
            if (!inside) {
                return false;
            }
        }
    }
    return true;
}

std::string DynamicLayer::TileName(const LayerTileData& data, int row, int column)
{
    return data.prefix + "_" + data.key + "_" + std::to_string(row) + "_" + std::to_string(column) + "." + data.format;
}

// Negative margins become 0 and scaled ones lose their fraction: 33 at scale 1.5 gives 49. The
// stored order differs from the parameter order. The load rect is not recomputed here, so new
// margins count from the next change of layer data.
void DynamicLayer::SetMargins(int left, int top, int right, int bottom, float scale)
{
    auto scaled = [scale](int value) { return static_cast<int32_t>(static_cast<float>(std::max(0, value)) * scale); };
    m_margins[0] = scaled(left);
    m_margins[1] = scaled(right);
    m_margins[2] = scaled(top);
    m_margins[3] = scaled(bottom);
}

void DynamicLayer::SetLayerData(const LayerTileData& data, const ember::EMExtent& size, const ember::EMBounds& viewRect)
{
    if (data == m_layerData) {
        return;
    }
    // Must come before the assignment, because ClearTiles resets m_layerData and m_valid.
    ClearTiles();
    m_layerData = data;
    m_valid = data.IsValid();
    if (!m_valid) {
        return;
    }
    m_viewRect = viewRect;
    setContentSize(size);
    ComputeBounds();
    // Forces the first pass. A new window of column 0 and row 0 alone equals the one ClearTiles
    // leaves, and without the flag that tile would not be requested.
    m_windowChanged = true;
}

void DynamicLayer::ComputeBounds()
{
    const LayerTileData& d = m_layerData;
    const int32_t firstRow = std::max(0, d.firstRow);
    const int32_t firstColumn = std::max(0, d.firstColumn);
    // The last index is the nearer of the file's limit and first plus count less one: first 0, 8
    // columns and a limit of 20 give 7, while a limit of 5 gives 5.
    m_bounds[0] = UnsignedMin(d.lastColumn, static_cast<int32_t>(static_cast<uint32_t>(d.firstColumn) + d.columns - 1));
    m_bounds[1] = UnsignedMin(d.lastRow, static_cast<int32_t>(static_cast<uint32_t>(d.firstRow) + d.rows - 1));
    m_bounds[2] = firstColumn;
    m_bounds[3] = firstRow;
    m_tilePositions.clear();
    const int32_t left = m_margins[0], right = m_margins[1], top = m_margins[2], bottom = m_margins[3];
    // Y grows upwards, so the bottom margin lowers the origin. A 960 by 640 view at (0, 0) with
    // margins of 100 becomes 1160 by 840 at (-100, -100).
    m_loadRect = ember::EMBounds(m_viewRect.origin.x - left, m_viewRect.origin.y - bottom,
                                 m_viewRect.size.width + left + right, m_viewRect.size.height + bottom + top);
}

void DynamicLayer::ClearTiles()
{
    m_layerData = LayerTileData();
    m_valid = false;
    // Forgetting the places makes answers still on their way count as old data in
    // OnTileTextureLoaded.
    m_tilePositions.clear();
    for (auto& entry : m_droppedTiles) {
        RemoveTile(entry.second);
    }
    m_droppedTiles.clear();
    for (auto& entry : m_loadedTiles) {
        RemoveTile(entry.second);
    }
    m_loadedTiles.clear();
    m_window = TileWindow();
}

bool DynamicLayer::ComputeWindow()
{
    // Both corners into the layer's space: its scrolling and parallax offset count.
    const EMCoord p0 = convertToNodeSpace(m_loadRect.origin);
    const EMCoord p1 = convertToNodeSpace(
        EMCoord(m_loadRect.origin.x + m_loadRect.size.width, m_loadRect.origin.y + m_loadRect.size.height));
    TileWindow window;
    // The bounds' first column and row are never negative: raising to them raises to 0 as well.
    window.firstColumn = std::max(FloorDiv(p0.x, m_layerData.tileWidth), m_bounds[2]);
    window.lastColumn = std::min(FloorDiv(p1.x, m_layerData.tileWidth), m_bounds[0]);
    window.firstRow = std::max(FloorDiv(p0.y, m_layerData.tileHeight), m_bounds[3]);
    window.lastRow = std::min(FloorDiv(p1.y, m_layerData.tileHeight), m_bounds[1]);
    const bool changed = !(window == m_window);
    m_window = window;
    return changed || m_windowChanged;
}

void DynamicLayer::UpdateTiles()
{
    // Validity is tested first because ComputeWindow divides by the tile size, which may be zero
    // in invalid data.
    if (!m_valid || !ComputeWindow()) {
        return;
    }
    m_windowChanged = false;
    ++m_passCount;
    // Marks all loaded tiles stale, then clears the mark on those still in the window; what stays
    // marked is dropped below.
    for (auto& entry : m_loadedTiles) {
        entry.second.stale = true;
    }
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    for (int32_t column = m_window.firstColumn; column <= m_window.lastColumn; ++column) {
        for (int32_t row = m_window.firstRow; row <= m_window.lastRow; ++row) {
            const std::string name = TileName(m_layerData, row, column);
            auto loaded = m_loadedTiles.find(name);
            if (loaded != m_loadedTiles.end()) {
                // A tile recorded as missing is found here too, so it is not requested again until
                // it has left the window.
                loaded->second.stale = false;
                continue;
            }
            // The place is stored before the request, so even an answer given inside the call
            // finds it.
            TilePosition& place = m_tilePositions[name];
            place.column = static_cast<uint32_t>(column);
            place.row = static_cast<uint32_t>(row);
            place.position = EMCoord(static_cast<float>(column) * m_layerData.tileWidth,
                                     static_cast<float>(row) * m_layerData.tileHeight);
            // A name still on its way is asked for again; the second answer finds it loaded.
            resources->addTextureAsync(name.c_str(), this,
                                       textureloaded_selector(DynamicLayer::TileTextureArrived));
        }
    }
    for (auto it = m_loadedTiles.begin(); it != m_loadedTiles.end();) {
        if (it->second.stale) {
            m_droppedTiles.emplace(it->first, it->second);
            it = m_loadedTiles.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& entry : m_droppedTiles) {
        RemoveTile(entry.second);
    }
    m_droppedTiles.clear();
}

void DynamicLayer::TileTextureArrived(ember::EMTexture2D* texture, const char*, const char*, const char*, bool)
{
    OnTileTextureLoaded(texture);
}

void DynamicLayer::OnTileTextureLoaded(ember::EMTexture2D* texture)
{
    // A failed request leaves no record, so the next pass that covers the tile asks again.
    if (!texture) {
        return;
    }
    const std::string name = texture->getResourceName();
    if (m_loadedTiles.count(name)) {
        return;
    }
    auto place = m_tilePositions.find(name);
    if (place == m_tilePositions.end()) {
        // Asked for under older data: nothing is added and the picture leaves the cache.
        ember::EMTextureCache::sharedTextureCache()->removeTextureForKey(name.c_str());
        return;
    }
    TileRecord tile;
    tile.column = place->second.column;
    tile.row = place->second.row;
    tile.position = place->second.position;
    tile.fileName = name;
    tile.tag = TileTag(tile.column, tile.row);
    ember::EMTexture2D* picture = EMResourceManager::sharedResourceManager()->getTexture(name.c_str());
    ember::EMSprite* sprite = picture ? ember::EMSprite::createFromTexture(picture) : nullptr;
    if (!sprite) {
        BW_LOG_ERROR("Map Tile %s Not Available!", name.c_str());
        tile.state = kStateMissing;
        tile.stale = true;
    } else {
        // One sprite per tag: column 3, row 12 gives 30012. Tags stay distinct while rows are
        // below 10000.
        removeChildByTag(static_cast<int>(tile.tag), true);
        sprite->setTag(static_cast<int>(tile.tag));
        // The stored position is the tile's lower left corner, so the anchor must be there too.
        sprite->setAnchorPoint(EMCoord(0, 0));
        sprite->setPosition(tile.position);
        addChild(sprite);
        tile.spriteAdded = true;
    }
    m_loadedTiles[name] = tile;
}

// Takes the sprite off before dropping the cache entry. A missing tile has no sprite, and its tag
// must not be used for removal.
void DynamicLayer::RemoveTile(TileRecord& tile)
{
    tile.stale = true;
    if (tile.spriteAdded) {
        removeChildByTag(static_cast<int>(tile.tag), true);
        tile.spriteAdded = false;
    }
    ember::EMTextureCache::sharedTextureCache()->removeTextureForKey(tile.fileName.c_str());
}

MapDynamicLayer* MapDynamicLayer::create()
{
    MapDynamicLayer* layer = new MapDynamicLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void MapDynamicLayer::ResetParallax()
{
    // Tiles are requested 100 units before they come into view on each side.
    SetMargins(100, 100, 100, 100, 1.0f);
}

void MapDynamicLayer::UpdateParallax(float)
{
    UpdateTiles();
}
