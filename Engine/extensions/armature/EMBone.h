// One bone of an armature: composes the pose its tween writes with its bind values and its parent bone
// into a transform in armature space, keeps its displays, and carries the colour, z order and blend
// pair its key frames set. Bones are node children of the armature; the bone tree lives in the bones.
#pragma once

#include "EMAffine2D.h"
#include "EMDatas.h"
#include "EMNodeRGBA.h"
#include "emColorTypes.h"

#include <string>

NS_EM_BEGIN
namespace extension {

class EMArmature;
class EMColliderDetector;
class EMDisplayManager;
class EMTween;

class EMBone : public EMNodeRGBA
{
public:
    static EMBone* create();
    static EMBone* create(const char* name);
    ~EMBone() override;

    void update(float dt) override;
    bool init() override { return init(nullptr); }
    void setZOrder(int zOrder) override;
    EMAffine2D nodeToWorldTransform() override;
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    void setColor(const emRgb8& color) override;
    void updateDisplayedColor(const emRgb8& parentColor) override;

    virtual bool init(const char* name);
    virtual void setTransformDirty(bool dirty) { m_boneTransformDirty = dirty; }
    virtual bool isTransformDirty() { return m_boneTransformDirty; }
    virtual void setBlendFunc(const emBlendPair& blendFunc);
    virtual const emBlendPair& getBlendFunc() { return m_blendFunc; }
    virtual void setBlendDirty(bool dirty) { m_blendDirty = dirty; }
    virtual bool isBlendDirty() { return m_blendDirty; }
    virtual const EMAffine2D& getNodeToArmatureTransform() { return m_worldTransform; }
    virtual EMArray* getColliderBodyList();
    virtual EMBoneData* getBoneData() { return m_boneData; }
    virtual void setBoneData(EMBoneData* boneData);
    virtual EMArmature* getArmature() { return m_armature; }
    virtual void setArmature(EMArmature* armature);
    virtual EMArmature* getChildArmature() { return m_childArmature; }
    virtual void setChildArmature(EMArmature* armature);
    virtual EMDisplayManager* getDisplayManager() { return m_displayManager; }
    virtual void setDisplayManager(EMDisplayManager* manager);
    virtual bool getIgnoreMovementBoneData() { return m_ignoreMovementBoneData; }
    virtual void setIgnoreMovementBoneData(bool ignore) { m_ignoreMovementBoneData = ignore; }
    virtual void applyParentTransform(EMBone* parent);
    virtual EMFrameData* getTweenData() { return &m_tweenFrame; }
    virtual std::string getName() { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual EMWorldInfo* getWorldInfo() { return &m_worldInfo; }

    void addChildBone(EMBone* child);
    // With recursion, the bone's own child bones go off it too, the deepest first.
    void removeChildBone(EMBone* bone, bool recursion);
    void detachFromParentBone(bool recursion);
    EMBone* getParentBone() { return m_parentBone; }
    void setParentBone(EMBone* parent) { m_parentBone = parent; }
    // Child bones are kept apart from the node children: they are updated by this bone, never visited.
    EMArray* getChildBones() { return m_childBones; }
    EMTween* getTween() { return m_tween; }
    // Asks memory for the bone's lines an update reads: the first (the node's own transform
    // values) and the hot fields up to the tween frame's pose.
    void prefetchHot() const;
    // Asks for the shown skin's hot lines, once the bone's are in.
    void prefetchDisplay() const;
    EMBone* getArmatureParentBone() { return m_armatureParentBone; }
    float getDataVersion() const { return m_dataVersion; }
    void updateZOrder();
    void updateColor();
    // What the display manager shows, as the bone keeps it (see keepDisplay).
    EMNode* getDisplayManagerCurrentNode() { return m_displayNode; }
    int getDisplayRenderNodeType() { return m_displayNodeType; }
    EMColliderDetector* getShownColliderDetector() { return m_displayDetector; }
    // Copies what its display manager shows (node, kind, collider detector) into the bone, beside the
    // rest of what every frame reads; the manager calls it on each change of them.
    void keepDisplay();
    void changeDisplayWithIndex(int index, bool force);

protected:
    // What update does for this bone alone, before its child bones.
    void updateOwn(float dt);
    // Takes a child bone of this one off it: no parent, no display, out of the list.
    void detachChild(EMBone* bone);

    // Before the hot lines, in the line the node's last fields share: what a tween's arrival at a key
    // frame reads beside the hot fields.
    EMArmature* m_childArmature = nullptr;
    emBlendPair m_blendFunc = { 1, 771 };
    // From here three lines, side by side: what every frame's update reads and writes, the tween
    // frame's pose included. In a crowd each of a bone's lines is a cache miss, and the cold fields
    // (name, blend pair) or object headers between them would add more.
    EMBoneData* m_boneData = nullptr;
    EMBone* m_parentBone = nullptr;
    EMBone* m_armatureParentBone = nullptr;
    EMArmature* m_armature = nullptr;
    EMDisplayManager* m_displayManager = nullptr;
    EMArray* m_childBones = nullptr;
    float m_dataVersion = 0.0f;
    bool m_boneTransformDirty = true;
    bool m_ignoreMovementBoneData = false;
    bool m_blendDirty = false;
    EMAffine2D m_worldTransform = EMAffine2DMakeIdentity();
    // Plain values, not a record object: the update writes them every frame.
    EMWorldInfo m_worldInfo;
    EMNode* m_displayNode = nullptr;
    int m_displayNodeType = DISPLAY_NONE;
    EMColliderDetector* m_displayDetector = nullptr;
    // Inside the bone rather than an object of its own: the tween writes its pose every frame and the
    // update reads it. Its owner is the bone; nothing retains it.
    EMFrameData m_tweenFrame;
    EMTween* m_tween = nullptr;
    std::string m_name;
};

} // namespace extension
NS_EM_END
