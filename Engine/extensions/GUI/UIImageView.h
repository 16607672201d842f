// The GUI image widget: one image, a plain or a nine-slice sprite, fitted to the widget size.
// Main thread only.
#pragma once

#include <string>

#include "UIWidget.h"

NS_EM_BEGIN
namespace gui {

// The drawing is left to a separate node held by the widget; setters and size changes act on that
// node.
class ImageView : public Widget
{
public:
    ImageView() {}
    ~ImageView() override {}

    static ImageView* create();
    void initRenderer() override;

    void loadTexture(const char* file, TextureResType type = TextureResLocal);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsets(const EMBounds& capInsets);

    void setIgnoreSize(bool ignore) override;
    void setFlipX(bool flipX) override;
    void setFlipY(bool flipY) override;
    bool isFlipX() override;
    bool isFlipY() override;
    void setAnchorPoint(const EMCoord& point) override;
    // Gives the stored texture size and not the widget size; the two can differ once the image is
    // stretched to fit.
    const EMExtent& getContentSize() const override { return m_imageTextureSize; }
    EMNode* getVirtualRenderer() override { return m_imageRenderer; }
    std::string getDescription() const override { return "ImageView"; }
    void onSizeChanged() override;
    // Gives a fresh ImageView without settings; copyOwnProperties is the separate step that takes
    // them from a model.
    Widget* createCloneInstance() override { return ImageView::create(); }
    void copyOwnProperties(Widget* model) override;

protected:
    void fitRenderer();

    bool m_scale9Enabled = false;
    bool m_prevIgnoreSize = true;
    EMBounds m_capInsets;
    // Held as the base node type, so a plain or a nine-slice sprite fits here; the destructor does
    // not release it.
    EMNode* m_imageRenderer = nullptr;
    std::string m_textureFile;
    TextureResType m_imageTexType = TextureResLocal;
    EMExtent m_imageTextureSize;
};

} // namespace gui
NS_EM_END
