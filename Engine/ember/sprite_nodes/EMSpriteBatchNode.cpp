/*
 * Packs a tree of sprites into the quads of a single texture atlas. For sprites added as children,
 * the descendants array and the atlas run in parallel, and a sprite's atlas index is its place in
 * both. Adding a sprite appends it and its sprite children at the end and marks the order dirty. A
 * visit then sorts the tree, swaps entries into drawing order, has the children update their
 * transforms and draws the atlas. The atlas and the descendants array come from initWithTexture,
 * so that must succeed before children are added.
 */
#include "EMSpriteBatchNode.h"

#include "EMCommon.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMGridBase.h"
#include "EMResourceManager.h"
#include "EMShaderCache.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "EMTextureAtlas.h"
#include "mathkit.h"

NS_EM_BEGIN

EMSpriteBatchNode::~EMSpriteBatchNode()
{
    EM_SAFE_RELEASE(m_textureAtlas);
    EM_SAFE_RELEASE(m_descendants);
}

EMSpriteBatchNode* EMSpriteBatchNode::create(EMTexture2D* texture, unsigned int capacity)
{
    if (!texture) {
        return nullptr;
    }
    EMSpriteBatchNode* batch = new EMSpriteBatchNode();
    if (batch->initWithTexture(texture, capacity)) {
        batch->autorelease();
        return batch;
    }
    // A batch that failed to initialise was not autoreleased, so the reference from new is dropped
    // here.
    batch->release();
    return nullptr;
}

EMSpriteBatchNode* EMSpriteBatchNode::createWithFile(const char* imageName, unsigned int capacity)
{
    EMTexture2D* texture = imageName ? EMResourceManager::sharedResourceManager()->getTexture(imageName) : nullptr;
    return create(texture, capacity);
}

bool EMSpriteBatchNode::init()
{
    EMTexture2D* texture = new EMTexture2D();
    texture->autorelease();
    // Capacity 0 makes initWithTexture fall back to the default of 29 quads.
    return initWithTexture(texture, 0);
}

bool EMSpriteBatchNode::initWithTexture(EMTexture2D* texture, unsigned int capacity)
{
    m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    const unsigned int n = capacity ? capacity : kEMDefaultSpriteBatchCapacity;
    // The new atlas is built before the old one is released, so a failed init leaves the node with
    // the atlas it had.
    EMTextureAtlas* atlas = new EMTextureAtlas();
    if (!atlas->initWithTexture(texture, n)) {
        atlas->release();
        return false;
    }
    EM_SAFE_RELEASE(m_textureAtlas);
    m_textureAtlas = atlas;
    // Straight-alpha colours have to be multiplied by their alpha while blending; premultiplied
    // ones already are and keep GL_ONE. A missing texture is treated as straight alpha.
    if (!texture || !texture->hasPremultipliedAlpha()) {
        m_blendFunc = { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
    }
    if (!m_children) {
        m_children = EMArray::createWithCapacity(n);
        m_children->retain();
    }
    EM_SAFE_RELEASE(m_descendants);
    m_descendants = EMArray::createWithCapacity(n);
    m_descendants->retain();
    setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor));
    return true;
}

EMTexture2D* EMSpriteBatchNode::getTexture()
{
    return m_textureAtlas ? m_textureAtlas->getTexture() : nullptr;
}

