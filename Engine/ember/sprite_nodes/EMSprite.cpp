/*
 * Draws one textured rectangle, either by itself or as a quad in a batch node's atlas. The setters
 * keep m_quad up to date: rectangles and flips write corners and texture coordinates, and colour
 * and opacity write the vertex colours. An unbatched sprite keeps its corners in its own space and
 * draw() sends the quad to GL under the current matrix. A batched sprite is only marked dirty, and
 * updateTransform later writes its corners in the batch node's space and copies the quad to the
 * atlas. HSL mode swaps the program and sends draw() through drawHsl.
 */
#include "EMSprite.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "EMAnimationCache.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMImage.h"
#include "EMResourceManager.h"
#include "EMShaderCache.h"
#include "EMSpriteBatchNode.h"
#include "EMSpriteFrame.h"
#include "EMSpriteFrameCache.h"
#include "EMTexture2D.h"
#include "EMTextureAtlas.h"
#include "EMTextureCache.h"
#include "mat4.h"

NS_EM_BEGIN

namespace {

// Shared tail of the create functions: the new sprite is autoreleased only once its init
// succeeded. On failure the sole reference is released here and the caller gets null.
template <typename T, typename Init>
T* createWith(Init init)
{
    T* sprite = new T();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

EMCoord pointsToPixels(const EMCoord& p)
{
    const float s = EMDirector::sharedDirector()->getContentScaleFactor();
    return EMCoord(p.x * s, p.y * s);
}

} // namespace

EMSprite::EMSprite() {}

EMSprite::~EMSprite()
{
    // The texture is the only one of these pointers the sprite retains; setBatchNode stores the
    // batch node and its atlas without a retain.
    EM_SAFE_RELEASE(m_texture);
}

// ---- creation ----

EMSprite* EMSprite::create()
{
    return createWith<EMSprite>([](EMSprite* s) { return s->init(); });
}

EMSprite* EMSprite::createFromTexture(EMTexture2D* texture)
{
    if (!texture) {
        return nullptr;
    }
    return createWith<EMSprite>([texture](EMSprite* s) { return s->initWithTexture(texture); });
}

EMSprite* EMSprite::createFromTexture(EMTexture2D* texture, const EMBounds& rect)
{
    if (!texture) {
        return nullptr;
    }
    return createWith<EMSprite>([texture, &rect](EMSprite* s) { return s->initWithTexture(texture, rect); });
}

EMSprite* EMSprite::createFromFile(const char* fileName)
{
    return createWith<EMSprite>([fileName](EMSprite* s) { return s->initWithFile(fileName); });
}

EMSprite* EMSprite::createFromFrame(EMSpriteFrame* frame)
{
    if (!frame) {
        return nullptr;
    }
    return createWith<EMSprite>([frame](EMSprite* s) { return s->initWithSpriteFrame(frame); });
}

EMSprite* EMSprite::createFromFrameName(const char* frameName)
{
    // An unknown name needs no test here, since createFromFrame turns a null frame into a null
    // sprite.
    return createFromFrame(EMSpriteFrameCache::sharedSpriteFrameCache()->frameForName(frameName));
}

// ---- initialisation ----

bool EMSprite::init()
{
    // A null texture is allowed on this path: setTexture puts the white one in its place. The
    // rectangle is empty, so nothing shows until setTextureRect gives it a size.
    return initWithTexture(nullptr, EMBoundsZero);
}

bool EMSprite::initWithTexture(EMTexture2D* texture)
{
    if (!texture) {
        return false;
    }
    EMBounds rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool EMSprite::initWithTexture(EMTexture2D* texture, const EMBounds& rect)
{
    return initWithTexture(texture, rect, false);
}

// The other initialisers end here. The order matters, because the later calls read the state set
// by the earlier ones.
bool EMSprite::initWithTexture(EMTexture2D* texture, const EMBounds& rect, bool rotated)
{
    if (!EMNodeRGBA::init()) {
        return false;
    }
    // Cleared before setTexture below, which returns without effect while a batch node is set.
    m_batchNode = nullptr;
    m_recursiveDirty = false;
    setDirty(false);
    m_opacityModifyRGB = true;
    m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    m_flipX = m_flipY = false;
    setAnchorPoint(EMCoord(0.5f, 0.5f));
    m_offsetPosition = EMCoordZero;
    m_hasChildren = false;

    memset(&m_quad, 0, sizeof(m_quad));
    const emRgba8 white = { 255, 255, 255, 255 };
    // The corners start white before setTexture, whose choice of blending may run updateColor and
    // replace them with the node's real colour.
    m_quad.bl.colors = white;
    m_quad.br.colors = white;
    m_quad.tl.colors = white;
    m_quad.tr.colors = white;

    // Set before setTexture, which puts the HSL program back if the sprite is already in HSL mode.
    setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor));

