// The container widget: an optional background (solid colour or gradient layer, and an image, plain
// or nine-slice), optional clipping of its subtree by a stencil or a scissor rectangle, and a layout
// pass that places its widget children absolutely, in a vertical or horizontal line, or relative to
// the container and to each other, by their layout parameters. Main thread only.
#pragma once

#include "UILayoutParameter.h"
#include "UIWidget.h"

NS_EM_BEGIN

class EMDrawNode;
class EMLayerColor;
class EMLayerGradient;

namespace gui {

enum LayoutClippingType {
    LayoutClippingStencil = 0,
    LayoutClippingScissor = 1,
};

enum LayoutBackGroundColorType {
    LayoutBackGroundColorNone = 0,
    LayoutBackGroundColorSolid = 1,
    LayoutBackGroundColorGradient = 2,
};

enum LayoutType {
    LayoutTypeAbsolute = 0,
    LayoutTypeLinearVertical = 1,
    LayoutTypeLinearHorizontal = 2,
    LayoutTypeRelative = 3,
};

class Layout : public Widget
{
public:
    Layout();
    ~Layout() override;

    static Layout* create();
    bool init() override;

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() { return m_clippingEnabled; }
    virtual void setLayoutType(LayoutType type);
    virtual LayoutType getLayoutType() const { return m_layoutType; }
    // Places the widget children when something changed since the last pass.
    virtual void doLayout();

    void addChild(EMNode* child) override;
    void addChild(EMNode* child, int zOrder) override;
    void addChild(EMNode* child, int zOrder, int tag) override;
    void sortAllChildren() override;
    void visit() override;
    void onEnter() override;
    void onExit() override;
    // The layout rectangle (0, 0, width, height) in node space; the anchor is not used.
    bool hitTest(const EMCoord& point) override;
    void onSizeChanged() override;
    std::string getDescription() const override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void cloneChildrenFrom(Widget* model) override;

    void setClippingType(LayoutClippingType type);
    LayoutClippingType getClippingType() const { return m_clippingType; }
    // The scissor rectangle in world points, cut by the clipping layouts above.
    EMBounds getClippingRect();

    void setBackGroundImage(const char* file, TextureResType type = TextureResLocal);
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return m_backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const EMBounds& capInsets);
    const EMBounds& getBackGroundImageCapInsets() const { return m_backGroundImageCapInsets; }
    const EMExtent& getBackGroundImageTextureSize() const { return m_backGroundImageTextureSize; }
    EMNode* getBackGroundImage() { return m_backGroundImage; }

    void setBackGroundColorType(LayoutBackGroundColorType type);
    LayoutBackGroundColorType getBackGroundColorType() const { return m_colorType; }
    void setBackGroundColor(const emRgb8& color);
    void setBackGroundColor(const emRgb8& start, const emRgb8& end);
    const emRgb8& getBackGroundColor() const { return m_color; }
    const emRgb8& getBackGroundStartColor() const { return m_startColor; }
    const emRgb8& getBackGroundEndColor() const { return m_endColor; }
    void setBackGroundColorOpacity(unsigned char opacity);
    unsigned char getBackGroundColorOpacity() const { return m_opacity; }
    void setBackGroundColorVector(const EMCoord& vector);
    const EMCoord& getBackGroundColorVector() const { return m_alongVector; }
    EMLayerColor* getColorLayer() { return m_colorRender; }
    EMLayerGradient* getGradientLayer() { return m_gradientRender; }

    // The nesting level of stencil clipping in progress, -1 outside every stencil layout.
    static int currentStencilLevel();

protected:
    // Gives a child the parameter kind this layout type places by, when it has none.
    void supplyLayoutParameter(Widget* child);
    void setStencilClippingSize();
    void stencilClippingVisit();
    void scissorClippingVisit();
    void addBackGroundImage();
    void doLinearVertical();
    void doLinearHorizontal();
    void doRelative();

    bool m_clippingEnabled = false;
    LayoutClippingType m_clippingType = LayoutClippingStencil;
    EMDrawNode* m_clippingStencil = nullptr;
    bool m_handleScissor = false;
    EMBounds m_clippingRect;
    Layout* m_clippingParent = nullptr;
    bool m_backGroundScale9Enabled = false;
    EMNode* m_backGroundImage = nullptr;
    std::string m_backGroundImageFileName;
    TextureResType m_bgImageTexType = TextureResLocal;
    EMBounds m_backGroundImageCapInsets;
    EMExtent m_backGroundImageTextureSize;
    LayoutBackGroundColorType m_colorType = LayoutBackGroundColorNone;
    EMLayerColor* m_colorRender = nullptr;
    EMLayerGradient* m_gradientRender = nullptr;
    emRgb8 m_color = emWHITE;
    emRgb8 m_startColor = emWHITE;
    emRgb8 m_endColor = emWHITE;
    unsigned char m_opacity = 255;
    EMCoord m_alongVector = EMCoord(0.0f, -1.0f);
    LayoutType m_layoutType = LayoutTypeAbsolute;
    bool m_doLayoutDirty = true;
};

// The first direct widget child of root whose relative parameter carries that relative name.
Widget* findChildByRelativeName(Widget* root, const char* name);
// Depth first, root first: the first widget with the action tag.
Widget* findWidgetByActionTag(Widget* root, int tag);

} // namespace gui
NS_EM_END
