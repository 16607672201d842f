// The GUI push button: a normal, a pressed and a disabled image (plain or nine-slice sprites) with a
// text title on top. Its look follows the widget's bright style; with no pressed image the normal
// image zooms in while held. Main thread only.
#pragma once

#include <string>

#include "UIWidget.h"

// Declares a widget that keeps its per-image data in arrays indexed by Slot, next to three named
// renderer pointers that rendererOf reaches by the same index. The load calls fill the arrays, the
// size and state overrides read them, and setScale9Enabled rebuilds the renderers from them. The
// renderer pointers are null until initRenderer, and the title and flip setters use them
// unchecked.
NS_EM_BEGIN

class EMLabelTTF;

namespace gui {

// The renderers are typed as plain nodes because each is an EMSprite or an EMScale9Sprite
// depending on m_scale9Enabled. A subclass that swaps a renderer must keep that flag in step, as
// the methods cast by it.
class Button : public Widget
{
public:
    // Which of the three images an operation is about.
    enum Slot { SlotNormal = 0, SlotPressed = 1, SlotDisabled = 2 };

    Button() {}
    ~Button() override {}

    static Button* create();
    bool init() override;
    void initRenderer() override;

    void loadTextures(const char* normal, const char* pressed, const char* disabled,
                      TextureResType type = TextureResLocal);
    void loadTextureNormal(const char* file, TextureResType type = TextureResLocal);
    void loadTexturePressed(const char* file, TextureResType type = TextureResLocal);
    void loadTextureDisabled(const char* file, TextureResType type = TextureResLocal);
    void setCapInsets(const EMBounds& capInsets);
    void setCapInsetsNormal(const EMBounds& capInsets);
    void setCapInsetsPressed(const EMBounds& capInsets);
    void setCapInsetsDisabled(const EMBounds& capInsets);
    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9Enabled; }

    void setIgnoreSize(bool ignore) override;
    void setTitleText(const std::string& text);
    void setTitleFontSize(float size);
    void setTitleFontName(const char* name);
    void setTitleColor(const emRgb8& color);
    const emRgb8& getTitleColor() const { return m_titleColor; }
    void setColor(const emRgb8& color) override;
    void setAnchorPoint(const EMCoord& point) override;
    void setFlipX(bool flipX) override;
    void setFlipY(bool flipY) override;
    bool isFlipX() override;
    bool isFlipY() override;
    // The size of the normal image as loaded, not of the widget: a 100 by 50 image stretched over
    // a 200 by 50 button still answers 100 by 50.
    const EMExtent& getContentSize() const override { return m_textureSizes[SlotNormal]; }
    EMNode* getVirtualRenderer() override;
    std::string getDescription() const override { return "Button"; }
    void onSizeChanged() override;
    void onStateNormal() override;
    void onStatePressed() override;
    void onStateDisabled() override;
    Widget* createCloneInstance() override { return Button::create(); }
    void copyOwnProperties(Widget* model) override;

    // setScale9Enabled replaces the image renderers when the mode changes, so do not hold these
    // pointers across that call. The title renderer stays the same.
    EMNode* getNormalRenderer() { return m_buttonNormalRenderer; }
    EMNode* getPressedRenderer() { return m_buttonClickedRenderer; }
    EMNode* getDisabledRenderer() { return m_buttonDisableRenderer; }
    EMLabelTTF* getTitleRenderer() { return m_titleRenderer; }

protected:
    void loadSlot(Slot slot, const char* file, TextureResType type);
    void fitSlot(Slot slot);
    EMNode*& rendererOf(Slot slot);
    void createRenderers();
    void applyAnchorToRenderers();

    EMNode* m_buttonNormalRenderer = nullptr;
    EMNode* m_buttonClickedRenderer = nullptr;
    EMNode* m_buttonDisableRenderer = nullptr;
    EMLabelTTF* m_titleRenderer = nullptr;
    // Source names by slot, empty for a slot never loaded; a renderer switch and a clone both
    // reload from them.
    std::string m_files[3];
    TextureResType m_types[3] = { TextureResLocal, TextureResLocal, TextureResLocal };
    bool m_prevIgnoreSize = true;
    bool m_scale9Enabled = false;
    // Kept in both modes, though only nine-slice renderers receive them.
    EMBounds m_capInsets[3];
    EMExtent m_textureSizes[3];
    emRgb8 m_titleColor = emWHITE;
    // Scales from the last fitSlot, 1 in nine-slice mode or when the size is ignored. The press
    // zoom multiplies the normal pair by 1.1.
    float m_normalScaleX = 1.0f;
    float m_normalScaleY = 1.0f;
    float m_pressedScaleX = 1.0f;
    float m_pressedScaleY = 1.0f;
    // Set once a file name has been given for the slot. The state handlers read the pressed entry
    // to choose between swapping images and zooming.
    bool m_loaded[3] = { false, false, false };
};

} // namespace gui
NS_EM_END