    // The texture comes before the rectangle, because setTextureCoords divides by the texture's
    // size and leaves the coordinates alone when there is none.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    setBatchNode(nullptr);
    return true;
}

bool EMSprite::initWithSpriteFrame(EMSpriteFrame* frame)
{
    if (!frame) {
        return false;
    }
    // Sets the sprite up with the plain rectangle first; setDisplayFrame then adds what the
    // rectangle lacks: trim offset, rotation and untrimmed size.
    const bool ok = initWithTexture(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return ok;
}

bool EMSprite::initWithSpriteFrameName(const char* frameName)
{
    EMSpriteFrame* frame = EMSpriteFrameCache::sharedSpriteFrameCache()->frameForName(frameName);
    return frame ? initWithSpriteFrame(frame) : false;
}

bool EMSprite::initWithFile(const char* fileName)
{
    // A null name and a texture that could not be had both end in false, which createFromFile
    // passes on as null.
    EMTexture2D* texture = fileName ? EMResourceManager::sharedResourceManager()->getTexture(fileName) : nullptr;
    return texture ? initWithTexture(texture) : false;
}

bool EMSprite::initWithFile(const char* fileName, const EMBounds& rect)
{
    EMTexture2D* texture = fileName ? EMResourceManager::sharedResourceManager()->getTexture(fileName) : nullptr;
    return texture ? initWithTexture(texture, rect) : false;
}

// ---- texture and blending ----

void EMSprite::setTexture(EMTexture2D* texture)
{
    // A batched sprite shows the batch node's texture.
    if (m_batchNode) {
        return;
    }
    if (!texture) {
        EMTextureCache* cache = EMTextureCache::sharedTextureCache();
        // Without a texture the sprite takes a shared white one, so that the texture times colour
        // shader gives the plain colour. It is made once, from 2 x 2 texels of 4 bytes, and found
        // by its key afterwards.
        texture = cache->textureForPath(kEMWhiteTextureKey);
        if (!texture) {
            static const unsigned char white[16] = { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff };
            EMImage* image = new EMImage();
            if (image->initWithRawData(white, 2, 2, 8)) {
                texture = cache->addImageForKey(image, kEMWhiteTextureKey);
            }
            image->release();
        }
    }
    if (m_texture != texture) {
        EM_SAFE_RETAIN(texture);
        EM_SAFE_RELEASE(m_texture);
        m_texture = texture;
        // Picks the blend pair anew for the new texture, which overwrites a pair set earlier
        // through setBlendFunc.
        updateBlendFunc();
    }
    if (m_hslMode) {
        // Re-applies the HSL program and its uniform locations after the change.
        m_hslMode = false;
        enableHslShader();
    }
}

// Keeps the blend pair and the colour scaling in step. A premultiplied texture already holds
// colour times alpha, so its source factor is GL_ONE and the vertex colour must be scaled by
// opacity too. Otherwise GL_SRC_ALPHA does that scaling while blending, and doing it in the vertex
// colour as well would darken the picture twice.
void EMSprite::updateBlendFunc()
{
    if (m_texture && m_texture->hasPremultipliedAlpha()) {
        m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
        setOpacityModifyRGB(true);
    } else {
        m_blendFunc = { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
        setOpacityModifyRGB(false);
    }
    // Same rule as in setLightness; the two must agree, or a change of texture would alter how a
    // lightened sprite blends.
    if (m_hslMode) {
        setBlendFunc(m_lightnessOffset > 0 ? GL_SRC_ALPHA : GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// ---- rectangles ----

void EMSprite::setTextureRect(const EMBounds& rect)
{
    setTextureRect(rect, false, rect.size);
}

// Writes the corners in the sprite's own space, for a sprite drawn under its own matrix. Batched
// sprites get theirs from transformQuadPositions instead.
void EMSprite::updateQuadPositions()
{
    const float x1 = m_offsetPosition.x;
    const float y1 = m_offsetPosition.y;
    const float x2 = x1 + m_rect.size.width;
    const float y2 = y1 + m_rect.size.height;
    m_quad.bl.vertices = { x1, y1, 0.0f };
    m_quad.br.vertices = { x2, y1, 0.0f };
    m_quad.tl.vertices = { x1, y2, 0.0f };
    m_quad.tr.vertices = { x2, y2, 0.0f };
}

void EMSprite::setTextureRect(const EMBounds& rect, bool rotated, const EMExtent& untrimmedSize)
{
    // Stored first because setTextureCoords reads it to choose the corner layout.
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    EMCoord r = m_unflippedOffsetPositionFromCenter;
    if (m_flipX) {
        r.x = -r.x;
    }
    if (m_flipY) {
        r.y = -r.y;
    }
    // Places the trimmed picture inside the untrimmed content size. With content 100 x 80, a 60 x
    // 40 rectangle and offset (5, -10), the lower left corner lands at 5 + 20 = 25 and -10 + 20 =
    // 10. Flipped in x the offset becomes -5 and the corner moves to 15, so the empty margins are
    // mirrored with the picture.
    m_offsetPosition.x = r.x + (m_contentSize.width - m_rect.size.width) / 2;
    m_offsetPosition.y = r.y + (m_contentSize.height - m_rect.size.height) / 2;

    // A batched quad needs the transform to the batch node, so its corners wait for
    // updateTransform.
    if (m_batchNode) {
        setDirty(true);
    } else {
        updateQuadPositions();
    }
}

// Takes the rectangle in points, scales it to pixels and divides by the texture's pixel size to
// get coordinates in 0..1. A batched sprite measures against the atlas texture, since that is the
// one its quad is drawn with.
void EMSprite::setTextureCoords(const EMBounds& pointRect)
{
    const float scale = EMDirector::sharedDirector()->getContentScaleFactor();
    const EMBounds rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                        pointRect.size.height * scale);

    EMTexture2D* tex = m_batchNode ? (m_textureAtlas ? m_textureAtlas->getTexture() : nullptr) : m_texture;
    if (!tex) {
        return;
    }
    const float atlasWidth = static_cast<float>(tex->getPixelsWide());
    const float atlasHeight = static_cast<float>(tex->getPixelsHigh());
    float left, right, top, bottom;

    // A rotated picture lies in the texture turned a quarter clockwise, while its rectangle still
    // gives the upright size. For a 32 x 16 rectangle at (0, 64) in a 256 x 256 texture, u runs
    // from 0 to 16/256 = 0.0625 and v from 0.25 to 96/256 = 0.375.
    if (m_rectRotated) {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // The sprite's horizontal edge runs down the texture here, so a flip in x swaps the v
        // values and a flip in y the u values.
        if (m_flipX) {
            std::swap(top, bottom);
        }
        if (m_flipY) {
            std::swap(left, right);
        }
        m_quad.bl.texCoords = { left, top };
        m_quad.br.texCoords = { left, bottom };
        m_quad.tl.texCoords = { right, top };
        m_quad.tr.texCoords = { right, bottom };
    } else {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_flipX) {
            std::swap(left, right);
        }
        if (m_flipY) {
            std::swap(top, bottom);
        }
        // Rectangles count y downwards from the texture's top and the sprite counts it upwards, so
        // the lower corners take the larger v.
        m_quad.bl.texCoords = { left, bottom };
        m_quad.br.texCoords = { right, bottom };
        m_quad.tl.texCoords = { left, top };
        m_quad.tr.texCoords = { right, top };
    }
}

// ---- batching ----

void EMSprite::transformQuadPositions(const EMAffine2D& t)
{
    // Applies the matrix on the CPU, because the quads of a batch share one draw and cannot have a
    // matrix each. With a = d = 2, b = c = 0 and tx = 10, corners at x 0 and 32 land at 10 and 74.
    // The vertex z goes in unchanged.
    const float x1 = m_offsetPosition.x;
    const float y1 = m_offsetPosition.y;
    const float x2 = x1 + m_rect.size.width;
    const float y2 = y1 + m_rect.size.height;
    const float z = m_vertexZ;
    m_quad.bl.vertices = { t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, z };
    m_quad.br.vertices = { t.a * x2 + t.c * y1 + t.tx, t.b * x2 + t.d * y1 + t.ty, z };
    m_quad.tl.vertices = { t.a * x1 + t.c * y2 + t.tx, t.b * x1 + t.d * y2 + t.ty, z };
    m_quad.tr.vertices = { t.a * x2 + t.c * y2 + t.tx, t.b * x2 + t.d * y2 + t.ty, z };
}

// Brings a stale quad up to date and copies it to the atlas. A nested sprite builds on its
// parent's m_transformToBatch and m_shouldBeHidden, so the parent has to be updated before its
// children.
void EMSprite::updateTransform()
{
    if (isDirty()) {
        EMSprite* parentSprite = (m_parent && m_parent != static_cast<EMNode*>(m_batchNode))
                                     ? dynamic_cast<EMSprite*>(m_parent)
                                     : nullptr;
        const bool parentHidden = parentSprite && parentSprite->m_shouldBeHidden;
        if (!m_visible || parentHidden) {
            // A hidden sprite keeps its atlas slot, so its corners are collapsed into one point
            // and cover no pixels. m_shouldBeHidden passes the state on to child sprites, whose
            // own m_visible may still be true.
            m_quad.br.vertices = m_quad.tl.vertices = m_quad.tr.vertices = m_quad.bl.vertices = { 0, 0, 0 };
            m_shouldBeHidden = true;
        } else {
            m_shouldBeHidden = false;
            // A sprite directly under the batch node needs only its own transform. One under
            // another sprite applies its own transform first and then the parent's path to the
            // batch node.
            if (!m_parent || m_parent == static_cast<EMNode*>(m_batchNode) || !parentSprite) {
                m_transformToBatch = nodeToParentTransform();
            } else {
                m_transformToBatch = EMAffine2DConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);
            }
            transformQuadPositions(m_transformToBatch);
        }
        // Without an atlas index there is no slot to write, and the result stays in m_quad.
        if (m_textureAtlas && m_atlasIndex != kEMSpriteIndexNotInitialized) {
            m_textureAtlas->updateQuad(&m_quad, m_atlasIndex);
        }
        m_recursiveDirty = false;
        setDirty(false);
    }
    EMNode::updateTransform();
}

// Attaches the sprite to a batch node, or detaches it with null.
void EMSprite::setBatchNode(EMSpriteBatchNode* batchNode)
{
    m_batchNode = batchNode;
    if (batchNode) {
        m_transformToBatch = EMAffine2DMakeIdentity();
        m_textureAtlas = batchNode->getTextureAtlas();
    } else {
        m_textureAtlas = nullptr;
        m_atlasIndex = kEMSpriteIndexNotInitialized;
        m_recursiveDirty = false;
        setDirty(false);
        // While batched the corners were in the batch node's space; they are rebuilt in the
        // sprite's own space so that draw() can use them.
        updateQuadPositions();
    }
}

void EMSprite::setDirtyRecursively(bool value)
{
    m_recursiveDirty = value;
    setDirty(value);
    if (m_hasChildren && m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            if (EMSprite* child = dynamic_cast<EMSprite*>(m_children->objectAtIndex(i))) {
                child->setDirtyRecursively(true);
            }
        }
    }
}

// An unbatched sprite gets its transform from the matrix at draw time and needs no marking. In a
// batch the baked corners of this sprite and its descendants go stale together. m_recursiveDirty
// keeps several setters in a row from walking the subtree repeatedly: the first call marks it, and
// the next ones return until updateTransform clears the flag.
void EMSprite::setDirtyAfterTransformChange()
{
    if (m_batchNode && !m_recursiveDirty) {
        m_recursiveDirty = true;
        setDirty(true);
        if (m_hasChildren) {
            setDirtyRecursively(true);
        }
    }
}

// Marks the chain of parents up to the batch node, so that a sort starting at the top reaches the
// changed level. A sprite that is already marked ends the walk, and so does a parent that is not a
// sprite.
void EMSprite::setReorderChildDirtyRecursively()
{
    if (m_reorderChildDirty) {
        return;
    }
    m_reorderChildDirty = true;
    EMNode* node = m_parent;
    while (node && node != static_cast<EMNode*>(m_batchNode)) {
        EMSprite* sprite = dynamic_cast<EMSprite*>(node);
        if (!sprite) {
            break;
        }
        sprite->setReorderChildDirtyRecursively();
        node = node->getParent();
    }
}

// ---- transform setters ----

void EMSprite::setPosition(const EMCoord& position)
{
    // The base class stores the value first and the quad is marked stale after that. The setters
    // from here to setVisible follow the same two steps.
    EMNode::setPosition(position);
    setDirtyAfterTransformChange();
}

void EMSprite::setRotation(float rotation)
{
    EMNode::setRotation(rotation);
    setDirtyAfterTransformChange();
}

void EMSprite::setRotationX(float rotationX)
{
    EMNode::setRotationX(rotationX);
    setDirtyAfterTransformChange();
}

void EMSprite::setRotationY(float rotationY)
{
    EMNode::setRotationY(rotationY);
    setDirtyAfterTransformChange();
}

void EMSprite::setSkewX(float sx)
{
    EMNode::setSkewX(sx);
    setDirtyAfterTransformChange();
}

void EMSprite::setSkewY(float sy)
{
    EMNode::setSkewY(sy);
    setDirtyAfterTransformChange();
}

void EMSprite::setScaleX(float scaleX)
{
    EMNode::setScaleX(scaleX);
    setDirtyAfterTransformChange();
}

void EMSprite::setScaleY(float scaleY)
{
    EMNode::setScaleY(scaleY);
    setDirtyAfterTransformChange();
}

void EMSprite::setScale(float scale)
{
    EMNode::setScale(scale);
    setDirtyAfterTransformChange();
}

void EMSprite::setScale(float scaleX, float scaleY)
{
    EMNode::setScale(scaleX, scaleY);
    setDirtyAfterTransformChange();
}

void EMSprite::setVertexZ(float vertexZ)
{
    EMNode::setVertexZ(vertexZ);
    setDirtyAfterTransformChange();
}

void EMSprite::setAnchorPoint(const EMCoord& anchor)
{
    EMNode::setAnchorPoint(anchor);
    setDirtyAfterTransformChange();
}

void EMSprite::setVisible(bool visible)
{
    EMNode::setVisible(visible);
    // Visibility counts as a transform change, because updateTransform hides a batched sprite by
    // collapsing its corners.
    setDirtyAfterTransformChange();
}

void EMSprite::setIgnoreAnchorPointForPosition(bool value)
{
    EMNode::setIgnoreAnchorPointForPosition(value);
}

// ---- children ----

void EMSprite::addChild(EMNode* child)
{
    if (child) {
        addChild(child, child->getZOrder(), child->getTag());
    }
}

void EMSprite::addChild(EMNode* child, int zOrder)
{
    if (child) {
        addChild(child, zOrder, child->getTag());
    }
}

void EMSprite::addChild(EMNode* child, int zOrder, int tag)
{
    if (!child) {
        return;
    }
    // Inside a batch the picture comes from an atlas quad, which only a sprite has. Another kind
    // of node is logged and not added at all.
    if (m_batchNode) {
        EMSprite* childSprite = dynamic_cast<EMSprite*>(child);
        if (!childSprite) {
            EMLog("EMSprite: only sprites can be children of a batched sprite");
            return;
        }
        m_batchNode->appendChild(childSprite);
        if (!m_reorderChildDirty) {
            setReorderChildDirtyRecursively();
        }
    }
    EMNode::addChild(child, zOrder, tag);
    m_hasChildren = true;
}

void EMSprite::removeChild(EMNode* child, bool cleanup)
{
    if (!child) {
        return;
    }
    if (m_batchNode) {
        if (EMSprite* sprite = dynamic_cast<EMSprite*>(child)) {
            // Done before the base class drops the child, since that may release the last
            // reference to it.
            m_batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    EMNode::removeChild(child, cleanup);
}

void EMSprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_batchNode && m_children) {
        // The atlas quads have to go first, while m_children still lists the sprites.
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            if (EMSprite* sprite = dynamic_cast<EMSprite*>(m_children->objectAtIndex(i))) {
                m_batchNode->removeSpriteFromAtlas(sprite);
            }
        }
    }
    EMNode::removeAllChildrenWithCleanup(cleanup);
    m_hasChildren = false;
}

