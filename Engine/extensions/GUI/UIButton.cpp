/*
 * Drives a push button made of three image renderers and a title label. Loading an image passes
 * through loadSlot, which records the file, type and texture size per slot and hands over to
 * fitSlot, where the widget size becomes a scale or a nine-slice preferred size. The scales
 * fitSlot stores for the normal and pressed images are the ones the state handlers later animate
 * to or restore. A change between plain and nine-slice throws the renderers away and replays the
 * recorded files. The renderers and the title come from initRenderer, so loading, flipping, title
 * and state calls must come after it.
 */
#include "UIButton.h"

#include "EMLabelTTF.h"
#include "EMScale9Sprite.h"
#include "EMScaleTo.h"
#include "EMSprite.h"
#include "UIImageRenderer.h"

NS_EM_BEGIN
namespace gui {

using extension::EMScale9Sprite;

Button* Button::create()
{
    // A failed init deletes the half-built button and answers null. A good one is autoreleased, so
    // a caller that wants to keep it must retain it or add it to a parent.
    Button* button = new Button();
    if (button->init()) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

bool Button::init()
{
    return Widget::init();
}

void Button::createRenderers()
{
    for (int i = 0; i < 3; ++i) {
        // The reference is to the member pointer itself, so the assignment below replaces the
        // button's renderer and not a local copy.
        EMNode*& r = rendererOf(Slot(i));
        r = uiNewImageRenderer(m_scale9Enabled);
        // The images go in at -2 and the title at -1, which keeps the title in front even when
        // setScale9Enabled adds new images long after the title.
        EMNodeRGBA::addChild(r, -2, -1);
    }
}

void Button::initRenderer()
{
    createRenderers();
    m_titleRenderer = EMLabelTTF::create();
    EMNodeRGBA::addChild(m_titleRenderer, -1, -1);
}

// Maps a slot to its member pointer by reference, so callers can replace the renderer as well as
// use it. A value that is neither pressed nor disabled ends up at the normal image.
EMNode*& Button::rendererOf(Slot slot)
{
    switch (slot) {
    case SlotPressed: return m_buttonClickedRenderer;
    case SlotDisabled: return m_buttonDisableRenderer;
    default: return m_buttonNormalRenderer;
    }
}

void Button::loadTextures(const char* normal, const char* pressed, const char* disabled, TextureResType type)
{
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const char* file, TextureResType type)
{
    loadSlot(SlotNormal, file, type);
}

void Button::loadTexturePressed(const char* file, TextureResType type)
{
    loadSlot(SlotPressed, file, type);
}

void Button::loadTextureDisabled(const char* file, TextureResType type)
{
    loadSlot(SlotDisabled, file, type);
}

void Button::loadSlot(Slot slot, const char* file, TextureResType type)
{
    // A null or empty name leaves the slot as it was, neither clearing the image nor marking it
    // loaded. setScale9Enabled and copyOwnProperties count on this when they pass on slots that
    // never had a file.
    if (!file || !*file) {
        return;
    }
    m_files[slot] = file;
    m_types[slot] = type;
    EMNode* r = rendererOf(slot);
    uiLoadImage(r, m_files[slot], type, m_capInsets[slot]);
    // Must be read after the load and before fitSlot, which divides the widget size by it.
    m_textureSizes[slot] = r->getContentSize();
    // Setting the colour, opacity and anchor to their present values looks idle, but it pushes
    // them onto the renderer again after the load.
    setColor(getColor());
    setOpacity(getOpacity());
    setAnchorPoint(getAnchorPoint());
    fitSlot(slot);
    m_loaded[slot] = true;
}

void Button::setCapInsets(const EMBounds& capInsets)
{
    setCapInsetsNormal(capInsets);
    setCapInsetsPressed(capInsets);
    setCapInsetsDisabled(capInsets);
}

void Button::setCapInsetsNormal(const EMBounds& capInsets)
{
    // The insets are kept in plain mode too, so they are there when the button turns nine-slice.
    // The cast holds only because m_scale9Enabled and the kind of renderer change together.
    m_capInsets[SlotNormal] = capInsets;
    if (m_scale9Enabled) {
        static_cast<EMScale9Sprite*>(m_buttonNormalRenderer)->setCapInsets(capInsets);
    }
}

void Button::setCapInsetsPressed(const EMBounds& capInsets)
{
    m_capInsets[SlotPressed] = capInsets;
    if (m_scale9Enabled) {
        static_cast<EMScale9Sprite*>(m_buttonClickedRenderer)->setCapInsets(capInsets);
    }
}

void Button::setCapInsetsDisabled(const EMBounds& capInsets)
{
    m_capInsets[SlotDisabled] = capInsets;
    if (m_scale9Enabled) {
        static_cast<EMScale9Sprite*>(m_buttonDisableRenderer)->setCapInsets(capInsets);
    }
}

void Button::setScale9Enabled(bool enabled)
{
    if (enabled == m_scale9Enabled) {
        return;
    }
    // Drops the current look while its renderers are replaced. Until a style is set again,
    // getVirtualRenderer answers null for a bright button.
    m_brightStyle = BrightStyleNone;
    // Must change before createRenderers, which reads it to pick the kind of renderer.
    m_scale9Enabled = enabled;
    for (int i = 0; i < 3; ++i) {
        // The member pointers still name the removed nodes after this loop, so nothing may use
        // them before createRenderers has assigned new ones.
        EMNodeRGBA::removeChild(rendererOf(Slot(i)), true);
    }
    // Added before reloading so the re-applied colour and opacity reach the new renderers.
    createRenderers();
    for (int i = 0; i < 3; ++i) {
        // loadSlot assigns to m_files[i], so it is given a copy rather than a pointer into the
        // very string it writes.
        const std::string file = m_files[i];
        loadSlot(Slot(i), file.c_str(), m_types[i]);
    }
    // A size-ignoring button keeps the size it shows.
    switchScale9IgnoreSize(m_scale9Enabled, true, m_prevIgnoreSize);
    // loadSlot returned early for slots without a file, so these calls are what gives their new
    // nine-slice renderers the stored insets.
    setCapInsetsNormal(m_capInsets[SlotNormal]);
    setCapInsetsPressed(m_capInsets[SlotPressed]);
    setCapInsetsDisabled(m_capInsets[SlotDisabled]);
    setBright(m_bright);
}

void Button::setIgnoreSize(bool ignore)
{
    setIgnoreSizeUnlessScale9(m_scale9Enabled, ignore, m_prevIgnoreSize);
}

// Fits one image to the widget. A plain 100 by 50 texture in a 200 by 50 button gets scale 2
// across and 1 down. A nine-slice image takes the size as its preferred size and its stored scale
// stays 1.
void Button::fitSlot(Slot slot)
{
    EMNode* r = rendererOf(slot);
    if (!r) {
        return;
    }
    const EMExtent& ts = m_textureSizes[slot];
    float sx = 1.0f;
    float sy = 1.0f;
    if (m_ignoreSize) {
        if (!m_scale9Enabled) {
            r->setScale(1.0f);
        }
        // Only the normal image sets the widget size, so a pressed or disabled image of another
        // size cannot resize the button.
        if (slot == SlotNormal) {
            m_size = ts;
        }
    } else if (m_scale9Enabled) {
        static_cast<EMScale9Sprite*>(r)->setPreferredSize(m_size);
    } else if (ts.width <= 0.0f || ts.height <= 0.0f) {
        // An empty texture would mean a division by zero, so it falls back to scale 1.
        r->setScale(1.0f);
    } else {
        sx = m_size.width / ts.width;
        sy = m_size.height / ts.height;
        r->setScaleX(sx);
        r->setScaleY(sy);
    }
    // The disabled scale is not stored, as no state handler animates or restores it.
    if (slot == SlotNormal) {
        m_normalScaleX = sx;
        m_normalScaleY = sy;
    } else if (slot == SlotPressed) {
        m_pressedScaleX = sx;
        m_pressedScaleY = sy;
    }
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    // The size can change before the renderers exist. Testing one is enough, since createRenderers
    // makes all three together.
    if (!m_buttonNormalRenderer) {
        return;
    }
    fitSlot(SlotNormal);
    fitSlot(SlotPressed);
    fitSlot(SlotDisabled);
}

void Button::onStateNormal()
{
    m_buttonNormalRenderer->setVisible(true);
    m_buttonClickedRenderer->setVisible(false);
    m_buttonDisableRenderer->setVisible(false);
    // Without a pressed image the press enlarged the normal one, so it shrinks back to its fitted
    // scale, not to 1. Stopping first keeps an unfinished zoom from working against this one.
    if (!m_loaded[SlotPressed]) {
        m_buttonNormalRenderer->stopAllActions();
        m_buttonNormalRenderer->runAction(EMScaleTo::create(0.05f, m_normalScaleX, m_normalScaleY));
    }
}

void Button::onStatePressed()
{
    if (m_loaded[SlotPressed]) {
        m_buttonNormalRenderer->setVisible(false);
        m_buttonClickedRenderer->setVisible(true);
        m_buttonDisableRenderer->setVisible(false);
        return;
    }
    // The pressed renderer is shown as well but has no image loaded, so the zooming normal image
    // carries the effect. With a fitted scale of 2 it grows to 2.2.
    m_buttonNormalRenderer->setVisible(true);
    m_buttonClickedRenderer->setVisible(true);
    m_buttonDisableRenderer->setVisible(false);
    m_buttonNormalRenderer->stopAllActions();
    // A tenth larger than the fitted normal scale, so a fitted button grows rather than snapping to 1.1.
    m_buttonNormalRenderer->runAction(EMScaleTo::create(0.05f, m_normalScaleX * 1.1f, m_normalScaleY * 1.1f));
}

void Button::onStateDisabled()
{
    m_buttonNormalRenderer->setVisible(false);
    m_buttonClickedRenderer->setVisible(false);
    m_buttonDisableRenderer->setVisible(true);
    // Both images are hidden by now, so the fitted scales are set at once instead of through an
    // action.
    m_buttonNormalRenderer->setScaleX(m_normalScaleX);
    m_buttonNormalRenderer->setScaleY(m_normalScaleY);
    m_buttonClickedRenderer->setScaleX(m_pressedScaleX);
    m_buttonClickedRenderer->setScaleY(m_pressedScaleY);
}

void Button::setTitleText(const std::string& text)
{
    m_titleRenderer->setString(text.c_str());
}

void Button::setTitleFontSize(float size)
{
    m_titleRenderer->setFontSize(size);
}

void Button::setTitleFontName(const char* name)
{
    m_titleRenderer->setFontName(name);
}

void Button::setTitleColor(const emRgb8& color)
{
    m_titleColor = color;
    m_titleRenderer->setColor(color);
}

void Button::setColor(const emRgb8& color)
{
    Widget::setColor(color);
    // The title keeps its own colour whatever tint the widget takes. The check covers a colour set
    // before the title exists.
    if (m_titleRenderer) {
        m_titleRenderer->setColor(m_titleColor);
    }
}

void Button::applyAnchorToRenderers()
{
    const EMCoord& anchor = getAnchorPoint();
    for (int i = 0; i < 3; ++i) {
        if (EMNode* r = rendererOf(Slot(i))) {
            r->setAnchorPoint(anchor);
        }
    }
    if (m_titleRenderer) {
        // Places the title at the middle of the button, measured from the anchor. For a 200 by 50
        // button, anchor (0.5, 0.5) gives (0, 0) and anchor (0, 0) gives (100, 25).
        m_titleRenderer->setPosition(
            EMCoord(m_size.width * (0.5f - anchor.x), m_size.height * (0.5f - anchor.y)));
    }
}

void Button::setAnchorPoint(const EMCoord& point)
{
    Widget::setAnchorPoint(point);
    applyAnchorToRenderers();
}

void Button::setFlipX(bool flipX)
{
    m_titleRenderer->setFlipX(flipX);
    // The title flips in both modes, but the images only as plain sprites; the cast below would be
    // wrong for a nine-slice renderer.
    if (m_scale9Enabled) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        static_cast<EMSprite*>(rendererOf(Slot(i)))->setFlipX(flipX);
    }
}

void Button::setFlipY(bool flipY)
{
    m_titleRenderer->setFlipY(flipY);
    if (m_scale9Enabled) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        static_cast<EMSprite*>(rendererOf(Slot(i)))->setFlipY(flipY);
    }
}

