// The GUI slider: a bar, a progress bar showing the percent and a ball dragged along the bar; each
// change of the percent by touch goes to one listener. Main thread only.
#pragma once

#include <string>

#include "UIWidget.h"

NS_EM_BEGIN

class EMSprite;

namespace gui {

enum SliderEventType {
    SliderEventPercentChanged = 0,
};

// The handler is a member function called on the registered target, with the slider as sender.
typedef void (EMObject::*SEL_SlidPercentChangedEvent)(EMObject* sender, SliderEventType type);
// The cast lets a handler declared in a class derived from EMObject be stored as an EMObject
// member. The target registered with it must really be of that class, or the call is undefined.
#define sliderpercentchangedselector(_SELECTOR) static_cast<ember::gui::SEL_SlidPercentChangedEvent>(&_SELECTOR)

// Positions are in the slider's node space with the bar centred on x = 0. The renderers exist only
// after initRenderer, so objects should come from create() rather than the constructor.
class Slider : public Widget
{
public:
    Slider() {}
    ~Slider() override;

    static Slider* create();
    void initRenderer() override;

    void loadBarTexture(const char* file, TextureResType type = TextureResLocal);
    void loadProgressBarTexture(const char* file, TextureResType type = TextureResLocal);
    void loadBallTextures(const char* normal, const char* pressed, const char* disabled,
                          TextureResType type = TextureResLocal);
    void loadBallTextureNormal(const char* file, TextureResType type = TextureResLocal);
    void loadBallTexturePressed(const char* file, TextureResType type = TextureResLocal);
    void loadBallTextureDisabled(const char* file, TextureResType type = TextureResLocal);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setCapInsetsBar(const EMBounds& capInsets);
    void setCapInsetsProgressBar(const EMBounds& capInsets);
    // Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    float getBarLength() const { return m_barLength; }
    // The one listener; not retained.
    void addEventListenerSlider(EMObject* target, SEL_SlidPercentChangedEvent selector);

    bool onTouchBegan(EMTouch* touch) override;
    void onTouchMoved(EMTouch* touch) override;
    void setIgnoreSize(bool ignore) override;
    EMNode* getVirtualRenderer() override { return m_barRenderer; }
    std::string getDescription() const override { return "Slider"; }
    void onSizeChanged() override;
    // Reports the bar image's unscaled size, not m_size, and dereferences the renderer without a
    // null test.
    const EMExtent& getContentSize() const override { return m_barRenderer->getContentSize(); }
    void onStateNormal() override;
    void onStatePressed() override;
    void onStateDisabled() override;
    // Gives an empty slider; copyOwnProperties then fills in images and percent.
    Widget* createCloneInstance() override { return Slider::create(); }
    void copyOwnProperties(Widget* model) override;

    EMNode* getProgressBarRenderer() { return m_progressBarRenderer; }
    EMNode* getBallNode() { return m_slidBallRenderer; }

protected:
    void fitBarToSize();
    void fitProgressBarToSize();
    // The percent the node-space x stands for; the current one when the bar has no length.
    int percentAt(float x) const;
    void raisePercentChanged();

    // Plain pointers to child nodes. setScale9Enabled replaces this one and the progress bar, so
    // callers should not keep them across that call.
    EMNode* m_barRenderer = nullptr;
    EMNode* m_progressBarRenderer = nullptr;
    // Size of the whole progress image as loaded, before any cropping by percent.
    EMExtent m_progressBarTextureSize;
    EMSprite* m_slidBallNormalRenderer = nullptr;
    EMSprite* m_slidBallPressedRenderer = nullptr;
    EMSprite* m_slidBallDisabledRenderer = nullptr;
    EMNode* m_slidBallRenderer = nullptr;
    // Width of the bar in node units; zero until a fit has found a size.
    float m_barLength = 0.0f;
    int m_percent = 0;
    // Tells which class the two bar renderers really are; change it only together with them.
    bool m_scale9Enabled = false;
    bool m_prevIgnoreSize = true;
    // The names and resource types are kept so the images can be loaded again into replaced
    // renderers and into clones.
    std::string m_textureFile;
    std::string m_progressBarTextureFile;
    std::string m_slidBallNormalTextureFile;
    std::string m_slidBallPressedTextureFile;
    std::string m_slidBallDisabledTextureFile;
    EMBounds m_capInsetsBarRenderer;
    EMBounds m_capInsetsProgressBarRenderer;
    EMObject* m_slidPercentListener = nullptr;
    SEL_SlidPercentChangedEvent m_slidPercentSelector = nullptr;
    TextureResType m_barTexType = TextureResLocal;
    TextureResType m_progressBarTexType = TextureResLocal;
    TextureResType m_ballNTexType = TextureResLocal;
    TextureResType m_ballPTexType = TextureResLocal;
    TextureResType m_ballDTexType = TextureResLocal;
};

} // namespace gui
NS_EM_END