void EMSprite::reorderChild(EMNode* child, int zOrder)
{
    // An unchanged z order returns early and so causes no sort.
    if (!child || zOrder == child->getZOrder()) {
        return;
    }
    // If the flag is already set the chain above was marked before, so both calls can be skipped.
    if (m_batchNode && !m_reorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_batchNode->setReorderChildDirtyFlag();
    }
    EMNode::reorderChild(child, zOrder);
}

// Does nothing unless a change of order marked this sprite. The calls on the children return just
// as early for those sprites that are unmarked.
void EMSprite::sortAllChildren()
{
    if (!m_reorderChildDirty) {
        return;
    }
    EMNode::sortAllChildren();
    // The base sort clears the flag; the children of a batched sprite sort themselves too.
    if (m_batchNode && m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            static_cast<EMNode*>(m_children->objectAtIndex(i))->sortAllChildren();
        }
    }
    m_reorderChildDirty = false;
}

// ---- colour ----

void EMSprite::updateColor()
{
    emRgba8 c = { m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity };
    // Scales the colour to match premultiplied textures: with opacity 128, a channel of 200
    // becomes 200 * 128 / 255 = 100, the fraction being cut off. Alpha itself is not scaled.
    if (m_opacityModifyRGB) {
        const float f = m_displayedOpacity / 255.0f;
        c.r = static_cast<unsigned char>(c.r * f);
        c.g = static_cast<unsigned char>(c.g * f);
        c.b = static_cast<unsigned char>(c.b * f);
    }
    m_quad.bl.colors = c;
    m_quad.br.colors = c;
    m_quad.tl.colors = c;
    m_quad.tr.colors = c;
    // Colour does not depend on the transform, so a sprite with an atlas slot writes its quad at
    // once. Without a slot it is marked dirty and left to updateTransform.
    if (m_batchNode) {
        if (m_atlasIndex != kEMSpriteIndexNotInitialized) {
            m_textureAtlas->updateQuad(&m_quad, m_atlasIndex);
        } else {
            setDirty(true);
        }
    }
}