bool Button::isFlipX()
{
    return m_scale9Enabled ? false : static_cast<EMSprite*>(m_buttonNormalRenderer)->isFlipX();
}

bool Button::isFlipY()
{
    return m_scale9Enabled ? false : static_cast<EMSprite*>(m_buttonNormalRenderer)->isFlipY();
}

EMNode* Button::getVirtualRenderer()
{
    // Disabled wins over the bright style, whichever style is set.
    if (!m_bright) {
        return m_buttonDisableRenderer;
    }
    switch (m_brightStyle) {
    case BrightStyleNormal: return m_buttonNormalRenderer;
    case BrightStyleHighlight: return m_buttonClickedRenderer;
    default: return nullptr;
    }
}

void Button::copyOwnProperties(Widget* widget)
{
    Button* model = dynamic_cast<Button*>(widget);
    if (!model) {
        return;
    }
    // Copied before setScale9Enabled, which hands it on to switchScale9IgnoreSize. The renderer
    // kind is then settled before the images load, so they go straight into the final renderers.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    loadTextureNormal(model->m_files[SlotNormal].c_str(), model->m_types[SlotNormal]);
    loadTexturePressed(model->m_files[SlotPressed].c_str(), model->m_types[SlotPressed]);
    loadTextureDisabled(model->m_files[SlotDisabled].c_str(), model->m_types[SlotDisabled]);
    setCapInsetsNormal(model->m_capInsets[SlotNormal]);
    setCapInsetsPressed(model->m_capInsets[SlotPressed]);
    setCapInsetsDisabled(model->m_capInsets[SlotDisabled]);
    setTitleText(model->m_titleRenderer->getString());
    setTitleFontName(model->m_titleRenderer->getFontName());
    setTitleFontSize(model->m_titleRenderer->getFontSize());
    setTitleColor(model->m_titleColor);
}

} // namespace gui
NS_EM_END