void EMSpriteBatchNode::setTexture(EMTexture2D* texture)
{
    m_textureAtlas->setTexture(texture);
    if (!texture || !texture->hasPremultipliedAlpha()) {
        m_blendFunc = { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
    }
}

// ---- children ----

void EMSpriteBatchNode::addChild(EMNode* child)
{
    if (child) {
        addChild(child, child->getZOrder(), child->getTag());
    }
}

void EMSpriteBatchNode::addChild(EMNode* child, int zOrder)
{
    if (child) {
        addChild(child, zOrder, child->getTag());
    }
}

void EMSpriteBatchNode::addChild(EMNode* child, int zOrder, int tag)
{
    EMSprite* sprite = dynamic_cast<EMSprite*>(child);
    if (!sprite) {
        EMLog("EMSpriteBatchNode: only sprites can be children of a batch node");
        return;
    }
    // The other two overloads end up here, so this is the one place where a child joins both the
    // node tree and the atlas.
    EMNode::addChild(child, zOrder, tag);
    appendChild(sprite);
}

void EMSpriteBatchNode::increaseAtlasCapacity()
{
    // The + 1 lets integer division grow even tiny atlases: 0 becomes 1, 1 becomes 2, and the
    // default 29 becomes 40. Without it, 0 and 1 would stay as they are.
    const uint32_t quantity = (m_textureAtlas->getCapacity() + 1) * 4 / 3;
    if (!m_textureAtlas->resizeCapacity(quantity)) {
        EMLog("EMSpriteBatchNode: cannot grow the atlas to %u quads", quantity);
    }
}

// Takes the next slot at the end, then recurses into the sprite's children, parent first. Z order
// is ignored at this point; the dirty flag makes the next sortAllChildren move the entries to
// their proper places.
void EMSpriteBatchNode::appendChild(EMSprite* sprite)
{
    m_reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    if (m_textureAtlas->getTotalQuads() == m_textureAtlas->getCapacity()) {
        increaseAtlasCapacity();
        if (m_textureAtlas->getTotalQuads() == m_textureAtlas->getCapacity()) {
            return;
        }
    }
    m_descendants->addObject(sprite);
    const uint32_t index = m_descendants->count() - 1;
    sprite->setAtlasIndex(index);
    m_textureAtlas->insertQuad(&sprite->getQuad(), index);

    if (EMArray* children = sprite->getChildren()) {
        for (uint32_t i = 0; i < children->count(); ++i) {
            if (EMSprite* child = dynamic_cast<EMSprite*>(children->objectAtIndex(i))) {
                appendChild(child);
            }
        }
    }
}

void EMSpriteBatchNode::removeChild(EMNode* child, bool cleanup)
{
    EMSprite* sprite = dynamic_cast<EMSprite*>(child);
    if (!sprite) {
        return;
    }
    // The atlas entry goes first, while the children array still holds the child; the base call
    // may drop the last reference to it.
    removeSpriteFromAtlas(sprite);
    EMNode::removeChild(child, cleanup);
}

void EMSpriteBatchNode::removeSpriteFromAtlas(EMSprite* sprite)
{
    const uint32_t atlasIndex = sprite->getAtlasIndex();
    if (atlasIndex != kEMSpriteIndexNotInitialized && atlasIndex < m_textureAtlas->getTotalQuads()) {
        m_textureAtlas->removeQuadAtIndex(atlasIndex);
    }
    sprite->setBatchNode(nullptr);

    const uint32_t index = m_descendants->indexOfObject(sprite);
    if (index != UINT32_MAX) {
        m_descendants->removeObjectAtIndex(index);
        emArray* data = m_descendants->getData();
        // Removing an entry closes the gap in both lists, so later sprites move down by one: with
        // indices 0 to 4, removing 2 turns 3 and 4 into 2 and 3.
        for (uint32_t i = index; i < data->count; ++i) {
            EMSprite* s = static_cast<EMSprite*>(data->items[i]);
            s->setAtlasIndex(s->getAtlasIndex() - 1);
        }
    }
    if (EMArray* children = sprite->getChildren()) {
        for (uint32_t i = 0; i < children->count(); ++i) {
            if (EMSprite* child = dynamic_cast<EMSprite*>(children->objectAtIndex(i))) {
                removeSpriteFromAtlas(child);
            }
        }
    }
}

void EMSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // The descendants array covers the whole subtree, so nested sprites are detached too, not just
    // direct children. This has to happen before the array is emptied.
    emArray* data = m_descendants->getData();
    for (uint32_t i = 0; i < data->count; ++i) {
        static_cast<EMSprite*>(data->items[i])->setBatchNode(nullptr);
    }
    EMNode::removeAllChildrenWithCleanup(cleanup);
    m_descendants->removeAllObjects();
    m_textureAtlas->removeAllQuads();
}

void EMSpriteBatchNode::reorderChild(EMNode* child, int zOrder)
{
    if (!child || zOrder == child->getZOrder()) {
        return;
    }
    EMNode::reorderChild(child, zOrder);
}

// ---- atlas order ----

void EMSpriteBatchNode::sortAllChildren()
{
    if (!m_reorderChildDirty) {
        return;
    }
    EMNode::sortAllChildren();
    emArray* data = m_children ? m_children->getData() : nullptr;
    if (data && data->count > 0) {
        // Each child's own children must be in z order before indices are dealt out, because
        // updateAtlasIndex reads them in array order.
        for (uint32_t i = 0; i < data->count; ++i) {
            static_cast<EMNode*>(data->items[i])->sortAllChildren();
        }
        int index = 0;
        for (uint32_t i = 0; i < data->count; ++i) {
            updateAtlasIndex(static_cast<EMSprite*>(data->items[i]), &index);
        }
    }
    m_reorderChildDirty = false;
}

