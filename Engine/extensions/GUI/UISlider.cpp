/*
 * Draws a horizontal slider from layered child nodes and turns touches into a whole percent of the
 * bar's length. A touch point is converted to node space, percentAt maps it to a percent,
 * setPercent clamps and stores that and redraws the ball and progress bar, and the listener is
 * then called. Image loads and size changes pass through the two fit methods, which reapply the
 * stored percent once there is an image to fit. m_scale9Enabled must match the real kind of both
 * bar renderers, because the static casts rely on it.
 */
#include "UISlider.h"

#include "EMScale9Sprite.h"
#include "EMSprite.h"
#include "EMTouch.h"
#include "UIImageRenderer.h"

NS_EM_BEGIN
namespace gui {

using extension::EMScale9Sprite;

namespace {
// Loads into the existing sprite instead of creating another, so the slider's pointers to its
// three ball sprites stay valid.
void loadBallSprite(EMSprite* sprite, const char* file, TextureResType type)
{
    if (type == TextureResSpriteFrame) {
        sprite->initWithSpriteFrameName(file);
    } else {
        sprite->initWithFile(file);
    }
}
} // namespace

Slider::~Slider()
{
    m_slidPercentListener = nullptr;
    m_slidPercentSelector = nullptr;
}

Slider* Slider::create()
{
    Slider* slider = new Slider();
    if (slider->init()) {
        slider->autorelease();
        return slider;
    }
    // After a failed init the object was never handed to the autorelease pool, so it has to be
    // deleted here.
    delete slider;
    return nullptr;
}

void Slider::initRenderer()
{
    m_barRenderer = uiNewImageRenderer(false);
    m_progressBarRenderer = uiNewImageRenderer(false);
    // Anchored at the middle of its left edge, so a change of width moves only the right end.
    m_progressBarRenderer->setAnchorPoint(EMCoord(0.0f, 0.5f));
    // The z orders -3, -2 and -1 stack the bar, then the progress bar, then the ball on top. The
    // qualified call goes straight to the node base, past any addChild override in Widget.
    EMNodeRGBA::addChild(m_barRenderer, -3, -1);
    EMNodeRGBA::addChild(m_progressBarRenderer, -2, -1);
    m_slidBallNormalRenderer = EMSprite::create();
    m_slidBallPressedRenderer = EMSprite::create();
    m_slidBallPressedRenderer->setVisible(false);
    m_slidBallDisabledRenderer = EMSprite::create();
    m_slidBallDisabledRenderer->setVisible(false);
    // The three state sprites share one parent node, so setPercent moves a single node whichever
    // sprite is visible.
    m_slidBallRenderer = EMNode::create();
    m_slidBallRenderer->addChild(m_slidBallNormalRenderer);
    m_slidBallRenderer->addChild(m_slidBallPressedRenderer);
    m_slidBallRenderer->addChild(m_slidBallDisabledRenderer);
    EMNodeRGBA::addChild(m_slidBallRenderer, -1, -1);
}

// A null or empty name leaves the current image and its stored name untouched. The fit comes last
// because it measures the newly loaded image.
void Slider::loadBarTexture(const char* file, TextureResType type)
{
    if (!file || !*file) {
        return;
    }
    m_textureFile = file;
    m_barTexType = type;
    uiLoadImage(m_barRenderer, m_textureFile, type, m_capInsetsBarRenderer);
    setColor(getColor());
    setOpacity(getOpacity());
    fitBarToSize();
}

// The fit uses m_size and m_barLength as they stand, so when the size follows the image the bar's
// own image should be loaded first.
void Slider::loadProgressBarTexture(const char* file, TextureResType type)
{
    if (!file || !*file) {
        return;
    }
    m_progressBarTextureFile = file;
    m_progressBarTexType = type;
    uiLoadImage(m_progressBarRenderer, m_progressBarTextureFile, type, m_capInsetsProgressBarRenderer);
    setColor(getColor());
    setOpacity(getOpacity());
    m_progressBarRenderer->setAnchorPoint(EMCoord(0.0f, 0.5f));
    // The full size is recorded now because setPercent later narrows the texture rectangle;
    // measuring the renderer after that would give the cut width instead.
    m_progressBarTextureSize = m_progressBarRenderer->getContentSize();
    fitProgressBarToSize();
}

// One resource type applies to all three files. A null or empty name skips just that ball and
// keeps its earlier image.
void Slider::loadBallTextures(const char* normal, const char* pressed, const char* disabled, TextureResType type)
{
    loadBallTextureNormal(normal, type);
    loadBallTexturePressed(pressed, type);
    loadBallTextureDisabled(disabled, type);
}

void Slider::loadBallTextureNormal(const char* file, TextureResType type)
{
    if (!file || !*file) {
        return;
    }
    m_slidBallNormalTextureFile = file;
    m_ballNTexType = type;
    loadBallSprite(m_slidBallNormalRenderer, file, type);
    setColor(getColor());
    setOpacity(getOpacity());
}

void Slider::loadBallTexturePressed(const char* file, TextureResType type)
{
    if (!file || !*file) {
        return;
    }
    m_slidBallPressedTextureFile = file;
    m_ballPTexType = type;
    loadBallSprite(m_slidBallPressedRenderer, file, type);
    setColor(getColor());
    setOpacity(getOpacity());
}

void Slider::loadBallTextureDisabled(const char* file, TextureResType type)
{
    if (!file || !*file) {
        return;
    }
    m_slidBallDisabledTextureFile = file;
    m_ballDTexType = type;
    loadBallSprite(m_slidBallDisabledRenderer, file, type);
    setColor(getColor());
    setOpacity(getOpacity());
}

void Slider::setScale9Enabled(bool enabled)
{
    if (enabled == m_scale9Enabled) {
        return;
    }
    // The flag changes before the loads below, whose fit methods choose their casts by it.
    m_scale9Enabled = enabled;
    EMNodeRGBA::removeChild(m_barRenderer, true);
    EMNodeRGBA::removeChild(m_progressBarRenderer, true);
    m_barRenderer = uiNewImageRenderer(enabled);
    // Both renderers are replaced before either image is loaded: loading the bar ends in
    // setPercent, which casts the progress renderer as well.
    m_progressBarRenderer = uiNewImageRenderer(enabled);
    m_progressBarRenderer->setAnchorPoint(EMCoord(0.0f, 0.5f));
    EMNodeRGBA::addChild(m_barRenderer, -3, -1);
    EMNodeRGBA::addChild(m_progressBarRenderer, -2, -1);
    // The loaders assign to these same members, so they are given copies rather than pointers into
    // the strings being written.
    const std::string bar = m_textureFile;
    const std::string progress = m_progressBarTextureFile;
    loadBarTexture(bar.c_str(), m_barTexType);
    loadProgressBarTexture(progress.c_str(), m_progressBarTexType);
    switchScale9IgnoreSize(m_scale9Enabled, false, m_prevIgnoreSize);
    // The new renderers have to be given the stored insets again; with scale-9 off these calls
    // just store the same values.
    setCapInsetsBar(m_capInsetsBarRenderer);
    setCapInsetsProgressBar(m_capInsetsProgressBarRenderer);
}

// The insets are stored even while scale-9 is off, so that switching it on later can apply them.
void Slider::setCapInsetsBar(const EMBounds& capInsets)
{
    m_capInsetsBarRenderer = capInsets;
    if (m_scale9Enabled) {
        uiSetRendererCapInsets(m_barRenderer, capInsets);
    }
}

void Slider::setCapInsetsProgressBar(const EMBounds& capInsets)
{
    m_capInsetsProgressBarRenderer = capInsets;
    if (m_scale9Enabled) {
        uiSetRendererCapInsets(m_progressBarRenderer, capInsets);
    }
}

// Sets the value and redraws, but does not call the listener; only the touch handlers do that.
void Slider::setPercent(int percent)
{
    percent = std::max(0, std::min(100, percent));
    m_percent = percent;
    const float res = percent / 100.0f;
    // Node-space x runs from minus half the length to plus half. With a length of 200, 25 percent
    // puts the ball at -100 + 50 = -50.
    m_slidBallRenderer->setPosition(EMCoord(-m_barLength / 2.0f + res * m_barLength, 0.0f));
    if (m_scale9Enabled) {
        // A scale-9 renderer is resized rather than cropped, keeping the height of the loaded
        // image.
        static_cast<EMScale9Sprite*>(m_progressBarRenderer)
            ->setPreferredSize(EMExtent(res * m_barLength, m_progressBarTextureSize.height));
        return;
    }
    EMSprite* sprite = static_cast<EMSprite*>(m_progressBarRenderer);
    const EMBounds rect = sprite->getTextureRect();
    // Crops the plain sprite from the right in texture units, starting from the recorded full
    // width. An 80 wide image at 25 percent shows 20; if the node is scaled by 2.5 to fill a 200
    // long bar, that covers 50.
    const EMBounds shown(rect.origin.x, rect.origin.y, m_progressBarTextureSize.width * res, rect.size.height);
    sprite->setTextureRect(shown, sprite->isTextureRectRotated(), shown.size);
}

void Slider::addEventListenerSlider(EMObject* target, SEL_SlidPercentChangedEvent selector)
{
    m_slidPercentListener = target;
    m_slidPercentSelector = selector;
}

void Slider::raisePercentChanged()
{
    if (m_slidPercentListener && m_slidPercentSelector) {
        (m_slidPercentListener->*m_slidPercentSelector)(this, SliderEventPercentChanged);
    }
}

int Slider::percentAt(float x) const
{
    // A bar with no length has no point for any percent: the touch keeps the one it has.
    if (m_barLength <= 0.0f) {
        return m_percent;
    }
    // Shifts the centre-based x so the left end is 0. With a length of 200, x = -50 gives 50 /
    // 200, or 25. The cast drops the fraction, and a point beyond an end gives a value outside
    // 0..100, which setPercent clamps.
    return int((x + m_barLength / 2.0f) / m_barLength * 100.0f);
}

bool Slider::onTouchBegan(EMTouch* touch)
{
    // The base runs first, because m_hit and m_touchStartPos are read right after it.
    const bool pass = Widget::onTouchBegan(touch);
    if (m_hit) {
        const EMCoord nsp = convertToNodeSpace(m_touchStartPos);
        setPercent(percentAt(nsp.x));
        raisePercentChanged();
    }
    return pass;
}

void Slider::onTouchMoved(EMTouch* touch)
{
    m_touchMovePos = touch->getLocation();
    const EMCoord nsp = convertToNodeSpace(m_touchMovePos);
    m_slidBallRenderer->setPosition(EMCoord(nsp.x, 0.0f));
    setPercent(percentAt(nsp.x));
    // Called for each move, even when the rounded percent is the same as before.
    raisePercentChanged();
}

void Slider::setIgnoreSize(bool ignore)
{
    setIgnoreSizeUnlessScale9(m_scale9Enabled, ignore, m_prevIgnoreSize);
}

// Settles m_barLength, which the ball, the progress bar and percentAt all depend on. When the size
// is ignored the widget takes the image's size; otherwise the image is stretched, so a 100 wide
// image in a 200 wide widget gets scale 2.
void Slider::fitBarToSize()
{
    if (m_ignoreSize) {
        m_barRenderer->setScale(1.0f);
        m_size = m_barRenderer->getContentSize();
        m_barLength = m_size.width;
    } else {
        m_barLength = m_size.width;
        if (m_scale9Enabled) {
            static_cast<EMScale9Sprite*>(m_barRenderer)->setPreferredSize(m_size);
        } else {
            const EMExtent content = m_barRenderer->getContentSize();
            // A bar without an image has no size to divide by, so it stays at scale 1.
            if (content.width <= 0.0f || content.height <= 0.0f) {
                m_barRenderer->setScale(1.0f);
                return;
            }
            m_barRenderer->setScaleX(m_size.width / content.width);
            m_barRenderer->setScaleY(m_size.height / content.height);
        }
    }
    setPercent(m_percent);
}

// Needs an up-to-date m_barLength, which is why onSizeChanged calls fitBarToSize first.
void Slider::fitProgressBarToSize()
{
    const EMExtent& ts = m_progressBarTextureSize;
    const bool hasTexture = ts.width > 0.0f && ts.height > 0.0f;
    if (!m_ignoreSize) {
        if (m_scale9Enabled) {
            // This gives the full width; setPercent at the end shortens it to the current share.
            static_cast<EMScale9Sprite*>(m_progressBarRenderer)->setPreferredSize(m_size);
        } else if (hasTexture) {
            m_progressBarRenderer->setScaleX(m_size.width / ts.width);
            m_progressBarRenderer->setScaleY(m_size.height / ts.height);
        } else {
            m_progressBarRenderer->setScale(1.0f);
            return;
        }
    } else if (!m_scale9Enabled) {
        // Before any progress image there is nothing to stretch: scale 1, not a division by zero.
        if (hasTexture) {
            m_progressBarRenderer->setScaleX(m_size.width / ts.width);
            m_progressBarRenderer->setScaleY(m_size.height / ts.height);
        } else {
            m_progressBarRenderer->setScale(1.0f);
        }
    }
    // With the left-edge anchor, this lines the progress bar's start up with the bar's left end.
    m_progressBarRenderer->setPosition(EMCoord(-m_barLength * 0.5f, 0.0f));
    setPercent(m_percent);
}

void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    // Until initRenderer has run the renderer pointers are null and there is nothing to fit.
    if (!m_barRenderer) {
        return;
    }
    fitBarToSize();
    fitProgressBarToSize();
}