void EMSprite::setOpacity(unsigned char opacity)
{
    // The base class has to work out the displayed opacity first, because updateColor reads that
    // and not the argument. The three methods below keep the same order.
    EMNodeRGBA::setOpacity(opacity);
    updateColor();
}

void EMSprite::updateDisplayedOpacity(unsigned char parentOpacity)
{
    EMNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void EMSprite::setColor(const emRgb8& color)
{
    EMNodeRGBA::setColor(color);
    updateColor();
}

void EMSprite::updateDisplayedColor(const emRgb8& parentColor)
{
    EMNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void EMSprite::setOpacityModifyRGB(bool modify)
{
    // Recolours only on a real change, since updateColor rewrites the four corners and possibly
    // the atlas.
    if (m_opacityModifyRGB != modify) {
        m_opacityModifyRGB = modify;
        updateColor();
    }
}

// ---- frames and flips ----

void EMSprite::setDisplayFrame(EMSpriteFrame* frame)
{
    if (!frame) {
        return;
    }
    // The offset and the texture are set before setTextureRect, which uses the one to place the
    // corners and the other to compute the coordinates.
    m_unflippedOffsetPositionFromCenter = frame->getOffset();
    EMTexture2D* newTexture = frame->getTexture();
    if (newTexture != m_texture) {
        setTexture(newTexture);
    }
    m_rectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), m_rectRotated, frame->getUntrimmedSize());
}

