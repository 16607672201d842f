// The contour polygons of a skin's image kept in the armature's parent space, for hit tests.
#pragma once

#include "EMAffine2D.h"
#include "EMArray.h"
#include "EMDatas.h"

NS_EM_BEGIN
namespace extension {

class EMBone;

// Pairs a retained contour, which it never writes to, with its own result vertices; the two lists
// match by index.
class ColliderBody : public EMObject
{
public:
    explicit ColliderBody(EMContourData* contourData);
    ~ColliderBody() override;

    virtual EMArray* getCalculatedVertexList() { return m_calculatedVertices; }
    EMContourData* getContourData() { return m_contourData; }

private:
    EMContourData* m_contourData = nullptr;
    EMArray* m_calculatedVertices = nullptr;
};

class EMColliderDetector : public EMObject
{
public:
    static EMColliderDetector* create();
    static EMColliderDetector* create(EMBone* bone);
    ~EMColliderDetector() override;

    virtual bool init();
    virtual bool init(EMBone* bone);
    virtual EMBone* getColliderBone() { return m_bone; }
    virtual void setColliderBone(EMBone* bone) { m_bone = bone; }

    void addContourData(EMContourData* contourData);
    void addContourDataList(EMArray* contourDataList);
    // Does nothing while inactive, so the results keep the last transform applied.
    void updateTransform(const EMAffine2D& transform);
    void setActive(bool active) { m_active = active; }
    bool getActive() const { return m_active; }
    EMArray* getColliderBodyList() { return m_colliderBodies; }

private:
    EMArray* m_colliderBodies = nullptr;
    // A plain pointer, not retained: it does not keep the bone alive.
    EMBone* m_bone = nullptr;
    // Starts off; EMDisplayManager switches it on when its display becomes the shown one and off
    // when another takes over.
    bool m_active = false;
};

} // namespace extension
NS_EM_END