// Exchanges two entries in both lists at once. Only the displaced sprite gets its index here; the
// caller has already set the index of the one that moves to newIndex.
void EMSpriteBatchNode::swap(int oldIndex, int newIndex)
{
    EMObject** items = m_descendants->getData()->items;
    emVertexPCT_Quad* quads = m_textureAtlas->getQuads();

    EMObject* tempItem = items[oldIndex];
    const emVertexPCT_Quad tempQuad = quads[oldIndex];

    static_cast<EMSprite*>(items[newIndex])->setAtlasIndex(static_cast<uint32_t>(oldIndex));
    items[oldIndex] = items[newIndex];
    quads[oldIndex] = quads[newIndex];
    items[newIndex] = tempItem;
    quads[newIndex] = tempQuad;
}

// Deals out consecutive indices in drawing order: children with negative z, then the sprite, then
// the rest. A sprite with children at z -1 and 2 gets index 1, between their 0 and 2. Slots below
// curIndex are final. To turn A B C into C A B, C swaps with A giving C B A, then A swaps with B,
// and B is already in place.
void EMSpriteBatchNode::updateAtlasIndex(EMSprite* sprite, int* curIndex)
{
    auto takeIndex = [this, sprite, curIndex]() {
        const uint32_t oldIndex = sprite->getAtlasIndex();
        sprite->setAtlasIndex(static_cast<uint32_t>(*curIndex));
        sprite->setOrderOfArrival(0);
        if (oldIndex != static_cast<uint32_t>(*curIndex)) {
            swap(static_cast<int>(oldIndex), *curIndex);
        }
        (*curIndex)++;
    };

    EMArray* children = sprite->getChildren();
    const uint32_t count = children ? children->count() : 0;
    if (count == 0) {
        takeIndex();
        return;
    }
    bool taken = false;
    if (static_cast<EMNode*>(children->objectAtIndex(0))->getZOrder() >= 0) {
        takeIndex();
        taken = true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        EMSprite* child = static_cast<EMSprite*>(children->objectAtIndex(i));
        if (!taken && child->getZOrder() >= 0) {
            takeIndex();
            taken = true;
        }
        updateAtlasIndex(child, curIndex);
    }
    // All children have negative z, so the sprite is drawn after them.
    if (!taken) {
        takeIndex();
    }
}

void EMSpriteBatchNode::insertQuadFromSprite(EMSprite* sprite, unsigned int index)
{
    if (!sprite) {
        return;
    }
    // Growth repeats until the index fits and a slot is spare: for index 60, capacity 29 goes
    // through 40 and 54 to 73. An unchanged capacity means growing failed, and the loop gives up.
    while (index >= m_textureAtlas->getCapacity() || m_textureAtlas->getCapacity() == m_textureAtlas->getTotalQuads()) {
        const uint32_t before = m_textureAtlas->getCapacity();
        increaseAtlasCapacity();
        if (m_textureAtlas->getCapacity() == before) {
            return;
        }
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    m_textureAtlas->insertQuad(&sprite->getQuad(), index);
    sprite->setDirty(true);
    // The sprite is not added to the children, so the pass in draw does not reach it; its
    // transform is updated here instead.
    sprite->updateTransform();
}

// ---- drawing ----

void EMSpriteBatchNode::visit()
{
    if (!m_visible) {
        return;
    }
    mkGLPushMatrix();
    const bool gridActive = m_grid && m_grid->isActive();
    if (gridActive) {
        m_grid->beforeDraw();
        transformAncestors();
    }
    // Sorting comes before draw because the quads are drawn in atlas order. The children are not
    // visited one by one.
    sortAllChildren();
    transform();
    draw();
    if (gridActive) {
        m_grid->afterDraw(this);
    }
    mkGLPopMatrix();
    setOrderOfArrival(0);
}

void EMSpriteBatchNode::draw()
{
    if (m_textureAtlas->getTotalQuads() == 0 || !m_shaderProgram) {
        return;
    }
    emGLEnable(m_glServerState);
    m_shaderProgram->use();
    m_shaderProgram->setBuiltinUniforms();
    if (m_children) {
        emArray* data = m_children->getData();
        for (uint32_t i = 0; i < data->count; ++i) {
            // Sprites update their transforms before drawQuads, so that changes since the last
            // frame reach the atlas in this one.
            static_cast<EMNode*>(data->items[i])->updateTransform();
        }
    }
    emGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_textureAtlas->drawQuads();
}

NS_EM_END