// Compares GL texture names rather than pointers, with 0 for a missing texture, along with the
// rectangle and the unflipped offset. Flipping the sprite therefore does not change the answer.
bool EMSprite::isFrameDisplayed(EMSpriteFrame* frame)
{
    if (!frame) {
        return false;
    }
    const EMBounds& r = frame->getRect();
    const GLuint frameName = frame->getTexture() ? frame->getTexture()->getName() : 0;
    const GLuint ownName = m_texture ? m_texture->getName() : 0;
    return r.equals(m_rect) && frameName == ownName && frame->getOffset().equals(m_unflippedOffsetPositionFromCenter);
}

EMSpriteFrame* EMSprite::getDisplayFrame()
{
    // The sprite keeps its rectangle in points and the frame is created from pixels: at scale 2 a
    // 32 x 16 rectangle is passed as 64 x 32. The frame is newly made on each call, so compare
    // with isFrameDisplayed and not by pointer.
    const float s = EMDirector::sharedDirector()->getContentScaleFactor();
    const EMBounds rectInPixels(m_rect.origin.x * s, m_rect.origin.y * s, m_rect.size.width * s,
                                m_rect.size.height * s);
    return EMSpriteFrame::createWithTexture(m_texture, rectInPixels, m_rectRotated,
                                            pointsToPixels(m_unflippedOffsetPositionFromCenter),
                                            EMExtent(m_contentSize.width * s, m_contentSize.height * s));
}

