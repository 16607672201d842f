/*
 * Keeps a map's masked cells as flat indices in three sets, answers membership queries on them,
 * and paints the grid and the masks for debugging. SetMasks comes first: it replaces the sets
 * together with the column count by which IsCellMasked turns a cell into the same kind of index.
 * Drawing is a separate path: visit draws the layer as usual and then calls DrawDebug, but only
 * while the layer is visible, a debug flag is on and no stored size is zero.
 */
#include "MapGridLayer.h"

#include <algorithm>
#include <cmath>

#include "ClientDebugConfig.h"
#include "EMDrawingPrimitives.h"
#include "EMGLStateCache.h"
#include "GameConfig.h"
#include "mathkit.h"

namespace {

struct Colour
{
    unsigned char r, g, b;
};

const Colour kGridColour = { 0, 255, 0 };
const Colour kMaskColours[MapGridLayer::kMaskSets] = { { 255, 0, 0 }, { 0, 0, 255 }, { 200, 200, 20 } };
constexpr float kMaskAlpha = 0.4f;

} // namespace

// A failed init drops the creation reference. On success the pointer is autoreleased, so the
// caller must retain it or add it to a parent to keep it.
MapGridLayer* MapGridLayer::create()
{
    MapGridLayer* layer = new MapGridLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MapGridLayer::init()
{
    if (!ParallaxLayer::init()) {
        return false;
    }
    // Read once: a debug file read later does not change a layer already made.
    ClientDebugConfig* debug = GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<ClientDebugConfig>()
                                                         : nullptr;
    // With no GameConfig instance, or no debug config in it, both flags stay off.
    m_showGrid = debug && debug->IsShowMapCell();
    m_showMasks = debug && debug->IsShowMapMask();
    return true;
}

void MapGridLayer::SetMasks(uint32_t cellWidth, uint32_t cellHeight, uint32_t columns, uint32_t rows,
                            const std::vector<int32_t>& masks)
{
    for (std::vector<uint32_t>& set : m_masks) {
        set.clear();
    }
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    m_columns = columns;
    m_rows = rows;
    for (size_t i = 0; i < masks.size(); ++i) {
        if (masks[i] >= 0 && masks[i] < kMaskSets) {
            // Positions run row by row: with 10 columns, i = 23 is column 3 of row 2. Pushing in
            // rising i leaves each set sorted and without duplicates.
            m_masks[masks[i]].push_back(static_cast<uint32_t>(i));
        }
    }
}

bool MapGridLayer::IsCellMasked(const MapCell& cell, int set) const
{
    if (set < 0 || set >= kMaskSets) {
        return false;
    }
    // An empty grid gets the upper bound 0, not -1, because std::clamp needs a low bound that is
    // not above the high one. In a grid of 10 by 5 the cell (12, 7) becomes (9, 4), index 49.
    const int64_t lastX = m_columns > 0 ? static_cast<int64_t>(m_columns) - 1 : 0;
    const int64_t lastY = m_rows > 0 ? static_cast<int64_t>(m_rows) - 1 : 0;
    const uint32_t x = static_cast<uint32_t>(std::clamp<int64_t>(cell.x, 0, lastX));
    const uint32_t y = static_cast<uint32_t>(std::clamp<int64_t>(cell.y, 0, lastY));
    const uint64_t index = static_cast<uint64_t>(x) + static_cast<uint64_t>(m_columns) * y;
    const std::vector<uint32_t>& masks = m_masks[set];
    return std::find(masks.begin(), masks.end(), index) != masks.end();
}

void MapGridLayer::visit()
{
    ParallaxLayer::visit();
    if (!isVisible() || !m_cellWidth || !m_cellHeight || !m_columns || !m_rows || (!m_showGrid && !m_showMasks)) {
        return;
    }
    // The base visit is over by now, so the layer's transform is applied anew; push and pop keep
    // it from nodes drawn later.
    ember::mkGLPushMatrix();
    transform();
    DrawDebug();
    ember::mkGLPopMatrix();
}

void MapGridLayer::DrawDebug()
{
    const float w = static_cast<float>(m_cellWidth);
    const float h = static_cast<float>(m_cellHeight);
    const ember::EMExtent& size = getContentSize();
    // The drawn grid follows the layer's size (the map's), not the stored column count.
    const unsigned int c = static_cast<unsigned int>(std::ceil(size.width / w));
    // Rounding up keeps a partly covered last row: height 1000 with cells of 64 gives 15.625, so
    // 16 rows.
    const unsigned int r = static_cast<unsigned int>(std::ceil(size.height / h));
    // The indices are divided by c below, so zero columns must not get that far.
    if (m_showMasks && c != 0) {
        ember::emGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (int set = 0; set < kMaskSets; ++set) {
            const Colour& colour = kMaskColours[set];
            const ember::emRgbaF fill = { colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, kMaskAlpha };
            for (uint32_t index : m_masks[set]) {
                const float row = static_cast<float>(index / c);
                const float column = static_cast<float>(index % c);
                ember::emDrawSolidRect(ember::EMCoord(w * column, h * row),
                                       ember::EMCoord(w * (column + 1), h * (row + 1)), fill);
            }
        }
    }
    if (m_showGrid) {
        ember::emDrawColor4B(kGridColour.r, kGridColour.g, kGridColour.b, 255);
        glLineWidth(1.0f);
        for (unsigned int i = 0; i <= c; ++i) {
            ember::emDrawLine(ember::EMCoord(w * i, 0), ember::EMCoord(w * i, r * h));
        }
        for (unsigned int j = 0; j < r; ++j) {
            ember::emDrawLine(ember::EMCoord(0, h * j), ember::EMCoord(c * w, h * j));
        }
    }
}
