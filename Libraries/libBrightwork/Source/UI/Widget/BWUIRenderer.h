// The drawing base of every widget: a background per render type and look (flat colour, gradient,
// one stretched image, a nine-slice image) and clipping of the children by scissor box or stencil.
// Also the colour text helpers of layouts and mark-up. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIRenderState.h"
#include "BWUIStatusProtocol.h"
#include "EMNodeRGBA.h"

namespace ember {
class EMDrawNode;
namespace brightwork {

// SetRenderType takes a plain int and m_renderType starts at kBWRenderNone, so a new renderer has
// no background kind until one is chosen.
enum BWUIRenderType { kBWRenderNone = 0, kBWRenderColor = 1, kBWRenderGradient = 2, kBWRenderSingleSprite = 3, kBWRenderNineSprite = 4 };
// Zero means stencil here, while m_clipType starts as scissor, so a zero passed to SetClipType is
// a real choice and not the default.
enum BWUIClipType { kBWClipStencil = 0, kBWClipScissor = 1 };

// "%x" of AARRGGBB text; six digits leave alpha 0, text that does not parse gives 0.
emRgba8 HexToColor4B(const char* text);
emRgba8 ColorFromARGB(uint32_t value);
uint32_t PackARGB(unsigned char a, unsigned char r, unsigned char g, unsigned char b);
uint32_t HexToUInt(const char* text);

// The look data lives in four state objects, one per kind of background, and the setters below
// write into them by look index 0 to 2. The Apply and Reapply methods are the other half: they
// take a look and are virtual, so a subclass can change how a look is shown without touching how
// it is stored.
class BWUIRenderer : public EMNodeRGBA, public BWUIStatusProtocol, public BWUIRenderStateDelegate
{
public:
    BWUIRenderer();
    ~BWUIRenderer() override;

    // Engine operations.
    void setPosition(const EMCoord& p) override { EMNodeRGBA::setPosition(p); }
    // This form and the X and Y setters below all end in setPosition(const EMCoord&), which is
    // virtual. A subclass that must react to a move needs to override that one only.
    void setPosition(float x, float y) override { setPosition(EMCoord(x, y)); }
    void setPositionX(float x) override { setPosition(EMCoord(x, m_position.y)); }
    void setPositionY(float y) override { setPosition(EMCoord(m_position.x, y)); }
    void setAnchorPoint(const EMCoord& a) override;
    // The engine's size call is routed into the virtual SetSize, so a size set through the engine
    // follows the widget's own rules. Code that must set the bare node size has to name
    // EMNodeRGBA::setContentSize, as BWUIWidget::UpdateSize does.
    void setContentSize(const EMExtent& size) override { SetSize(size); }
    void setVisible(bool visible) override { SetVisible(visible); }
    void onEnter() override;
    void onExit() override;
    void draw() override;
    void visit() override;

    // This is the node's single blend pair. It is held apart from the pairs per look that
    // SetColorBlendFunc and SetGradientBlendFunc store in the state objects.
    virtual void setBlendFunc(const emBlendPair& b) { m_blendFunc = b; }
    virtual const emBlendPair& getBlendFunc() { return m_blendFunc; }

    void OnLookChanged(int look) override;
    void OnLookEntryChanged(int look) override;

    void SetVisible(bool on) override;
    virtual void SetSize(const EMExtent& size);
    // Forwards to the virtual overload above. A subclass that declares only one SetSize hides the
    // other by C++ name lookup and needs a using declaration to keep both.
    virtual void SetSize(float w, float h) { SetSize(EMExtent(w, h)); }
    void SetClip(bool on) override;
    virtual void ApplyGrayShader();
    virtual void ApplyDarkColor();
    virtual void ApplyNormalShader();
    virtual void SetAutoSize(bool on);
    virtual void SetLook(int look);

