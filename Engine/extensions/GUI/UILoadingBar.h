// The GUI progress bar: one image, a plain or a nine-slice sprite, shown for a percent of its length
// from the left or from the right edge. Main thread only.
#pragma once

#include <string>

#include "UIWidget.h"

NS_EM_BEGIN
namespace gui {

enum LoadingBarType {
    LoadingBarTypeLeft = 0,
    LoadingBarTypeRight = 1,
};

class LoadingBar : public Widget
{
public:
    LoadingBar() {}
    ~LoadingBar() override {}

    static LoadingBar* create();
    void initRenderer() override;

    void setDirection(LoadingBarType type);
    LoadingBarType getDirection() const { return m_barType; }
    void loadTexture(const char* file, TextureResType type = TextureResLocal);
    // Dropped outside 0..100 and while the bar has no length.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsets(const EMBounds& capInsets);
    float getTotalLength() const { return m_totalLength; }

    void setIgnoreSize(bool ignore) override;
    const EMExtent& getContentSize() const override { return m_barRendererTextureSize; }
    EMNode* getVirtualRenderer() override { return m_barRenderer; }
    std::string getDescription() const override { return "LoadingBar"; }
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return LoadingBar::create(); }
    void copyOwnProperties(Widget* model) override;

protected:
    void applyDirection();
    void fitRenderer();
    void showPercent();

    LoadingBarType m_barType = LoadingBarTypeLeft;
    int m_percent = 100;
    float m_totalLength = 0.0f;
    EMNode* m_barRenderer = nullptr;
    TextureResType m_renderBarTexType = TextureResLocal;
    EMExtent m_barRendererTextureSize;
    bool m_scale9Enabled = false;
    bool m_prevIgnoreSize = true;
    EMBounds m_capInsets;
    std::string m_textureFile;
};

} // namespace gui
NS_EM_END