// An unknown animation or an index outside it leaves the current frame in place.
void EMSprite::setDisplayFrameFromAnimation(const char* animationName, int frameIndex)
{
    EMAnimation* animation = EMAnimationCache::sharedAnimationCache()->animationByName(animationName);
    if (!animation) {
        return;
    }
    EMSpriteFrame* frame = animation->getSpriteFrameAtIndex(frameIndex);
    if (frame) {
        setDisplayFrame(frame);
    }
}

void EMSprite::setFlipX(bool flipX)
{
    if (m_flipX != flipX) {
        m_flipX = flipX;
        // Running the current rectangle through again mirrors the trim offset and swaps the
        // texture coordinates. The node's scale stays as it is, so children are not mirrored.
        setTextureRect(m_rect, m_rectRotated, m_contentSize);
    }
}

void EMSprite::setFlipY(bool flipY)
{
    if (m_flipY != flipY) {
        m_flipY = flipY;
        setTextureRect(m_rect, m_rectRotated, m_contentSize);
    }
}

// ---- drawing ----

namespace {

// The tolerance of a thousandth of a pixel absorbs float error from the matrices: 99.9996 counts
// as whole, 99.99 does not.
bool Whole(float v)
{
    return std::fabs(v - std::round(v)) < 1e-3f;
}

bool Same(float a, float b)
{
    return std::fabs(a - b) < 1e-3f;
}

// The quad's four corners in window pixels under this draw's matrices and viewport; false for a
// projection that is not affine (w other than 1), where neither cull nor 1:1 is decided.
struct WindowQuad
{
    float blX, blY, brX, brY, tlX, tlY, trX, trY;
};

// Reads the matrix and viewport at the moment of the call, so the answer holds only for the draw
// under way. The chain stops at the first corner that cannot be mapped, and the remaining fields
// of out are then not filled.
bool ToWindow(const emVertexPCT_Quad& quad, WindowQuad* out)
{
    mkMat4 mvp;
    emGLCurrentMVP(&mvp);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return emGLWindowPoint(mvp, viewport, quad.bl.vertices, &out->blX, &out->blY) &&
           emGLWindowPoint(mvp, viewport, quad.br.vertices, &out->brX, &out->brY) &&
           emGLWindowPoint(mvp, viewport, quad.tl.vertices, &out->tlX, &out->tlY) &&
           emGLWindowPoint(mvp, viewport, quad.tr.vertices, &out->trX, &out->trY);
}

// True when the quad lands on the window unrotated, on whole pixels, one pixel a texel: the
// texture's size in texels decides it beside the corners.
bool DrawsOneToOne(const emVertexPCT_Quad& quad, const WindowQuad& q, EMTexture2D* texture)
{
    // Axis-aligned on whole pixels, texture coordinates unrotated.
    if (!Same(q.blY, q.brY) || !Same(q.tlY, q.trY) || !Same(q.blX, q.tlX) || !Same(q.brX, q.trX) || !Whole(q.blX) ||
        !Whole(q.blY) || !Whole(q.trX) || !Whole(q.trY) || !Same(quad.bl.texCoords.v, quad.br.texCoords.v) ||
        !Same(quad.tl.texCoords.v, quad.tr.texCoords.v) || !Same(quad.bl.texCoords.u, quad.tl.texCoords.u) ||
        !Same(quad.br.texCoords.u, quad.tr.texCoords.u)) {
        return false;
    }
    // Texels the quad spans: u from 0.25 to 0.5 on a texture 256 wide is 64 texels, which must
    // cover 64 window pixels. The absolute values let flipped quads pass too.
    const float texelsWide = std::fabs(quad.br.texCoords.u - quad.bl.texCoords.u) * float(texture->getPixelsWide());
    const float texelsHigh = std::fabs(quad.tl.texCoords.v - quad.bl.texCoords.v) * float(texture->getPixelsHigh());
    return Same(std::fabs(q.brX - q.blX), texelsWide) && Same(std::fabs(q.tlY - q.blY), texelsHigh) &&
           Whole(texelsWide) && Whole(texelsHigh);
}

} // namespace

