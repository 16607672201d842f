// The scene node that shows one skeletal animation: the bones built from the armature definition of a
// name, the player of that name's movements, and the drawing of the bones' displays through one quad
// batch per texture. A child armature (the display of another armature's bone) draws into the top
// armature's batches and takes its transform from that bone.
#pragma once

#include "EMArmatureAnimation.h"
#include "EMBone.h"
#include "EMDatas.h"
#include "EMDictionary.h"
#include "EMNodeRGBA.h"
#include "EMPrefetch.h"
#include "EMTextureAtlas.h"
#include "emColorTypes.h"

#include <string>
#include <vector>

NS_EM_BEGIN

class EMTexture2D;

namespace extension {

class EMArmature : public EMNodeRGBA, public EMBlendProtocol
{
public:
    static EMArmature* create();
    static EMArmature* create(const char* name);
    static EMArmature* createWithParentBone(const char* name, EMBone* parentBone);

    EMArmature();
    ~EMArmature() override;

    void update(float dt) override;
    // Its own hot line, then its player's clock and its top bones, then their tweens and skins.
    void prefetchUpdate(int stage) const override;
    bool init() override { return init(nullptr); }
    void onEnter() override;
    void onExit() override;
    void draw() override;
    void visit() override;
    EMAffine2D nodeToParentTransform() override;
    // A child that is not a bone changes what getDrawnBounds can bound.
    using EMNode::addChild;
    using EMNode::removeChild;
    void addChild(EMNode* child, int zOrder, int tag) override;
    void removeChild(EMNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    virtual bool init(const char* name);
    virtual bool init(const char* name, EMBone* parentBone);
    virtual void addBone(EMBone* bone, const char* parentName);
    virtual EMBone* getBone(const char* name) const;
    virtual void changeBoneParent(EMBone* bone, const char* parentName);
    virtual void removeBone(EMBone* bone, bool recursion);
    virtual EMBounds boundingBox();
    // The box of what the next draw covers, in the parent's space (its skins' quads as they stand
    // after the last update); false when it shows something else (a child armature, particles),
    // whose extent the box would not hold.
    // `texture`, when given, receives the one texture every skin draws from (null for several).
    // The box in the bones' space is kept from the update that moved them (or the first ask after a
    // change): a crowd's visibility walk reads it and the transform, never the bones.
    bool getDrawnBounds(EMBounds* box, EMTexture2D** texture = nullptr);
    // What the kept box rests on changed (a skin's transform, frame, picture or visibility, a bone's
    // display, the bones or children): it is taken anew at the end of the update or the next ask.
    void invalidateDrawnBounds() { m_drawnBoxStale = true; }
    // Asks memory for what getDrawnBounds reads: the node's transform and the kept box.
    void prefetchDrawnBounds() const
    {
        emPrefetchSpan(this, &m_orderOfArrival + 1);
        emPrefetchSpan(&m_drawnBox, &m_drawnBoxBounded + 1);
    }
    virtual void updateOffsetPoint();
    void setBlendFunc(emBlendPair blendFunc) override { m_blendFunc = blendFunc; }
    emBlendPair getBlendFunc() override { return m_blendFunc; }
    virtual void setAnimation(EMArmatureAnimation* animation) { m_animation = animation; }
    virtual EMArmatureAnimation* getAnimation() { return m_animation; }
    virtual EMTextureAtlas* getTextureAtlasWithTexture(EMTexture2D* texture);
    virtual void drawContour();
    virtual EMArmatureData* getArmatureData() { return m_armatureData; }
    virtual void setArmatureData(EMArmatureData* data);
    virtual EMNode* getBatchNode() { return m_batchNode; }
    virtual void setBatchNode(EMNode* batchNode) { m_batchNode = batchNode; }
    virtual std::string getName() { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual EMTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
    virtual void setTextureAtlas(EMTextureAtlas* atlas) { m_textureAtlas = atlas; }
    virtual EMBone* getParentBone() { return m_parentBone; }
    virtual void setParentBone(EMBone* parentBone);
    virtual float getVersion() { return m_version; }
    virtual void setVersion(float version) { m_version = version; }
    virtual bool getArmatureTransformDirty() { return m_armatureTransformDirty; }

    EMDictionary* getBoneDictionary() { return m_boneDictionary; }
    // The armature's own to change (addBone, changeBoneParent, removeBone): its update walks a copy.
    EMArray* getTopBoneList() { return m_topBoneList; }
    const EMCoord& getOffsetPoint() const { return m_offsetPoint; }
    // The bone of the name, made with every missing bone of its parent chain first.
    EMBone* createBone(const std::string& boneName);

protected:
    // Program, built-in uniforms and blend pair of the armature.
    void drawSetup();
    // Draws the gathered quads of the current atlas and empties it.
    void flushTextureAtlas();
    // Takes the kept drawn box from the skins as they stand.
    void keepDrawnBounds();
    // Copies the top bone list's count and first bones beside it; called after every change to it.
    void keepTopBones();
    EMBone* topBone(uint32_t index) const
    {
        return m_topBoneCount <= kKeptTopBones ? m_keptTopBones[index]
                                               : static_cast<EMBone*>(m_topBoneList->objectAtIndex(index));
    }

    static constexpr uint32_t kKeptTopBones = 4;

    // Second, side by side in one line: what an update reads (and its bones ask of it) every frame.
    EMArmatureData* m_armatureData = nullptr;
    EMArmatureAnimation* m_animation = nullptr;
    EMArray* m_topBoneList = nullptr;
    bool m_armatureTransformDirty = true;
    // The list's count and, while it holds no more than kKeptTopBones, its bones: the update reads
    // them in this line instead of the list's own, one more miss an armature in a crowd.
    uint32_t m_topBoneCount = 0;
    EMBone* m_keptTopBones[kKeptTopBones] = {};
    // The drawn box in the bones' space, the one texture of its skins (null for several), and
    // whether it could be taken (every child a bone that shows a skin or nothing).
    EMBounds m_drawnBox;
    EMTexture2D* m_drawnTexture = nullptr;
    bool m_drawnBoxStale = true;
    bool m_drawnBoxBounded = false;
    // Whether every child is a bone, and how many there are, taken anew after a change of the children.
    bool m_childKindsStale = true;
    bool m_childrenAllBones = false;
    uint32_t m_childCount = 0;
    EMNode* m_batchNode = nullptr;
    std::string m_name;
    EMTextureAtlas* m_textureAtlas = nullptr;
    EMBone* m_parentBone = nullptr;
    float m_version = 0.0f;
    EMDictionary* m_boneDictionary = nullptr;
    emBlendPair m_blendFunc = { 1, 771 };
    EMCoord m_offsetPoint;
    EMDictionary* m_textureAtlasDictionary = nullptr;
};

} // namespace extension
NS_EM_END
