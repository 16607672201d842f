/*
 * Places a bone's image in its armature's space and hands its quad to the armature's batch.
 * setSkinData builds the local transform, updateArmatureTransform joins it with the bone's, and
 * updateTransform turns the result into the quad that is drawn. The overridden setters keep copies
 * of the quad rectangle and picture, which getDrawnBounds and getDrawnTexture read, and tell the
 * armature that its kept box is out of date. A skin without a bone or armature still works, with
 * its local transform standing alone.
 */
#include "EMSkin.h"

#include "EMArmature.h"
#include "EMBone.h"
#include "EMSpriteFrameCache.h"
#include "EMTextureAtlas.h"

#include <algorithm>

NS_EM_BEGIN
namespace extension {

EMSkin* EMSkin::create()
{
    EMSkin* skin = new EMSkin();
    if (skin->init()) {
        skin->autorelease();
        return skin;
    }
    // Nothing has been handed to the autorelease pool yet on this path, so the object is deleted
    // directly.
    delete skin;
    return nullptr;
}

EMSkin* EMSkin::createWithSpriteFrameName(const char* frameName)
{
    EMSkin* skin = new EMSkin();
    if (skin->initWithSpriteFrameName(frameName)) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

bool EMSkin::initWithSpriteFrameName(const char* frameName)
{
    // The frame is looked up first, so a null or unknown name returns false before the sprite is
    // touched.
    if (!frameName || !EMSpriteFrameCache::sharedSpriteFrameCache()->frameForName(frameName))
        return false;
    const bool ok = EMSprite::initWithSpriteFrameName(frameName);
    m_displayName = frameName;
    return ok;
}

bool EMSkin::initWithFile(const char* fileName)
{
    const bool ok = EMSprite::initWithFile(fileName);
    // A std::string must not be built from a null pointer, so a null name is kept as an empty one.
    m_displayName = fileName ? fileName : "";
    return ok;
}

// Order matters: nodeToParentTransform builds the local matrix from the values just set, and
// updateArmatureTransform then overwrites the node's cached matrix with the combined one. The
// skews are radians turned into degrees, the second with its sign flipped: 0.5 in both gives about
// 28.65 and -28.65.
void EMSkin::setSkinData(const EMBaseData& data)
{
    m_skinData.copy(&data);
    setScaleX(m_skinData.scaleX);
    setScaleY(m_skinData.scaleY);
    setRotationX(m_skinData.skewX * 57.29578f);
    setRotationY(m_skinData.skewY * -57.29578f);
    setPosition(EMCoord(m_skinData.x, m_skinData.y));
    m_skinTransform = nodeToParentTransform();
    updateArmatureTransform();
}

void EMSkin::setBone(EMBone* bone)
{
    m_bone = bone;
    if (EMArmature* armature = bone ? bone->getArmature() : nullptr) {
        m_armature = armature;
        setTextureAtlas(armature->getTextureAtlasWithTexture(m_texture));
    }
}

void EMSkin::setTextureRect(const EMBounds& rect, bool rotated, const EMExtent& untrimmedSize)
{
    EMSprite::setTextureRect(rect, rotated, untrimmedSize);
    keepQuadRect();
}

void EMSkin::setVertexRect(const EMBounds& rect)
{
    EMSprite::setVertexRect(rect);
    keepQuadRect();
}

void EMSkin::keepQuadRect()
{
    // The corners transformQuadPositions places.
    m_quadX1 = m_offsetPosition.x;
    m_quadY1 = m_offsetPosition.y;
    m_quadX2 = m_quadX1 + m_rect.size.width;
    m_quadY2 = m_quadY1 + m_rect.size.height;
    if (m_armature)
        m_armature->invalidateDrawnBounds();
}

void EMSkin::setTexture(EMTexture2D* texture)
{
    EMSprite::setTexture(texture);
    // Copied after the base call, so it is the picture the sprite ended up with.
    m_drawnTexture = m_texture;
    if (m_armature)
        m_armature->invalidateDrawnBounds();
}

EMAffine2D EMSkin::nodeToParentTransform()
{
    // A skin moved by hand has its transform rebuilt here, away from its bone's.
    if (m_transformDirty && m_armature)
        m_armature->invalidateDrawnBounds();
    return EMSprite::nodeToParentTransform();
}

void EMSkin::setVisible(bool visible)
{
    EMSprite::setVisible(visible);
    if (m_armature)
        m_armature->invalidateDrawnBounds();
}

void EMSkin::updateArmatureTransform()
{
    // The node's cached transform holds the skin in armature space from here on.
    m_transform = m_bone ? EMAffine2DConcat(m_skinTransform, m_bone->getNodeToArmatureTransform()) : m_skinTransform;
    m_transformDirty = false;
    m_inverseDirty = true;
    if (m_armature)
        m_armature->invalidateDrawnBounds();
}

void EMSkin::updateTransform()
{
    if (m_visible) {
        transformQuadPositions(m_transform);
    } else {
        // A hidden skin collapses to a quad without area but is still appended, so it takes its
        // place in the batch and draws nothing.
        m_quad.bl.vertices = m_quad.br.vertices = m_quad.tl.vertices = m_quad.tr.vertices = { 0.0f, 0.0f, 0.0f };
    }
    // Appended: the armature gathers one quad per skin in draw order and empties the atlas on flush.
    if (m_textureAtlas)
        m_textureAtlas->updateQuad(&m_quad, m_textureAtlas->getTotalQuads());
}

// All four corners are needed because rotation can make any of them the extreme one. With a
// quarter turn (a 0, b 1, c -1, d 0) the rectangle (0,0)-(4,2) gives x from -2 to 0 and y from 0
// to 4, so the box is 2 wide and 4 high before tx and ty shift it.
EMBounds EMSkin::getDrawnBounds() const
{
    // The corners transformQuadPositions gives the quad under the same transform.
    const EMAffine2D& t = m_transform;
    const float x1 = m_quadX1;
    const float y1 = m_quadY1;
    const float x2 = m_quadX2;
    const float y2 = m_quadY2;
    const float xs[4] = { t.a * x1 + t.c * y1, t.a * x2 + t.c * y1, t.a * x1 + t.c * y2, t.a * x2 + t.c * y2 };
    const float ys[4] = { t.b * x1 + t.d * y1, t.b * x2 + t.d * y1, t.b * x1 + t.d * y2, t.b * x2 + t.d * y2 };
    const float minX = std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]));
    const float maxX = std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]));
    const float minY = std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]));
    const float maxY = std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]));
    return EMBounds(minX + t.tx, minY + t.ty, maxX - minX, maxY - minY);
}

// m_transform already includes the bone, so only the armature's own world transform is added.
EMAffine2D EMSkin::nodeToWorldTransform()
{
    if (m_armature)
        return EMAffine2DConcat(m_transform, m_armature->nodeToWorldTransform());
    return m_transform;
}

} // namespace extension
NS_EM_END
