/*
 * Keeps each contour beside a result list of the same length and refills the results from the
 * original whenever a transform arrives. Contours come in through addContourData, singly or from a
 * list, and each becomes one ColliderBody. updateTransform then overwrites the existing result
 * vertices, but only while the detector is active.
 */
#include "EMColliderDetector.h"

NS_EM_BEGIN
namespace extension {

// The result list is sized once, here: a contour of four vertices gets four results at (0, 0), a
// null contour or vertex list gets none.
ColliderBody::ColliderBody(EMContourData* contourData) : m_contourData(contourData)
{
    EM_SAFE_RETAIN(m_contourData);
    m_calculatedVertices = new EMArray();
    m_calculatedVertices->init();
    const uint32_t count = contourData && contourData->vertices ? contourData->vertices->count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        EMContourVertex2* vertex = new EMContourVertex2(0.0f, 0.0f);
        m_calculatedVertices->addObject(vertex);
        // Gives up the creator's hold; the array's own keeps the vertex alive.
        vertex->release();
    }
}

ColliderBody::~ColliderBody()
{
    EM_SAFE_RELEASE_NULL(m_contourData);
    EM_SAFE_RELEASE_NULL(m_calculatedVertices);
}

EMColliderDetector* EMColliderDetector::create()
{
    EMColliderDetector* detector = new EMColliderDetector();
    if (detector->init()) {
        detector->autorelease();
        return detector;
    }
    delete detector;
    return nullptr;
}

EMColliderDetector* EMColliderDetector::create(EMBone* bone)
{
    EMColliderDetector* detector = new EMColliderDetector();
    if (detector->init(bone)) {
        detector->autorelease();
        return detector;
    }
    delete detector;
    return nullptr;
}

EMColliderDetector::~EMColliderDetector()
{
    EM_SAFE_RELEASE_NULL(m_colliderBodies);
}

bool EMColliderDetector::init()
{
    EM_SAFE_RELEASE_NULL(m_colliderBodies);
    m_colliderBodies = new EMArray();
    m_colliderBodies->init();
    return true;
}

bool EMColliderDetector::init(EMBone* bone)
{
    // Creates the body list that addContourData needs; a repeated call starts again with an empty
    // one.
    init();
    m_bone = bone;
    return true;
}

void EMColliderDetector::addContourData(EMContourData* contourData)
{
    if (!contourData)
        return;
    ColliderBody* body = new ColliderBody(contourData);
    m_colliderBodies->addObject(body);
    body->release();
}

void EMColliderDetector::addContourDataList(EMArray* contourDataList)
{
    for (uint32_t i = 0; contourDataList && i < contourDataList->count(); ++i)
        addContourData(static_cast<EMContourData*>(contourDataList->objectAtIndex(i)));
}

void EMColliderDetector::updateTransform(const EMAffine2D& transform)
{
    if (!m_active)
        return;
    for (uint32_t i = 0; i < m_colliderBodies->count(); ++i) {
        ColliderBody* body = static_cast<ColliderBody*>(m_colliderBodies->objectAtIndex(i));
        EMArray* source = body->getContourData()->vertices;
        EMArray* target = body->getCalculatedVertexList();
        // Reading from the untouched source keeps moves from adding up: x = 2 shifted by 10 gives
        // 12, and a later shift by 11 gives 13, not 23. Stopping at the shorter list skips
        // vertices added to the contour after its body was built.
        for (uint32_t j = 0; j < source->count() && j < target->count(); ++j) {
            const EMContourVertex2* from = static_cast<EMContourVertex2*>(source->objectAtIndex(j));
            EMContourVertex2* to = static_cast<EMContourVertex2*>(target->objectAtIndex(j));
            const EMCoord p = EMCoordApplyAffineTransform(EMCoord(from->x, from->y), transform);
            to->x = p.x;
            to->y = p.y;
        }
    }
}

} // namespace extension
NS_EM_END