bool EMSprite::drawsOneToOne()
{
    WindowQuad corners{};
    // The order of the tests matters: DrawsOneToOne reads the texture and the corners, so both
    // must be valid by then.
    return m_texture && ToWindow(m_quad, &corners) && DrawsOneToOne(m_quad, corners, m_texture);
}

void EMSprite::draw()
{
    // HSL mode has its own uniforms and blending, so it leaves before the work below.
    if (m_hslMode) {
        drawHsl();
        return;
    }
    if (!m_shaderProgram) {
        return;
    }
    // A picture wholly off the window (a map's far characters and props) costs no draw.
    if (emQuadsOutsideViewport(&m_quad, 1)) {
        return;
    }
    emGLEnable(m_glServerState);
    m_shaderProgram->use();
    m_shaderProgram->setBuiltinUniforms();
    // An opaque picture at full opacity under the usual blend gives exactly what it would give
    // unblended: the framebuffer need not be read.
    const bool opaque = m_texture && m_texture->isOpaque() && m_quad.bl.colors.a == 255 && m_quad.br.colors.a == 255 &&
                        m_quad.tl.colors.a == 255 && m_quad.tr.colors.a == 255 &&
                        emIsSourceOverBlend(m_blendFunc.src, m_blendFunc.dst);
    // With source alpha 1 the usual blend is src * 1 + dst * (1 - 1), which is just src. One
    // corner below 255 would make part of the quad translucent, so the four are tested.
    if (opaque) {
        emGLBlendFunc(GL_ONE, GL_ZERO);
    } else {
        emGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    }
    emGLBindTexture2D(m_texture ? m_texture->getName() : 0);
    if (m_texture) {
        // Set anew for each draw, because the answer depends on this sprite's matrices while the
        // texture may be shared with sprites drawn at another scale.
        m_texture->setExactDraw(drawsOneToOne());
    }
    emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);

    const GLsizei stride = sizeof(emVertexPCT);
    // The attribute pointers lead straight into m_quad in client memory, so no array buffer may be
    // bound here; GL would take the addresses as offsets into it.
    const char* base = reinterpret_cast<const char*>(&m_quad);
    glVertexAttribPointer(kEMVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(emVertexPCT, vertices));
    glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(emVertexPCT, texCoords));
    // GL_TRUE maps the colour bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(emVertexPCT, colors));
    emGLDrawQuad();
    EM_INCREMENT_GL_DRAWS(1);
}

