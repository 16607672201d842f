// The displays of one bone, made once from its bone definition, and the one currently shown.
#pragma once

#include "EMArray.h"
#include "EMDatas.h"
#include "EMDecorativeDisplay.h"
#include "EMGeometry.h"

NS_EM_BEGIN
namespace extension {

class EMBone;

class EMDisplayManager : public EMObject
{
public:
    static EMDisplayManager* create(EMBone* bone);
    ~EMDisplayManager() override;

    bool init(EMBone* bone);
    virtual void initDisplayList(EMBoneData* boneData);
    virtual void setCurrentDecorativeDisplay(EMDecorativeDisplay* decorativeDisplay);
    virtual EMDecorativeDisplay* getCurrentDecorativeDisplay() { return m_currentDecorativeDisplay; }
    virtual EMDecorativeDisplay* getDecorativeDisplayByIndex(int index);
    virtual void setVisible(bool visible);
    virtual bool isVisible() { return m_visible; }
    virtual bool containPoint(const EMCoord& point);
    virtual bool containPoint(float x, float y);
    virtual bool getForceChangeDisplay() { return m_forceChangeDisplay; }
    virtual void setForceChangeDisplay(bool force) { m_forceChangeDisplay = force; }

    void changeDisplayByIndex(int index, bool force);
    EMNode* getDisplayRenderNode() { return m_displayRenderNode; }
    int getDisplayRenderNodeType() { return m_displayType; }
    int getCurrentDisplayIndex() const { return m_displayIndex; }
    EMArray* getDecorativeDisplayList() { return m_decorativeDisplays; }
    // The current display's collider detector, kept here: a moving bone's every update asks for it.
    EMColliderDetector* getCurrentColliderDetector() const { return m_currentColliderDetector; }
    // The current display took another detector (EMDecorativeDisplay::setColliderDetector).
    void currentColliderDetectorChanged(EMColliderDetector* detector)
    {
        m_currentColliderDetector = detector;
        tellBone();
    }
    EMBounds getBoundingBox();

    // Takes a display node off the screen. An emitter is no child of the armature that draws it, so it
    // only loses its parent link.
    static void dropDisplayNode(EMNode* node);

protected:
    // Hands the shown node, its kind and collider detector to the bone, which keeps a copy of them
    // for its every frame.
    void tellBone();

    // First, in the object's first line: what a tween's arrival at a key frame reads when it keeps
    // the display shown (the index and the force flag). The bone keeps its own copy of the shown
    // node for the frames.
    int m_displayIndex = -1;
    bool m_forceChangeDisplay = false;
    bool m_visible = true;
    EMBone* m_bone = nullptr;
    EMNode* m_displayRenderNode = nullptr;
    EMDecorativeDisplay* m_currentDecorativeDisplay = nullptr;
    int m_displayType = DISPLAY_NONE;
    EMColliderDetector* m_currentColliderDetector = nullptr;
    EMArray* m_decorativeDisplays = nullptr;
};

// Is the point inside the sprite's content rectangle (edges included)? outPoint gets the point in the
// sprite's node space.
bool spriteContainsPoint(EMNode* sprite, const EMCoord& point, EMCoord& outPoint);

} // namespace extension
NS_EM_END
