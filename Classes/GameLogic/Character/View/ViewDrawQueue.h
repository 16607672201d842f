// The draws of the character views that stand side by side on one map layer, put in an order that
// changes no pixel: each part of a view (shadow, figure, name) is visited on its own under the
// matrix its view's visit would give it, and a part goes ahead of earlier parts only where it covers
// none of their pixels, so that the parts of one picture (the shadows, one figure sheet, one glyph
// page) follow one another and the GL state does not change between them. The parts of one group
// are then one draw: their quads are placed in the layer's space here instead of by a matrix each,
// since the software rasteriser's cost is mostly per draw. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "EMAffine2D.h"
#include "EMGeometry.h"
#include "EMTextureAtlasTypes.h"
#include "mat4.h"

namespace ember {
class EMNode;
class EMTextureAtlas;
namespace brightwork {
class BWRichLabel;
}
}

class ViewDrawQueue
{
public:
    ViewDrawQueue() = default;
    ViewDrawQueue(const ViewDrawQueue&) = delete;
    ViewDrawQueue& operator=(const ViewDrawQueue&) = delete;
    ~ViewDrawQueue();

    // The part's visit under `modelView` (its parent's matrix: the current one times `toLayer`), after
    // the parts before it that cover any of `box` (in the parent's space) in the window. Parts of one
    // `key` are drawn together where that order allows; a null key joins no other part. False (nothing
    // queued) when the box cannot be placed in the window (a projection that is not affine): the
    // caller draws the part itself.
    bool Add(ember::EMNode* part, const ember::mkMat4& modelView, const ember::EMAffine2D& toLayer, const void* key,
             const ember::EMBounds& box);
    // True when parts under `modelView` can be placed in the window (the projection is affine there).
    bool Accepts(const ember::mkMat4& modelView);
    // w = m3 x + m7 y + m15 is 1 everywhere only when it does not vary.
    static bool IsAffine(const ember::mkMat4& mvp);
    // True when `box`, in the space `toLayer` takes to the one `modelView` draws, lies wholly off the
    // window by the test Add makes of each part; false when it may not (or the projection is not affine).
    bool OutsideWindow(const ember::mkMat4& modelView, const ember::EMAffine2D& toLayer, const ember::EMBounds& box);
    // Visits the queued parts in the order found and empties the queue; the matrices are left as found.
    void Flush();
    bool IsEmpty() const { return m_parts.empty(); }

private:
    // The window in clip space, cut into cells: the cell of a part's pixels says which group drew there last.
    static constexpr int kCells = 256;

    struct Part
    {
        ember::EMNode* node;
        ember::mkMat4 modelView;
        ember::EMAffine2D toLayer;
    };
    enum class Kind { kPicture, kFigure, kGlyphs };
    struct Group
    {
        const void* key = nullptr;
        std::vector<uint32_t> parts;
        // A group drawn as one batch: its quads' range in the batch, and the draw state they share.
        bool batched = false;
        uint32_t start = 0;
        uint32_t count = 0;
        ember::EMNode* first = nullptr;
        Kind kind = Kind::kPicture;
        ember::emBlendPair blend = { 0, 0 };
        int exact = -1;
        uint32_t color = 0;
    };

    // Gathers the group's quads into m_batchQuads when each part is a plain picture, a one-sheet
    // figure or a name's glyphs of the same program, blend, sampling and colour; false (nothing
    // gathered, the parts are visited) when one is not.
    bool GatherBatch(Group& group);
    // The gathered quads into the batch's store; false when it cannot hold them.
    bool StoreBatches();
    void DrawBatch(const Group& group);
    // Appends the part's quads, in the layer's space, to m_batchQuads; false for a part a batch
    // cannot take.
    bool AppendQuads(const Part& part, const void* key);
    // A name's glyph quads, each page's shifted to a whole pixel as its own draw shifts it.
    bool AppendLabelQuads(const Part& part, ember::brightwork::BWRichLabel* label, const ember::EMAffine2D& toLayer,
                          const void* key);
    // True when the node's draw state is the batch's (the first node gives it).
    bool JoinBatch(ember::EMNode* node, Kind kind, const ember::emBlendPair& blend);
    void Place(const ember::emVertexPCT_Quad& quad, const ember::EMAffine2D& t);

    std::vector<Part> m_parts;
    // The layer's matrix the parts were queued under; parts queued under another are drawn alone.
    ember::mkMat4 m_base;
    bool m_oneBase = true;
    // A model-view matrix and its product with the projection, kept while the same one comes again.
    struct KeptMvp
    {
        ember::mkMat4 modelView;
        ember::mkMat4 mvp;
        bool known = false;
        const ember::mkMat4& Of(const ember::mkMat4& matrix);
    };
    // The last part's (a view's parts come under one), and the layer's for the test of whole views.
    KeptMvp m_partMvp;
    KeptMvp m_layerMvp;
    // The batch being gathered: its quads, program, blend and sampling.
    std::vector<ember::emVertexPCT_Quad> m_batchQuads;
    ember::EMNode* m_batchFirst = nullptr;
    Kind m_batchKind = Kind::kPicture;
    ember::emBlendPair m_batchBlend = { 0, 0 };
    int m_batchExact = -1;
    // 0xRRGGBBAA: a glyph batch's one colour.
    uint32_t m_batchColor = 0;
    // Reused from batch to batch; its storage grows to the largest batch drawn.
    ember::EMTextureAtlas* m_batch = nullptr;
    std::vector<Group> m_groups;
    size_t m_groupCount = 0;
    // The last group with parts in each cell, -1 for none.
    std::vector<int32_t> m_cellGroup;
    std::unordered_map<const void*, int32_t> m_lastGroupOfKey;
};