// Switches the sprite to the HSL program; a second call does nothing. If the program is missing
// the sprite stays in normal mode, because m_hslMode is set only once the program is found.
void EMSprite::enableHslShader()
{
    if (m_hslMode) {
        return;
    }
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_HSL);
    if (!program) {
        EMLog("EMSprite: no HSL program");
        return;
    }
    m_hslMode = true;
    setShaderProgram(program);
    // The order of the names fixes the indices of m_hslUniforms, and drawHsl uses those numbers
    // directly, so the two must change together.
    static const char* const names[7] = { "AddHue", "AddSat", "AddLig", "AddRed", "AddGreen", "AddBlue", "AddAlpha" };
    for (int i = 0; i < 7; ++i) {
        m_hslUniforms[i] = glGetUniformLocation(program->getProgram(), names[i]);
    }
}

// Turns HSL mode on, even for an offset of 0. The offset is added to the lightness in 0..1 and the
// sum is clamped: 0.5 with 0.2 gives 0.7, and 0.9 with 0.2 gives 1.
void EMSprite::setLightness(float offset)
{
    enableHslShader();
    m_lightnessOffset = offset;
    setBlendFunc(offset > 0 ? GL_SRC_ALPHA : GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void EMSprite::drawHsl()
{
    if (!m_shaderProgram) {
        return;
    }
    // The sprite's own pair is always used here: the alpha factor and the colour offsets act in
    // the shader, so the vertex colours that draw() tests for opacity would prove nothing.
    emGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_shaderProgram->use();
    m_shaderProgram->setBuiltinUniforms();
    m_shaderProgram->setUniformFloat(m_hslUniforms[0], m_hueOffset);
    m_shaderProgram->setUniformFloat(m_hslUniforms[1], m_saturationOffset);
    m_shaderProgram->setUniformFloat(m_hslUniforms[2], m_lightnessOffset);
    // The fragment text does not read the vertex colour, so the tint goes in as factors: a channel
    // of 128 becomes 0.502, and 255 leaves the result unchanged.
    m_shaderProgram->setUniformFloat(m_hslUniforms[3], m_displayedColor.r / 255.0f);
    m_shaderProgram->setUniformFloat(m_hslUniforms[4], m_displayedColor.g / 255.0f);
    m_shaderProgram->setUniformFloat(m_hslUniforms[5], m_displayedColor.b / 255.0f);
    m_alpha = getOpacity() / 255.0f;
    m_shaderProgram->setUniformFloat(m_hslUniforms[6], m_alpha);

    emGLBindTexture2D(m_texture ? m_texture->getName() : 0);
    emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
    // Same vertex layout as in draw(), again read directly from m_quad.
    const GLsizei stride = sizeof(emVertexPCT);
    const char* base = reinterpret_cast<const char*>(&m_quad);
    glVertexAttribPointer(kEMVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(emVertexPCT, vertices));
    glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(emVertexPCT, texCoords));
    glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(emVertexPCT, colors));
    emGLDrawQuad();
    EM_INCREMENT_GL_DRAWS(1);
}

NS_EM_END
