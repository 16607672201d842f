// The per-look entries (normal 0, pressed 1, disabled 2) of the four render types of a widget's
// background, each telling its renderer when the shown entry changed. Main thread only.
#pragma once

#include <string>

#include "EMGeometry.h"
#include "EMTextureAtlasTypes.h"

namespace ember {
namespace brightwork {

// Receives changes from inside the setter, after the value is stored, so a getter called from here
// returns the new value.
class BWUIRenderStateDelegate
{
public:
    // Sent when another look is selected, even if its entry equals the former one.
    virtual void OnLookChanged(int look) = 0;
    // Sent when the shown entry was edited, and by Refresh without an edit.
    virtual void OnLookEntryChanged(int look) = 0;
};

// Reads past the table fall back to the normal look; writes outside it are ignored.
inline int BWUILookRead(int look) { return (look >= 0 && look <= 2) ? look : 0; }
// Without this check a write could not share the read fallback: look 3 would overwrite the normal
// entry.
inline bool BWUILookWritable(int look) { return look >= 0 && look <= 2; }

// Equality of colours comes with the engine's colour records.
inline bool operator!=(const emRgba8& a, const emRgba8& b) { return !(a == b); }

// Holds the selected look and the delegate for the derived tables.
class BWUIRenderState
{
public:
    virtual ~BWUIRenderState() {}
    virtual void Reset() {}

    int GetLook() const { return m_look; }
    void SetLook(int look);
    void SetDelegate(BWUIRenderStateDelegate* d) { m_delegate = d; }
    void Refresh();
    void NotifyEntryChanged(int look);

protected:
    // Not owned, and may be null, in which case edits are stored without a report.
    BWUIRenderStateDelegate* m_delegate = nullptr;
    int m_look = 0;
};

// Colour and blend function for each look; Reset turns the colours to transparent black.
class BWUIColorRenderState : public BWUIRenderState
{
public:
    void Reset() override;
    const emRgba8& GetColor(int look) const { return m_colors[BWUILookRead(look)]; }
    void SetColor(const emRgba8& color, int look);
    const emBlendPair& GetBlendFunc(int look) const { return m_blends[BWUILookRead(look)]; }
    void SetBlendFunc(const emBlendPair& blend, int look);

protected:
    emRgba8 m_colors[3] = {};
    emBlendPair m_blends[3] = { { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA },
                                { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA },
                                { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA } };
};

// The start colour is the inherited colour entry, so SetStartColor and SetColor write the same
// slot, and the blend functions are shared too.
class BWUIGradientRenderState : public BWUIColorRenderState
{
public:
    void Reset() override;
    const emRgba8& GetStartColor(int look) const { return GetColor(look); }
    void SetStartColor(const emRgba8& c, int look) { SetColor(c, look); }
    const emRgba8& GetEndColor(int look) const { return m_ends[BWUILookRead(look)]; }
    void SetEndColor(const emRgba8& c, int look);
    const EMCoord& GetVector(int look) const { return m_vectors[BWUILookRead(look)]; }
    void SetVector(const EMCoord& v, int look);
    bool IsCompressedInterpolation(int look) const { return m_compressed[BWUILookRead(look)]; }
    void SetCompressedInterpolation(bool on, int look);
    void SetGradient(const emRgba8& start, const emRgba8& end, const EMCoord& v, int look);
    // Also replaces the look's vector: (0, -1) puts the start colour at y = height, whereas the
    // initial (0, 1) puts it at y = 0.
    void SetColors(const emRgba8& start, const emRgba8& end, int look) { SetGradient(start, end, EMCoord(0, -1), look); }

protected:
    emRgba8 m_ends[3] = {};
    EMCoord m_vectors[3] = { EMCoord(0, 1), EMCoord(0, 1), EMCoord(0, 1) };
    // True stretches the gradient so that both end colours are reached at the corners.
    bool m_compressed[3] = { true, true, true };
};

// Image name and target size for each look. An empty name means no image has been set.
class BWUISingleSpriteRenderState : public BWUIRenderState
{
public:
    void Reset() override;
    const std::string& GetImage(int look) const { return m_images[BWUILookRead(look)]; }
    void SetImage(const char* name, int look);
    const EMExtent& GetSize(int look) const { return m_sizes[BWUILookRead(look)]; }
    void SetSize(const EMExtent& size, int look);

protected:
    std::string m_images[3];
    EMExtent m_sizes[3];
};

// Adds cap insets to the image entries. The inherited Reset clears names alone, so the insets
// survive it.
class BWUINineGridRenderState : public BWUISingleSpriteRenderState
{
public:
    const EMBounds& GetCapInsets(int look) const { return m_capInsets[BWUILookRead(look)]; }
    void SetCapInsets(const EMBounds& r, int look);

protected:
    EMBounds m_capInsets[3];
};

} // namespace brightwork
} // namespace ember
