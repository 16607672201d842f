// Draws every sprite of its subtree (all sharing its texture) from one texture atlas, keeping the
// atlas order equal to the drawing order of the sprite tree; one draw call per 16384 quads.
// Main thread only.
#pragma once

#include "EMNode.h"
#include "EMTextureAtlasTypes.h"

NS_EM_BEGIN

class EMSprite;
class EMTextureAtlas;

// Capacity of a batch node made with none.
static const unsigned int kEMDefaultSpriteBatchCapacity = 29;

class EMSpriteBatchNode : public EMNode, public EMTextureProtocol
{
public:
    EMSpriteBatchNode() {}
    ~EMSpriteBatchNode() override;

    // Null without a texture.
    static EMSpriteBatchNode* create(EMTexture2D* texture, unsigned int capacity = kEMDefaultSpriteBatchCapacity);
    static EMSpriteBatchNode* createWithFile(const char* imageName,
                                             unsigned int capacity = kEMDefaultSpriteBatchCapacity);

    bool init() override;
    bool initWithTexture(EMTexture2D* texture, unsigned int capacity);

    EMTexture2D* getTexture() override;
    void setTexture(EMTexture2D* texture) override;
    void setBlendFunc(const emBlendPair& blendFunc) override { m_blendFunc = blendFunc; }
    void setBlendFunc(GLenum src, GLenum dst) { m_blendFunc = { src, dst }; }
    const emBlendPair& getBlendFunc() override { return m_blendFunc; }

    // The child must be a sprite that uses the batch node's texture.
    void addChild(EMNode* child) override;
    void addChild(EMNode* child, int zOrder) override;
    void addChild(EMNode* child, int zOrder, int tag) override;
    void removeChild(EMNode* child, bool cleanup) override;
    using EMNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(EMNode* child, int zOrder) override;
    void sortAllChildren() override;
    void visit() override;
    void draw() override;

    // Called by batched sprites for their own children.
    void appendChild(EMSprite* sprite);
    void removeSpriteFromAtlas(EMSprite* sprite);
    // A quad outside the descendants, managed by the caller (tile layers).
    void insertQuadFromSprite(EMSprite* sprite, unsigned int index);

    EMTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
    EMArray* getDescendants() { return m_descendants; }
    void setReorderChildDirtyFlag() { m_reorderChildDirty = true; }
    bool isReorderChildDirty() const { return m_reorderChildDirty; }

protected:
    void increaseAtlasCapacity();
    void updateAtlasIndex(EMSprite* sprite, int* curIndex);
    void swap(int oldIndex, int newIndex);

    EMTextureAtlas* m_textureAtlas = nullptr;
    emBlendPair m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    EMArray* m_descendants = nullptr;
};

NS_EM_END
