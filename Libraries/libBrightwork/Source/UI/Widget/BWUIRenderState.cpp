/*
 * Stores the per-look entries and tells the delegate when a change touches the look on show. The
 * entry setters share one pattern: drop a look outside 0 to 2, return on an equal value, store,
 * then go through NotifyEntryChanged. SetLook reports through OnLookChanged instead, and Refresh
 * replays the current entry with no edit at all, for a renderer that has just switched to this
 * state.
 */
#include "BWUIRenderState.h"

namespace ember {
namespace brightwork {

void BWUIRenderState::SetLook(int look)
{
    if (look == m_look) {
        return;
    }
    // Stored before the call, because the renderer compares the look it is given with GetLook and
    // ignores a mismatch.
    m_look = look;
    if (m_delegate) {
        m_delegate->OnLookChanged(look);
    }
}

void BWUIRenderState::Refresh()
{
    if (m_delegate) {
        m_delegate->OnLookEntryChanged(m_look);
    }
}

void BWUIRenderState::NotifyEntryChanged(int look)
{
    if (look == m_look && m_delegate) {
        m_delegate->OnLookEntryChanged(look);
    }
}

// Silent: the delegate is not told, so a caller that needs a repaint must ask for it. Blend
// functions keep their values.
void BWUIColorRenderState::Reset()
{
    for (auto& c : m_colors) {
        c = emRgba8{ 0, 0, 0, 0 };
    }
}

void BWUIColorRenderState::SetColor(const emRgba8& color, int look)
{
    if (!BWUILookWritable(look) || m_colors[look] == color) {
        return;
    }
    m_colors[look] = color;
    NotifyEntryChanged(look);
}

void BWUIColorRenderState::SetBlendFunc(const emBlendPair& blend, int look)
{
    if (!BWUILookWritable(look) || (m_blends[look].src == blend.src && m_blends[look].dst == blend.dst)) {
        return;
    }
    m_blends[look] = blend;
    NotifyEntryChanged(look);
}

void BWUIGradientRenderState::Reset()
{
    for (auto& c : m_ends) {
        c = emRgba8{ 0, 0, 0, 0 };
    }
    BWUIColorRenderState::Reset();
}

void BWUIGradientRenderState::SetEndColor(const emRgba8& c, int look)
{
    if (!BWUILookWritable(look) || m_ends[look] == c) {
        return;
    }
    m_ends[look] = c;
    NotifyEntryChanged(look);
}

void BWUIGradientRenderState::SetVector(const EMCoord& v, int look)
{
    if (!BWUILookWritable(look) || m_vectors[look].equals(v)) {
        return;
    }
    m_vectors[look] = v;
    NotifyEntryChanged(look);
}

void BWUIGradientRenderState::SetCompressedInterpolation(bool on, int look)
{
    if (!BWUILookWritable(look) || m_compressed[look] == on) {
        return;
    }
    m_compressed[look] = on;
    NotifyEntryChanged(look);
}

// Gathers up to three edits into one notification, so the delegate does not see a new start colour
// beside an old end colour.
void BWUIGradientRenderState::SetGradient(const emRgba8& start, const emRgba8& end, const EMCoord& v, int look)
{
    if (!BWUILookWritable(look)) {
        return;
    }
    bool changed = false;
    if (m_colors[look] != start) {
        m_colors[look] = start;
        changed = true;
    }
    if (m_ends[look] != end) {
        m_ends[look] = end;
        changed = true;
    }
    if (!m_vectors[look].equals(v)) {
        m_vectors[look] = v;
        changed = true;
    }
    if (changed) {
        NotifyEntryChanged(look);
    }
}

// Clears the names and leaves the sizes, which the renderer writes again only when its own size
// changes.
void BWUISingleSpriteRenderState::Reset()
{
    for (auto& s : m_images) {
        s.clear();
    }
}

// A null or empty name is ignored, so this cannot remove an image; Reset does.
void BWUISingleSpriteRenderState::SetImage(const char* name, int look)
{
    if (!BWUILookWritable(look) || !name || !*name || m_images[look] == name) {
        return;
    }
    m_images[look] = name;
    NotifyEntryChanged(look);
}

void BWUISingleSpriteRenderState::SetSize(const EMExtent& size, int look)
{
    if (!BWUILookWritable(look) || m_sizes[look].equals(size)) {
        return;
    }
    m_sizes[look] = size;
    NotifyEntryChanged(look);
}

void BWUINineGridRenderState::SetCapInsets(const EMBounds& r, int look)
{
    if (!BWUILookWritable(look) || m_capInsets[look].equals(r)) {
        return;
    }
    m_capInsets[look] = r;
    NotifyEntryChanged(look);
}

} // namespace brightwork
} // namespace ember
