// The image display of a bone: a sprite whose transform comes from its bone in armature space and
// whose quad goes into the armature's batch of its texture.
#pragma once

#include "EMDatas.h"
#include "EMPrefetch.h"
#include "EMSprite.h"

#include <string>

NS_EM_BEGIN
namespace extension {

class EMArmature;
class EMBone;

class EMSkin : public EMSprite
{
public:
    static EMSkin* create();
    static EMSkin* createWithSpriteFrameName(const char* frameName);

    void updateTransform() override;
    EMAffine2D nodeToWorldTransform() override;
    bool initWithSpriteFrameName(const char* frameName) override;
    bool initWithFile(const char* fileName) override;
    using EMSprite::initWithFile;
    // What its armature's kept drawn box rests on: each change tells the armature.
    using EMSprite::setTextureRect;
    void setTextureRect(const EMBounds& rect, bool rotated, const EMExtent& untrimmedSize) override;
    void setVertexRect(const EMBounds& rect) override;
    void setTexture(EMTexture2D* texture) override;
    void setVisible(bool visible) override;

    virtual const EMBaseData& getSkinData() { return m_skinData; }
    virtual void setSkinData(const EMBaseData& data);
    virtual EMBone* getSkinBone() { return m_bone; }
    virtual void setBone(EMBone* bone);
    virtual const std::string& getDisplayName() { return m_displayName; }

    void updateArmatureTransform();
    EMAffine2D nodeToParentTransform() override;
    // Where the next draw puts the skin's quad, in its armature's space; it reads only the lines
    // the update has just used (the transform, the kept quad rectangle and picture).
    EMBounds getDrawnBounds() const;
    // Its picture and whether it shows, from the same lines (no virtual call: the object's head is
    // a line an update never reads).
    EMTexture2D* getDrawnTexture() const { return m_drawnTexture; }
    bool isShown() const { return m_visible; }
    EMArmature* getSkinArmature() { return m_armature; }

    // Asks memory for what updateArmatureTransform reads and writes, and getDrawnBounds reads.
    void prefetchHot() const
    {
        emPrefetchSpan(&m_transform, &m_visible + 1);
        emPrefetchSpan(&m_bone, &m_drawnTexture + 1);
    }

protected:
    // Copies the quad rectangle the sprite's setters left.
    void keepQuadRect();

    // The armature first, then side by side: what every frame of a moving bone reads.
    EMArmature* m_armature = nullptr;
    EMBone* m_bone = nullptr;
    EMAffine2D m_skinTransform = EMAffine2DMakeIdentity();
    // Copies of the sprite's quad rectangle (offset and size) and picture, kept by the setters that
    // change them: the sprite's own fields lie in lines of their own.
    float m_quadX1 = 0.0f, m_quadY1 = 0.0f, m_quadX2 = 0.0f, m_quadY2 = 0.0f;
    EMTexture2D* m_drawnTexture = nullptr;
    EMBaseData m_skinData;
    std::string m_displayName;
};

} // namespace extension
NS_EM_END
