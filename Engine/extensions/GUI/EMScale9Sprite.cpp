/*
 * Cuts one image into nine sprites and lays them out to fill the node's content size. Every init
 * with an image goes through updateWithBatchNode, which works out the slice rectangles, makes the
 * sprites and hangs them in a batch node. Size changes only set a dirty flag, and the next visit
 * calls updatePositions to scale and place the slices. New insets or a new frame rebuild all nine,
 * so opacity, colour and shader program are kept in fields and given to the new ones.
 */
#include "EMScale9Sprite.h"

#include "EMAffine2D.h"
#include "EMArray.h"
#include "EMCommon.h"
#include "EMGLProgram.h"
#include "EMShaderCache.h"
#include "EMSprite.h"
#include "EMSpriteBatchNode.h"
#include "EMSpriteFrame.h"
#include "EMSpriteFrameCache.h"
#include "EMTexture2D.h"

#include <algorithm>

NS_EM_BEGIN
namespace extension {

namespace {

// Slice tags inside the batch node.
enum SliceTag
{
    kTagCentre = 0,
    kTagTop = 1,
    kTagLeft = 2,
    kTagRight = 3,
    kTagBottom = 4,
    kTagTopRight = 5,
    kTagTopLeft = 6,
    kTagBottomRight = 7,
    kTagBottomLeft = 8,
};

const unsigned int kSliceCount = 9;

// Children without the colour protocol are skipped, and a node with no child array is left alone.
// The opacity and colour setters reach the slices through it.
template <typename Apply>
void forEachColouredChild(EMNode* node, Apply apply)
{
    EMArray* children = node->getChildren();
    if (!children) {
        return;
    }
    for (uint32_t i = 0; i < children->count(); ++i) {
        if (EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(children->objectAtIndex(i))) {
            apply(rgba);
        }
    }
}

} // namespace

EMScale9Sprite::~EMScale9Sprite()
{
    releaseSlices();
    EM_SAFE_RELEASE(m_scale9Image);
    EM_SAFE_RELEASE(m_sliceProgram);
}

EMScale9Sprite* EMScale9Sprite::create()
{
    EMScale9Sprite* sprite = new EMScale9Sprite();
    if (!sprite->init()) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool EMScale9Sprite::init()
{
    // With a null batch node no slices are built, yet init succeeds; updatePositions and the
    // colour setters return early until an image arrives.
    return initWithBatchNode(nullptr, EMBoundsZero, EMBoundsZero);
}

// Gives up the references that `new` left with the fields and nulls them, so a later layout or
// shader call sees no stale slice. The batch node's hold on its children is separate.
void EMScale9Sprite::releaseSlices()
{
    EM_SAFE_RELEASE_NULL(m_topLeft);
    EM_SAFE_RELEASE_NULL(m_top);
    EM_SAFE_RELEASE_NULL(m_topRight);
    EM_SAFE_RELEASE_NULL(m_left);
    EM_SAFE_RELEASE_NULL(m_centre);
    EM_SAFE_RELEASE_NULL(m_right);
    EM_SAFE_RELEASE_NULL(m_bottomLeft);
    EM_SAFE_RELEASE_NULL(m_bottom);
    EM_SAFE_RELEASE_NULL(m_bottomRight);
}

bool EMScale9Sprite::initWithBatchNode(EMSpriteBatchNode* batchNode, const EMBounds& rect, bool rotated,
                                       const EMBounds& capInsets)
{
    if (!EMNodeRGBA::init()) {
        return false;
    }
    if (batchNode) {
        updateWithBatchNode(batchNode, rect, rotated, capInsets);
        setAnchorPoint(EMCoord(0.5f, 0.5f));
    }
    m_positionsAreDirty = true;
    return true;
}

bool EMScale9Sprite::initWithBatchNode(EMSpriteBatchNode* batchNode, const EMBounds& rect, const EMBounds& capInsets)
{
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

bool EMScale9Sprite::initWithFile(const char* file, const EMBounds& rect, const EMBounds& capInsets)
{
    EMSpriteBatchNode* batchNode = file ? EMSpriteBatchNode::createWithFile(file, kSliceCount) : nullptr;
    if (!batchNode) {
        // Reported, not passed off as an empty success: the image is missing.
        EMLog("EMScale9Sprite: no image %s", file ? file : "(null)");
        return false;
    }
    return initWithBatchNode(batchNode, rect, capInsets);
}

bool EMScale9Sprite::initWithFile(const char* file, const EMBounds& rect)
{
    return initWithFile(file, rect, EMBoundsZero);
}

// Argument order sets the meaning: insets before the file are cap insets for the whole texture,
// while a rectangle after the file picks the part to cut.
bool EMScale9Sprite::initWithFile(const EMBounds& capInsets, const char* file)
{
    return initWithFile(file, EMBoundsZero, capInsets);
}

bool EMScale9Sprite::initWithFile(const char* file)
{
    return initWithFile(file, EMBoundsZero, EMBoundsZero);
}

bool EMScale9Sprite::initWithSpriteFrame(EMSpriteFrame* frame, const EMBounds& capInsets)
{
    EMSpriteBatchNode* batchNode = frame ? EMSpriteBatchNode::create(frame->getTexture(), kSliceCount) : nullptr;
    if (!batchNode) {
        EMLog("EMScale9Sprite: no texture for the sprite frame");
        return false;
    }
    return initWithBatchNode(batchNode, frame->getRect(), frame->isRotated(), capInsets);
}

bool EMScale9Sprite::initWithSpriteFrame(EMSpriteFrame* frame)
{
    return initWithSpriteFrame(frame, EMBoundsZero);
}

bool EMScale9Sprite::initWithSpriteFrameName(const char* name, const EMBounds& capInsets)
{
    EMSpriteFrame* frame = name ? EMSpriteFrameCache::sharedSpriteFrameCache()->frameForName(name) : nullptr;
    if (!frame) {
        EMLog("EMScale9Sprite: no sprite frame %s", name ? name : "(null)");
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool EMScale9Sprite::initWithSpriteFrameName(const char* name)
{
    return initWithSpriteFrameName(name, EMBoundsZero);
}

// Swaps the image and goes back to thirds. Without a frame or a batch node the old image and
// insets stay as they were.
void EMScale9Sprite::setSpriteFrame(EMSpriteFrame* frame)
{
    EMSpriteBatchNode* batchNode = frame ? EMSpriteBatchNode::create(frame->getTexture(), kSliceCount) : nullptr;
    if (!batchNode) {
        EMLog("EMScale9Sprite: no texture for the sprite frame");
        return;
    }
    updateWithBatchNode(batchNode, frame->getRect(), frame->isRotated(), EMBoundsZero);
    // Written directly, because each inset setter would rebuild all nine slices again.
    m_insetLeft = 0.0f;
    m_insetTop = 0.0f;
    m_insetRight = 0.0f;
    m_insetBottom = 0.0f;
}

bool EMScale9Sprite::updateWithBatchNode(EMSpriteBatchNode* batchNode, const EMBounds& rect, bool rotated,
                                         const EMBounds& capInsets)
{
    if (!batchNode) {
        return false;
    }
    // Copies: the getters hand out the fields this rebuild is about to reset through the setters.
    const unsigned char opacity = getOpacity();
    const emRgb8 color = getColor();
    m_spriteFrameRotated = rotated;

    // This also takes the batch node off this node. When the same one is reused, as from
    // setCapInsets, the reference in m_scale9Image keeps it alive until it is added back.
    removeAllChildrenWithCleanup(true);
    releaseSlices();

    if (batchNode != m_scale9Image) {
        batchNode->retain();
        EM_SAFE_RELEASE(m_scale9Image);
        m_scale9Image = batchNode;
    }
    m_scale9Image->removeAllChildrenWithCleanup(true);

    // The insets as asked for, which getCapInsets returns; m_capInsetsInternal gets the thirds or
    // clamped values that the cutting uses.
    m_capInsets = capInsets;
    EMBounds imageRect = rect;
    EMTexture2D* texture = m_scale9Image->getTexture();
    if (imageRect.equals(EMBoundsZero) && texture) {
        EMExtent textureSize = texture->getContentSize();
        imageRect = EMBounds(0.0f, 0.0f, textureSize.width, textureSize.height);
    }
    m_spriteRect = imageRect;
    m_imageSize = imageRect.size;
    m_preferredSize = m_imageSize;
    const float w = imageRect.size.width;
    const float h = imageRect.size.height;
    m_capInsetsInternal = capInsets;
    // A 90 x 60 image with zero insets gets the centre (30, 20, 30, 20), which leaves corners of
    // 30 x 20.
    if (capInsets.equals(EMBoundsZero)) {
        m_capInsetsInternal = EMBounds(w / 3.0f, h / 3.0f, w / 3.0f, h / 3.0f);
    }
    // Insets reaching past the image are clamped to it, so no slice gets a negative size.
    const float l = std::min(std::max(m_capInsetsInternal.origin.x, 0.0f), std::max(w, 0.0f));
    const float t = std::min(std::max(m_capInsetsInternal.origin.y, 0.0f), std::max(h, 0.0f));
    const float cw = std::min(std::max(m_capInsetsInternal.size.width, 0.0f), std::max(w - l, 0.0f));
    const float ch = std::min(std::max(m_capInsetsInternal.size.height, 0.0f), std::max(h - t, 0.0f));
    m_capInsetsInternal = EMBounds(l, t, cw, ch);
    // What the left strip and the centre leave over. With w 90, an inset origin of 80 and width
    // 30, l is 80, cw is cut to 10 and r is 0.
    const float r = std::max(w - (l + cw), 0.0f);
    const float b = std::max(h - (t + ch), 0.0f);

    // Image space: y grows downward from the image's top edge.
    struct Slice
    {
        EMSprite** sprite;
        EMBounds rect;
    };
    // Columns start at 0, l and l + cw, rows at 0, t and t + ch, so the rectangles cover the image
    // without gap or overlap. In the 90 x 60 case the bottom right slice is (60, 40, 30, 20).
    Slice slices[kSliceCount] = {
        {&m_topLeft, EMBounds(0.0f, 0.0f, l, t)},
        {&m_top, EMBounds(l, 0.0f, cw, t)},
        {&m_topRight, EMBounds(l + cw, 0.0f, r, t)},
        {&m_left, EMBounds(0.0f, t, l, ch)},
        {&m_centre, EMBounds(l, t, cw, ch)},
        {&m_right, EMBounds(l + cw, t, r, ch)},
        {&m_bottomLeft, EMBounds(0.0f, t + ch, l, b)},
        {&m_bottom, EMBounds(l, t + ch, cw, b)},
        {&m_bottomRight, EMBounds(l + cw, t + ch, r, b)},
    };
    EMAffine2D rotation = EMAffine2DMakeIdentity();
    // For a frame stored with a quarter turn, a point (x, y) lands at (origin.x + height - y,
    // origin.y + x). With a 90 x 60 frame at (100, 50), the 30 x 20 top left slice covers x 140 to
    // 160 and y 50 to 80, so its mapped origin is (140, 50).
    if (rotated) {
        rotation = EMAffine2DTranslate(rotation, imageRect.size.height + imageRect.origin.x, imageRect.origin.y);
        rotation = EMAffine2DRotate(rotation, 1.5707964f);
    }
    for (Slice& slice : slices) {
        EMBounds textureRect = slice.rect;
        if (rotated) {
            // Stored turned in the texture: the slice keeps its size at its mapped rectangle's origin.
            EMBounds mapped = EMBoundsApplyAffineTransform(slice.rect, rotation);
            textureRect = EMBounds(mapped.origin.x, mapped.origin.y, slice.rect.size.width, slice.rect.size.height);
        } else {
            textureRect.origin.x += imageRect.origin.x;
            textureRect.origin.y += imageRect.origin.y;
        }
        EMSprite* sprite = new EMSprite();
        sprite->initWithTexture(texture, textureRect, rotated);
        *slice.sprite = sprite;
    }

    // The z orders 0, 1 and 2 put the centre lowest, the edges over it and the corners on top.
    m_scale9Image->addChild(m_centre, 0, kTagCentre);
    m_scale9Image->addChild(m_top, 1, kTagTop);
    m_scale9Image->addChild(m_bottom, 1, kTagBottom);
    m_scale9Image->addChild(m_left, 1, kTagLeft);
    m_scale9Image->addChild(m_right, 1, kTagRight);
    m_scale9Image->addChild(m_topLeft, 2, kTagTopLeft);
    m_scale9Image->addChild(m_topRight, 2, kTagTopRight);
    m_scale9Image->addChild(m_bottomLeft, 2, kTagBottomLeft);
    m_scale9Image->addChild(m_bottomRight, 2, kTagBottomRight);

    setContentSize(imageRect.size);
    addChild(m_scale9Image);

    // On the first build the fields still hold their defaults, since both setters ignore calls
    // made without a batch node; later builds pass the saved values to the new slices.
    if (m_spritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    m_spritesGenerated = true;
    // New slices: the gray or colour choice must survive the rebuild.
    if (m_sliceProgram) {
        setShaderOnSlices(m_sliceProgram);
    }
    return true;
}

void EMScale9Sprite::setContentSize(const EMExtent& size)
{
    EMNodeRGBA::setContentSize(size);
    m_positionsAreDirty = true;
}

void EMScale9Sprite::setPreferredSize(const EMExtent& size)
{
    setContentSize(size);
    m_preferredSize = size;
}

void EMScale9Sprite::setCapInsets(const EMBounds& capInsets)
{
    if (!m_scale9Image) {
        return;
    }
    // Saved because the rebuild sets the node to the image size: a 90 x 60 image stretched to 210
    // x 100 would otherwise snap back to 90 x 60.
    const EMExtent contentSize = m_contentSize;
    updateWithBatchNode(m_scale9Image, m_spriteRect, m_spriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

void EMScale9Sprite::setInsetLeft(float inset)
{
    m_insetLeft = inset;
    updateCapInset();
}

void EMScale9Sprite::setInsetTop(float inset)
{
    m_insetTop = inset;
    updateCapInset();
}

void EMScale9Sprite::setInsetRight(float inset)
{
    m_insetRight = inset;
    updateCapInset();
}

void EMScale9Sprite::setInsetBottom(float inset)
{
    m_insetBottom = inset;
    updateCapInset();
}

void EMScale9Sprite::updateCapInset()
{
    // Four zero insets mean thirds, as the zero rectangle does in updateWithBatchNode, not a
    // centre covering the whole image.
    if (m_insetLeft == 0.0f && m_insetTop == 0.0f && m_insetRight == 0.0f && m_insetBottom == 0.0f) {
        setCapInsets(EMBoundsZero);
    } else if (!m_spriteFrameRotated) {
        // Distances from the sides become the centre's rectangle. On 90 x 60, left 10, top 5,
        // right 20 and bottom 15 give (10, 5, 60, 40), from which the rebuild gets a right strip
        // of 90 - 70 = 20.
        setCapInsets(EMBounds(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                              m_spriteRect.size.height - m_insetTop - m_insetBottom));
    } else {
        setCapInsets(EMBounds(m_insetBottom, m_insetLeft, m_spriteRect.size.width - m_insetRight - m_insetLeft,
                              m_spriteRect.size.height - m_insetTop - m_insetBottom));
    }
}

void EMScale9Sprite::updatePositions()
{
    // The nine slices are made and released together, so these five stand for all of them.
    if (!(m_topLeft && m_topRight && m_bottomRight && m_bottomLeft && m_centre)) {
        return;
    }
    const EMExtent size = m_contentSize;
    const EMExtent centreSize = m_centre->getContentSize();
    // The corners keep their size and the centre takes the rest. With 30 x 20 slices and a content
    // size of 210 x 100, the rest is 150 x 60, so the scales are 5 across and 3 up.
    const float sizableWidth = size.width - m_topLeft->getContentSize().width - m_topRight->getContentSize().width;
    const float sizableHeight =
        size.height - m_topLeft->getContentSize().height - m_bottomRight->getContentSize().height;
    // A centre without width or height has nothing to stretch.
    const float horizontalScale = centreSize.width > 0.0f ? sizableWidth / centreSize.width : 0.0f;
    const float verticalScale = centreSize.height > 0.0f ? sizableHeight / centreSize.height : 0.0f;
    m_centre->setScaleX(horizontalScale);
    m_centre->setScaleY(verticalScale);

    const float leftWidth = m_bottomLeft->getContentSize().width;
    const float bottomHeight = m_bottomLeft->getContentSize().height;
    // In that example the right column starts at 30 + 30 * 5 = 180 and the top row at 20 + 20 * 3
    // = 80, leaving exactly one corner size to the far edges.
    const float rightX = leftWidth + centreSize.width * horizontalScale;
    const float topY = bottomHeight + centreSize.height * verticalScale;

    EMSprite* all[] = {m_topLeft, m_top, m_topRight, m_left, m_centre, m_right, m_bottomLeft, m_bottom, m_bottomRight};
    // Positions below are lower left corners, so the anchor must be zero. Here y grows upward from
    // the bottom, the reverse of the image space used for cutting.
    for (EMSprite* slice : all) {
        slice->setAnchorPoint(EMCoordZero);
    }
    m_bottomLeft->setPosition(EMCoord(0.0f, 0.0f));
    m_bottomRight->setPosition(EMCoord(rightX, 0.0f));
    m_topLeft->setPosition(EMCoord(0.0f, topY));
    m_topRight->setPosition(EMCoord(rightX, topY));
    m_left->setPosition(EMCoord(0.0f, bottomHeight));
    // The side edges stretch only in height, the top and bottom only in width, by the centre's own
    // factors, so the seams line up.
    m_left->setScaleY(verticalScale);
    m_right->setPosition(EMCoord(rightX, bottomHeight));
    m_right->setScaleY(verticalScale);
    m_bottom->setPosition(EMCoord(leftWidth, 0.0f));
    m_bottom->setScaleX(horizontalScale);
    m_top->setPosition(EMCoord(leftWidth, topY));
    m_top->setScaleX(horizontalScale);
    m_centre->setPosition(EMCoord(leftWidth, bottomHeight));
}

void EMScale9Sprite::visit()
{
    // Layout waits for drawing, so several size changes before a frame cost one pass.
    if (m_positionsAreDirty) {
        updatePositions();
        m_positionsAreDirty = false;
    }
    EMNodeRGBA::visit();
}

// Without a batch node the call is dropped and the stored value stays as it was.
void EMScale9Sprite::setOpacity(unsigned char opacity)
{
    if (!m_scale9Image) {
        return;
    }
    m_opacity = opacity;
    forEachColouredChild(m_scale9Image, [opacity](EMRGBAProtocol* child) { child->setOpacity(opacity); });
}

void EMScale9Sprite::updateDisplayedOpacity(unsigned char parentOpacity)
{
    EMNodeRGBA::updateDisplayedOpacity(parentOpacity);
    setOpacity(parentOpacity);
}

void EMScale9Sprite::setColor(const emRgb8& color)
{
    if (!m_scale9Image) {
        return;
    }
    m_color = color;
    forEachColouredChild(m_scale9Image, [&color](EMRGBAProtocol* child) { child->setColor(color); });
}

void EMScale9Sprite::updateDisplayedColor(const emRgb8& parentColor)
{
    EMNodeRGBA::updateDisplayedColor(parentColor);
    setColor(parentColor);
}

void EMScale9Sprite::setOpacityModifyRGB(bool value)
{
    if (!m_scale9Image) {
        return;
    }
    m_opacityModifyRGB = value;
    forEachColouredChild(m_scale9Image, [value](EMRGBAProtocol* child) { child->setOpacityModifyRGB(value); });
}

void EMScale9Sprite::setGrayShader()
{
    setShaderOnSlices(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureGray));
}

void EMScale9Sprite::setColorShader()
{
    setShaderOnSlices(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor));
}

// Remembers the program as well as applying it, so updateWithBatchNode can hand it to new slices.
// Without a batch node or a program nothing is stored.
void EMScale9Sprite::setShaderOnSlices(EMGLProgram* program)
{
    if (!program || !m_scale9Image) {
        return;
    }
    // A rebuild passes m_sliceProgram itself, which must not be retained again; for another
    // program, retain comes before release.
    if (program != m_sliceProgram) {
        program->retain();
        EM_SAFE_RELEASE(m_sliceProgram);
        m_sliceProgram = program;
    }
    EMSprite* all[] = {m_topLeft, m_top, m_topRight, m_left, m_centre, m_right, m_bottomLeft, m_bottom, m_bottomRight};
    for (EMSprite* slice : all) {
        if (slice) {
            slice->setShaderProgram(program);
        }
    }
    // The batch node draws the slices, so it carries the program too (same vertex layout).
    m_scale9Image->setShaderProgram(program);
}

} // namespace extension
NS_EM_END
