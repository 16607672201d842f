/*
 * Shows a progress value by resizing a nine-slice sprite or cropping a plain one, anchored at the
 * edge the bar grows from. loadTexture records the image's full size, and fitRenderer takes from
 * it or from the widget's size the length that showPercent and the placing work with. setPercent
 * needs that length, so an image or a size has to come first. Switching the sprite kind replaces
 * the renderer and loads the remembered image again.
 */
#include "UILoadingBar.h"

#include "EMScale9Sprite.h"
#include "EMSprite.h"
#include "UIImageRenderer.h"

NS_EM_BEGIN
namespace gui {

using extension::EMScale9Sprite;

LoadingBar* LoadingBar::create()
{
    LoadingBar* bar = new LoadingBar();
    if (bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

void LoadingBar::initRenderer()
{
    m_barRenderer = uiNewImageRenderer(false);
    EMNodeRGBA::addChild(m_barRenderer, -1, -1);
    m_barRenderer->setAnchorPoint(EMCoord(0.0f, 0.5f));
}

void LoadingBar::setDirection(LoadingBarType type)
{
    if (type == m_barType) {
        return;
    }
    m_barType = type;
    applyDirection();
}

// The bar grows from the widget's left edge (type 0) or, mirrored, from its right edge (type 1).
void LoadingBar::applyDirection()
{
    if (m_barType == LoadingBarTypeLeft) {
        m_barRenderer->setAnchorPoint(EMCoord(0.0f, 0.5f));
        // The widget's origin is its middle, so a length of 200 puts the left edge at -100 and the
        // right one at 100.
        m_barRenderer->setPosition(EMCoord(-m_totalLength * 0.5f, 0.0f));
    } else {
        m_barRenderer->setAnchorPoint(EMCoord(1.0f, 0.5f));
        m_barRenderer->setPosition(EMCoord(m_totalLength * 0.5f, 0.0f));
    }
    if (!m_scale9Enabled) {
        uiFlipRenderer(m_barRenderer, true, m_barType == LoadingBarTypeRight);
    }
}

void LoadingBar::loadTexture(const char* file, TextureResType type)
{
    // A null or empty name keeps the current image and sizes.
    if (!file || !*file) {
        return;
    }
    m_renderBarTexType = type;
    m_textureFile = file;
    uiLoadImage(m_barRenderer, m_textureFile, type, m_capInsets);
    setColor(getColor());
    setOpacity(getOpacity());
    // Taken while the whole image is shown; showPercent crops it later and must start from the
    // full width.
    m_barRendererTextureSize = m_barRenderer->getContentSize();
    applyDirection();
    fitRenderer();
}

void LoadingBar::setPercent(int percent)
{
    if (percent < 0 || percent > 100) {
        return;
    }
    if (m_totalLength <= 0.0f) {
        return;
    }
    m_percent = percent;
    showPercent();
}

void LoadingBar::showPercent()
{
    const float res = m_percent / 100.0f;
    if (m_scale9Enabled) {
        static_cast<EMScale9Sprite*>(m_barRenderer)->setPreferredSize(EMExtent(m_totalLength * res, m_size.height));
        return;
    }
    EMSprite* sprite = static_cast<EMSprite*>(m_barRenderer);
    const EMBounds rect = sprite->getTextureRect();
    // The width comes from the full image, not from the current crop, so repeated calls do not add
    // up: an image 200 wide shows 50 at 25 percent, whatever was shown before.
    const EMBounds shown(rect.origin.x, rect.origin.y, m_barRendererTextureSize.width * res, rect.size.height);
    sprite->setTextureRect(shown, sprite->isTextureRectRotated(), shown.size);
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (enabled == m_scale9Enabled) {
        return;
    }
    m_scale9Enabled = enabled;
    EMNodeRGBA::removeChild(m_barRenderer, true);
    m_barRenderer = uiNewImageRenderer(enabled);
    EMNodeRGBA::addChild(m_barRenderer, -1, -1);
    // A copy, because loadTexture assigns m_textureFile from the pointer it gets.
    const std::string file = m_textureFile;
    loadTexture(file.c_str(), m_renderBarTexType);
    switchScale9IgnoreSize(m_scale9Enabled, true, m_prevIgnoreSize);
    setCapInsets(m_capInsets);
    applyDirection();
}

void LoadingBar::setCapInsets(const EMBounds& capInsets)
{
    m_capInsets = capInsets;
    uiSetRendererCapInsets(m_barRenderer, capInsets);
}

void LoadingBar::setIgnoreSize(bool ignore)
{
    setIgnoreSizeUnlessScale9(m_scale9Enabled, ignore, m_prevIgnoreSize);
}

void LoadingBar::fitRenderer()
{
    if (!m_barRenderer) {
        return;
    }
    // When the size is ignored, a plain image dictates both the length and the widget's size; a
    // nine-slice bar keeps the length it had.
    if (m_ignoreSize) {
        if (!m_scale9Enabled) {
            m_totalLength = m_barRendererTextureSize.width;
            m_barRenderer->setScale(1.0f);
            m_size = m_barRendererTextureSize;
        }
    } else {
        m_totalLength = m_size.width;
        if (m_scale9Enabled) {
            showPercent();
        } else if (m_barRendererTextureSize.width <= 0.0f || m_barRendererTextureSize.height <= 0.0f) {
            // An empty image gives no ratio to scale by.
            m_barRenderer->setScale(1.0f);
            return;
        } else {
            uiFitRenderer(m_barRenderer, false, m_size, m_barRendererTextureSize);
        }
    }
    m_barRenderer->setPosition(
        EMCoord(m_barType == LoadingBarTypeLeft ? -m_totalLength * 0.5f : m_totalLength * 0.5f, 0.0f));
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    fitRenderer();
}

void LoadingBar::copyOwnProperties(Widget* widget)
{
    LoadingBar* model = dynamic_cast<LoadingBar*>(widget);
    if (!model) {
        return;
    }
    // setScale9Enabled reads this value, so it is copied first; the percent goes last, since
    // setPercent drops it until the bar has a length.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    loadTexture(model->m_textureFile.c_str(), model->m_renderBarTexType);
    setCapInsets(model->m_capInsets);
    setPercent(model->m_percent);
}

} // namespace gui
NS_EM_END
