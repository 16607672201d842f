/*
 * Lets widgets handle a plain sprite and a nine-slice sprite through one node pointer. Each helper
 * finds out the kind by dynamic_cast, so callers need not pass a flag along, and a renderer of the
 * wrong kind is passed over rather than miscast. Only uiFitRenderer uses the node without such a
 * check, so it needs a real one.
 */
#include "UIImageRenderer.h"

#include "EMScale9Sprite.h"
#include "EMSprite.h"

NS_EM_BEGIN
namespace gui {

using extension::EMScale9Sprite;

EMNode* uiNewImageRenderer(bool scale9)
{
    if (scale9) {
        return EMScale9Sprite::create();
    }
    return EMSprite::create();
}

bool uiLoadImage(EMNode* renderer, const std::string& file, TextureResType type, const EMBounds& insets)
{
    if (EMScale9Sprite* s9 = dynamic_cast<EMScale9Sprite*>(renderer)) {
        const bool ok = type == TextureResSpriteFrame ? s9->initWithSpriteFrameName(file.c_str())
                                                       : s9->initWithFile(file.c_str());
        // The insets go on after the load, even a failed one; the answer reports the load alone.
        s9->setCapInsets(insets);
        return ok;
    }
    EMSprite* sprite = dynamic_cast<EMSprite*>(renderer);
    // Reached for a null renderer too, since dynamic_cast of null gives null.
    if (!sprite) {
        return false;
    }
    return type == TextureResSpriteFrame ? sprite->initWithSpriteFrameName(file.c_str())
                                         : sprite->initWithFile(file.c_str());
}

void uiSetRendererCapInsets(EMNode* renderer, const EMBounds& insets)
{
    if (EMScale9Sprite* s9 = dynamic_cast<EMScale9Sprite*>(renderer)) {
        s9->setCapInsets(insets);
    }
}

EMCoord uiFitRenderer(EMNode* renderer, bool ignoreSize, const EMExtent& size, const EMExtent& textureSize)
{
    EMScale9Sprite* s9 = dynamic_cast<EMScale9Sprite*>(renderer);
    if (ignoreSize) {
        // A nine-slice renderer is left untouched here, keeping whatever preferred size it had.
        if (!s9) {
            renderer->setScale(1.0f);
        }
        return EMCoord(1.0f, 1.0f);
    }
    if (s9) {
        s9->setPreferredSize(size);
        return EMCoord(1.0f, 1.0f);
    }
    // Guards the division below against a texture with no width or height.
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        renderer->setScale(1.0f);
        return EMCoord(1.0f, 1.0f);
    }
    // A 50 by 20 texture fitted to 100 by 10 gives scales 2 and 0.5; the proportions are not kept.
    const EMCoord scale(size.width / textureSize.width, size.height / textureSize.height);
    renderer->setScaleX(scale.x);
    renderer->setScaleY(scale.y);
    return scale;
}

void uiFlipRenderer(EMNode* renderer, bool x, bool flip)
{
    if (EMSprite* sprite = dynamic_cast<EMSprite*>(renderer)) {
        if (x) {
            sprite->setFlipX(flip);
        } else {
            sprite->setFlipY(flip);
        }
    }
}

bool uiIsRendererFlipped(EMNode* renderer, bool x)
{
    EMSprite* sprite = dynamic_cast<EMSprite*>(renderer);
    // A nine-slice renderer and a null one both answer false.
    if (!sprite) {
        return false;
    }
    return x ? sprite->isFlipX() : sprite->isFlipY();
}

} // namespace gui
NS_EM_END