    // The form without a look writes looks 0, 1 and 2 through the virtual two-argument overload,
    // so an override of that overload also sees these calls. The setter pairs below follow the
    // same pattern.
    virtual void SetColor(const emRgba8& c) { for (int i = 0; i < 3; ++i) SetColor(c, i); }
    virtual void SetColor(const emRgba8& c, int look) { m_colorState.SetColor(c, look); }
    virtual void SetColorBlendFunc(const emBlendPair& b) { for (int i = 0; i < 3; ++i) SetColorBlendFunc(b, i); }
    virtual void SetColorBlendFunc(const emBlendPair& b, int look) { m_colorState.SetBlendFunc(b, look); }
    virtual void SetGradientBlendFunc(const emBlendPair& b) { for (int i = 0; i < 3; ++i) SetGradientBlendFunc(b, i); }
    virtual void SetGradientBlendFunc(const emBlendPair& b, int look) { m_gradientState.SetBlendFunc(b, look); }
    virtual void SetGradientCompressedInterpolation(bool on) { for (int i = 0; i < 3; ++i) SetGradientCompressedInterpolation(on, i); }
    virtual void SetGradientCompressedInterpolation(bool on, int look) { m_gradientState.SetCompressedInterpolation(on, look); }
    virtual void SetGradientVector(const EMCoord& v) { for (int i = 0; i < 3; ++i) SetGradientVector(v, i); }
    virtual void SetGradientVector(const EMCoord& v, int look) { m_gradientState.SetVector(v, look); }
    virtual void SetGradientStartColor(const emRgba8& c) { for (int i = 0; i < 3; ++i) SetGradientStartColor(c, i); }
    virtual void SetGradientStartColor(const emRgba8& c, int look) { m_gradientState.SetStartColor(c, look); }
    virtual void SetGradientEndColor(const emRgba8& c) { for (int i = 0; i < 3; ++i) SetGradientEndColor(c, i); }
    virtual void SetGradientEndColor(const emRgba8& c, int look) { m_gradientState.SetEndColor(c, look); }
    virtual void SetGradientColors(const emRgba8& s, const emRgba8& e) { for (int i = 0; i < 3; ++i) SetGradientColors(s, e, i); }
    virtual void SetGradientColors(const emRgba8& s, const emRgba8& e, int look) { m_gradientState.SetColors(s, e, look); }
    virtual void SetGradient(const emRgba8& s, const emRgba8& e, const EMCoord& v) { for (int i = 0; i < 3; ++i) SetGradient(s, e, v, i); }
    virtual void SetGradient(const emRgba8& s, const emRgba8& e, const EMCoord& v, int look) { m_gradientState.SetGradient(s, e, v, look); }
    virtual void SetSingleSpriteImage(const char* name) { for (int i = 0; i < 3; ++i) SetSingleSpriteImage(name, i); }
    virtual void SetSingleSpriteImage(const char* name, int look) { m_singleState.SetImage(name, look); }
    virtual void SetNineSpriteCapInsets(const EMBounds& r) { for (int i = 0; i < 3; ++i) SetNineSpriteCapInsets(r, i); }
    virtual void SetNineSpriteCapInsets(const EMBounds& r, int look) { m_nineState.SetCapInsets(r, look); }
    virtual void SetNineSprite(const char* name, const EMBounds& r) { for (int i = 0; i < 3; ++i) SetNineSprite(name, r, i); }
    virtual void SetNineSprite(const char* name, const EMBounds& r, int look)
    {
        // Both values go straight to the state object. An override of SetSingleSpriteImage or
        // SetNineSpriteCapInsets is therefore not called from here; a subclass that watches
        // nine-slice changes must override this method too.
        m_nineState.SetImage(name, look);
        m_nineState.SetCapInsets(r, look);
    }

