// The draws of the character views that stand side by side on one map layer, put in an order that
// changes no pixel: each part of a view (shadow, figure, name) is visited on its own under the
// matrix its view's visit would give it, and a part goes ahead of earlier parts only where it covers
// none of their pixels, so that the parts of one picture (the shadows, one figure sheet, one glyph
// page) follow one another and the GL state does not change between them. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "EMGeometry.h"
#include "mat4.h"

namespace ember {
class EMNode;
}

class ViewDrawQueue
{
public:
    // The part's visit under `modelView` (its parent's matrix), after the parts before it that cover
    // any of `box` (in the parent's space) in the window. Parts of one `key` are drawn together where
    // that order allows; a null key joins no other part. False (nothing queued) when the box cannot be
    // placed in the window (a projection that is not affine): the caller draws the part itself.
    bool Add(ember::EMNode* part, const ember::mkMat4& modelView, const void* key, const ember::EMBounds& box);
    // True when parts under `modelView` can be placed in the window (the projection is affine there).
    static bool Accepts(const ember::mkMat4& modelView);
    // Visits the queued parts in the order found and empties the queue; the matrices are left as found.
    void Flush();
    bool IsEmpty() const { return m_parts.empty(); }

private:
    // The window in clip space, cut into cells: the cell of a part's pixels says which group drew there last.
    static constexpr int kCells = 96;

    struct Part
    {
        ember::EMNode* node;
        ember::mkMat4 modelView;
    };
    struct Group
    {
        const void* key;
        std::vector<uint32_t> parts;
    };

    std::vector<Part> m_parts;
    std::vector<Group> m_groups;
    // The last group with parts in each cell, -1 for none.
    std::vector<int32_t> m_cellGroup;
    std::unordered_map<const void*, int32_t> m_lastGroupOfKey;
};