// Each of the three state handlers sets the visibility of all three sprites, so exactly one shows
// whatever the previous state was.
void Slider::onStateNormal()
{
    m_slidBallNormalRenderer->setVisible(true);
    m_slidBallPressedRenderer->setVisible(false);
    m_slidBallDisabledRenderer->setVisible(false);
}

void Slider::onStatePressed()
{
    m_slidBallNormalRenderer->setVisible(false);
    m_slidBallPressedRenderer->setVisible(true);
    m_slidBallDisabledRenderer->setVisible(false);
}

void Slider::onStateDisabled()
{
    m_slidBallNormalRenderer->setVisible(false);
    m_slidBallPressedRenderer->setVisible(false);
    m_slidBallDisabledRenderer->setVisible(true);
}

void Slider::copyOwnProperties(Widget* widget)
{
    Slider* model = dynamic_cast<Slider*>(widget);
    if (!model) {
        return;
    }
    // Copied before the scale-9 switch, since setScale9Enabled passes this value to
    // switchScale9IgnoreSize.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    loadBarTexture(model->m_textureFile.c_str(), model->m_barTexType);
    loadProgressBarTexture(model->m_progressBarTextureFile.c_str(), model->m_progressBarTexType);
    loadBallTextureNormal(model->m_slidBallNormalTextureFile.c_str(), model->m_ballNTexType);
    loadBallTexturePressed(model->m_slidBallPressedTextureFile.c_str(), model->m_ballPTexType);
    loadBallTextureDisabled(model->m_slidBallDisabledTextureFile.c_str(), model->m_ballDTexType);
    // Set directly on the clone, so copying raises no event.
    setPercent(model->m_percent);
}

} // namespace gui
NS_EM_END