    virtual void SetClipType(int type);
    virtual void SetRenderType(int type);
    virtual void ResetColorRender();
    virtual void ReleaseSingleSprite();
    virtual void ReleaseNineSprite();
    virtual void ResetRender();
    virtual void UpdateClip();
    virtual void UpdateSize();
    virtual void ApplyAutoSize();
    virtual void ApplyColorLook(int look);
    virtual void ApplyGradientLook(int look);
    virtual void ApplySingleSpriteLook(int look);
    virtual void ApplyNineSpriteLook(int look);
    // The look comes from the state object of that kind, not from a common field, so each Reapply
    // method repeats whatever look its own state holds at the time of the call.
    virtual void ReapplyColorLook() { ApplyColorLook(m_colorState.GetLook()); }
    virtual void ReapplyGradientLook() { ApplyGradientLook(m_gradientState.GetLook()); }
    virtual void ReapplySingleSpriteLook() { ApplySingleSpriteLook(m_singleState.GetLook()); }
    virtual void ReapplyNineSpriteLook() { ApplyNineSpriteLook(m_nineState.GetLook()); }
    // Here layout is only a size update. BWUIWidget overrides it to place the widget first and
    // then pass the layout on to its children.
    virtual void Layout() { UpdateSize(); }
    virtual void UpdateStencil();
    virtual void UpdateQuadColor();
    virtual void UpdateGradientColors();

    int GetRenderType() const { return m_renderType; }
    int GetClipType() const { return m_clipType; }
    int GetLook() const;
    bool IsAutoSize() const { return m_autoSize; }
    // Returns the size now in effect, by reference, so the value changes under a caller that keeps
    // the reference across a resize. In a widget it may differ from GetConfiguredSize, which holds
    // the size that was asked for.
    const EMExtent& GetSize() const { return m_contentSize; }
    // Null until a render node exists, so callers have to test the result.
    EMNode* GetRenderNode() { return m_renderNode; }
    BWUIColorRenderState& GetColorState() { return m_colorState; }
    BWUIGradientRenderState& GetGradientState() { return m_gradientState; }
    BWUISingleSpriteRenderState& GetSingleSpriteState() { return m_singleState; }
    BWUINineGridRenderState& GetNineSpriteState() { return m_nineState; }
    // Points at the four-element member array, so it is valid only while this renderer lives.
    const emRgbaF* GetQuadColors() const { return m_quadColors; }
    const EMBounds& GetScissorRect() const { return m_scissorRect; }

    // Process-wide count of nested stencil clips being drawn, -1 when none.
    static int GetStencilLayer();

protected:
    void ApplyQuadColor(const emRgba8& c);
    void ApplyGradient(const emRgba8& s, const emRgba8& e, const EMCoord& v);
    void CreateSingleSpriteNode();
    void CreateNineSpriteNode();
    void SetImageSize(const EMExtent& size);
    void VisitWithScissor();
    void VisitWithStencil();
    EMBounds ComputeScissorRect();
    EMBounds ComputeOwnRect();
    BWUIRenderer* ParentRenderer();

    EMCoord m_quadVertices[4];
    // Float channels that start as opaque white, unlike the 8-bit gradient colours below, which
    // start as fully transparent black.
    emRgbaF m_quadColors[4] = { { 1, 1, 1, 1 }, { 1, 1, 1, 1 }, { 1, 1, 1, 1 }, { 1, 1, 1, 1 } };
    emRgba8 m_gradientStart = { 0, 0, 0, 0 };
    emRgba8 m_gradientEnd = { 0, 0, 0, 0 };
    // Ordinary alpha blending: the source is weighted by its alpha and the target by the rest.
    // With alpha 0.25 a pixel becomes a quarter of the new colour and three quarters of the old
    // one.
    emBlendPair m_blendFunc = { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
    EMCoord m_gradientVector = EMCoord(0, 0);
    EMBounds m_scissorRect;
    EMExtent m_imageSize;
    BWUIColorRenderState m_colorState;
    BWUIGradientRenderState m_gradientState;
    BWUISingleSpriteRenderState m_singleState;
    BWUINineGridRenderState m_nineState;
    BWUIRenderer* m_clipParent = nullptr;
    EMDrawNode* m_stencilNode = nullptr;
    EMNode* m_renderNode = nullptr;
    int m_clipType = kBWClipScissor;
    int m_renderType = kBWRenderNone;
    bool m_compressedInterpolation = true;
    bool m_scissorOwner = false;
    bool m_autoSize = false;
    // The nine-slice node does not tell which file it shows.
    std::string m_nineImageName;
};

} // namespace brightwork
} // namespace ember
