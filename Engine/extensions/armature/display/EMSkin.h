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

    virtual const EMBaseData& getSkinData() { return m_skinData; }
    virtual void setSkinData(const EMBaseData& data);
    virtual EMBone* getSkinBone() { return m_bone; }
    virtual void setBone(EMBone* bone);
    virtual const std::string& getDisplayName() { return m_displayName; }

    void updateArmatureTransform();
    // Where the next draw puts the skin's quad, in its armature's space.
    EMBounds getDrawnBounds() const;
    EMArmature* getSkinArmature() { return m_armature; }

    // Asks memory for what updateArmatureTransform reads and writes.
    void prefetchHot() const
    {
        emPrefetchSpan(&m_transform, &m_inverseDirty + 1);
        emPrefetchSpan(&m_bone, &m_skinTransform + 1);
    }

protected:
    // The armature first, then together in one line: what every frame of a moving bone reads.
    EMArmature* m_armature = nullptr;
    EMBone* m_bone = nullptr;
    EMAffine2D m_skinTransform = EMAffine2DMakeIdentity();
    EMBaseData m_skinData;
    std::string m_displayName;
};

} // namespace extension
NS_EM_END
