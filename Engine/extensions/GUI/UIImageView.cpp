/*
 * Shows one image on a widget through a single renderer that can be plain or nine-slice.
 * loadTexture records the source, fills the renderer and ends in fitRenderer, which settles the
 * size between image and widget. Changing the mode replaces the renderer and loads the recorded
 * file again. The renderer comes from initRenderer, which must run before an image is loaded.
 */
#include "UIImageView.h"

#include "UIImageRenderer.h"

NS_EM_BEGIN
namespace gui {

ImageView* ImageView::create()
{
    ImageView* view = new ImageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

void ImageView::initRenderer()
{
    m_imageRenderer = uiNewImageRenderer(false);
    EMNodeRGBA::addChild(m_imageRenderer, -1, -1);
}

void ImageView::loadTexture(const char* file, TextureResType type)
{
    if (!file || !*file) {
        return;
    }
    m_textureFile = file;
    m_imageTexType = type;
    uiLoadImage(m_imageRenderer, m_textureFile, type, m_capInsets);
    setColor(getColor());
    setOpacity(getOpacity());
    // Read before fitRenderer, which needs the image's own size both as the new widget size and as
    // the divisor for the scale.
    m_imageTextureSize = m_imageRenderer->getContentSize();
    setAnchorPoint(getAnchorPoint());
    fitRenderer();
}

void ImageView::setScale9Enabled(bool enabled)
{
    if (enabled == m_scale9Enabled) {
        return;
    }
    m_scale9Enabled = enabled;
    EMNodeRGBA::removeChild(m_imageRenderer, true);
    m_imageRenderer = uiNewImageRenderer(enabled);
    EMNodeRGBA::addChild(m_imageRenderer, -1, -1);
    // A copy, because loadTexture assigns to m_textureFile from the pointer it is given.
    const std::string file = m_textureFile;
    loadTexture(file.c_str(), m_imageTexType);
    switchScale9IgnoreSize(m_scale9Enabled, true, m_prevIgnoreSize);
    // With no file recorded, loadTexture returned early and set no insets, so the new renderer
    // gets them here.
    setCapInsets(m_capInsets);
}

void ImageView::setCapInsets(const EMBounds& capInsets)
{
    m_capInsets = capInsets;
    uiSetRendererCapInsets(m_imageRenderer, capInsets);
}

void ImageView::setIgnoreSize(bool ignore)
{
    setIgnoreSizeUnlessScale9(m_scale9Enabled, ignore, m_prevIgnoreSize);
}

void ImageView::setFlipX(bool flipX)
{
    uiFlipRenderer(m_imageRenderer, true, flipX);
}

void ImageView::setFlipY(bool flipY)
{
    uiFlipRenderer(m_imageRenderer, false, flipY);
}

bool ImageView::isFlipX()
{
    return uiIsRendererFlipped(m_imageRenderer, true);
}

bool ImageView::isFlipY()
{
    return uiIsRendererFlipped(m_imageRenderer, false);
}

void ImageView::setAnchorPoint(const EMCoord& point)
{
    Widget::setAnchorPoint(point);
    if (m_imageRenderer) {
        m_imageRenderer->setAnchorPoint(point);
    }
}

void ImageView::fitRenderer()
{
    // A plain image that ignores its size makes the widget as large as the texture. A nine-slice
    // one leaves m_size alone. This must come before the fit, which is passed m_size.
    if (m_ignoreSize && !m_scale9Enabled) {
        m_size = m_imageTextureSize;
    }
    uiFitRenderer(m_imageRenderer, m_ignoreSize, m_size, m_imageTextureSize);
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    // The size may change before there is a renderer to fit.
    if (m_imageRenderer) {
        fitRenderer();
    }
}

void ImageView::copyOwnProperties(Widget* widget)
{
    ImageView* model = dynamic_cast<ImageView*>(widget);
    if (!model) {
        return;
    }
    // Set ahead of setScale9Enabled, which passes it on. The mode comes before the image, so the
    // model's file loads into the right kind of renderer; an empty file name leaves this view's
    // image as it is.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    loadTexture(model->m_textureFile.c_str(), model->m_imageTexType);
    setCapInsets(model->m_capInsets);
}

} // namespace gui
NS_EM_END
