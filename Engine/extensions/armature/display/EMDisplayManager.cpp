/*
 * Builds a display for every definition of a bone up front, then shows at most one at a time.
 * changeDisplayByIndex picks an entry and setCurrentDecorativeDisplay swaps it in: it detaches the
 * old node, prepares and retains the new one, moves the active collider detector along and finally
 * tells the bone, which keeps its own copy. Visibility and hit tests act on that one node, which
 * may be null.
 */
#include "EMDisplayManager.h"

#include "EMArmature.h"
#include "EMBone.h"
#include "EMDisplayBuilder.h"
#include "EMParticleSystemQuad.h"
#include "EMRGBAProtocol.h"

NS_EM_BEGIN
namespace extension {

EMDisplayManager* EMDisplayManager::create(EMBone* bone)
{
    EMDisplayManager* manager = new EMDisplayManager();
    if (manager->init(bone)) {
        manager->autorelease();
        return manager;
    }
    delete manager;
    return nullptr;
}

EMDisplayManager::~EMDisplayManager()
{
    // Must come before the list is released: a display destroyed while still linked calls back
    // into this manager. The shown node outlives the list through the manager's own retain, so it
    // can still be detached below.
    if (m_currentDecorativeDisplay)
        m_currentDecorativeDisplay->setShownBy(nullptr);
    EM_SAFE_RELEASE_NULL(m_decorativeDisplays);
    if (m_displayRenderNode) {
        dropDisplayNode(m_displayRenderNode);
        EM_SAFE_RELEASE_NULL(m_displayRenderNode);
    }
}

// An emitter only points at the armature without being its child, so clearing the pointer is
// enough; other nodes have to leave their parent.
void EMDisplayManager::dropDisplayNode(EMNode* node)
{
    if (dynamic_cast<EMParticleSystem*>(node))
        node->setParent(nullptr);
    else
        node->removeFromParentAndCleanup(true);
}

bool EMDisplayManager::init(EMBone* bone)
{
    // Set first, because building the displays uses m_bone. The bone must not be null, though its
    // data may be.
    m_bone = bone;
    initDisplayList(bone->getBoneData());
    return true;
}

void EMDisplayManager::initDisplayList(EMBoneData* boneData)
{
    EM_SAFE_RELEASE_NULL(m_decorativeDisplays);
    m_decorativeDisplays = new EMArray();
    m_decorativeDisplays->init();
    if (!boneData || !boneData->displays)
        return;
    for (uint32_t i = 0; i < boneData->displays->count(); ++i) {
        EMDisplayData* data = static_cast<EMDisplayData*>(boneData->displays->objectAtIndex(i));
        EMDecorativeDisplay* decorative = EMDecorativeDisplay::create();
        decorative->setDisplayData(data);
        EMDisplayBuilder::createDisplay(m_bone, decorative);
        // Added even when no node could be made, so positions keep matching the definitions: a
        // missing image at 0 leaves the next display at 1.
        m_decorativeDisplays->addObject(decorative);
    }
}

EMDecorativeDisplay* EMDisplayManager::getDecorativeDisplayByIndex(int index)
{
    if (!m_decorativeDisplays || index < 0 || static_cast<uint32_t>(index) >= m_decorativeDisplays->count())
        return nullptr;
    return static_cast<EMDecorativeDisplay*>(m_decorativeDisplays->objectAtIndex(static_cast<uint32_t>(index)));
}

void EMDisplayManager::changeDisplayByIndex(int index, bool force)
{
    m_forceChangeDisplay = force;
    // Choosing the current index again updates only the force flag, so a running emitter is not
    // restarted.
    if (index == m_displayIndex)
        return;
    m_displayIndex = index;
    // An index past the list names no display: it hides, like a negative one.
    EMDecorativeDisplay* decorative = getDecorativeDisplayByIndex(index);
    if (!decorative) {
        if (m_displayRenderNode)
            setCurrentDecorativeDisplay(nullptr);
        return;
    }
    setCurrentDecorativeDisplay(decorative);
}

void EMDisplayManager::setCurrentDecorativeDisplay(EMDecorativeDisplay* decorativeDisplay)
{
    if (m_currentDecorativeDisplay && m_currentDecorativeDisplay->getColliderDetector())
        m_currentDecorativeDisplay->getColliderDetector()->setActive(false);
    if (m_currentDecorativeDisplay)
        m_currentDecorativeDisplay->setShownBy(nullptr);
    m_currentDecorativeDisplay = decorativeDisplay;
    m_currentColliderDetector = nullptr;
    if (m_currentDecorativeDisplay) {
        m_currentDecorativeDisplay->setShownBy(this);
        m_currentColliderDetector = m_currentDecorativeDisplay->getColliderDetector();
    }
    if (m_currentColliderDetector)
        m_currentColliderDetector->setActive(true);

    EMNode* displayNode = decorativeDisplay ? decorativeDisplay->getDisplay() : nullptr;
    if (m_displayRenderNode) {
        if (dynamic_cast<EMArmature*>(m_displayRenderNode))
            m_bone->setChildArmature(nullptr);
        dropDisplayNode(m_displayRenderNode);
        m_displayRenderNode->release();
    }
    m_displayRenderNode = displayNode;
    // A display whose node could not be made hides just as a null display does.
    if (!m_displayRenderNode) {
        m_displayType = DISPLAY_NONE;
        tellBone();
        return;
    }
    if (EMArmature* armature = dynamic_cast<EMArmature*>(m_displayRenderNode)) {
        m_bone->setChildArmature(armature);
    } else if (EMParticleSystemQuad* particles = dynamic_cast<EMParticleSystemQuad*>(m_displayRenderNode)) {
        particles->resetSystem();
        // Dropping the emitter cleared its link to the armature that draws it.
        if (m_bone->getArmature())
            particles->setParent(m_bone->getArmature());
    }
    if (EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(m_displayRenderNode)) {
        rgba->setColor(m_bone->getDisplayedColor());
        rgba->setOpacity(m_bone->getDisplayedOpacity());
    }
    m_displayRenderNode->retain();
    m_displayRenderNode->setVisible(m_visible);
    m_displayType = decorativeDisplay->getDisplayData() ? decorativeDisplay->getDisplayData()->displayType : DISPLAY_NONE;
    // Comes last, so that the bone copies the finished state.
    tellBone();
}

void EMDisplayManager::tellBone()
{
    // Only the bone this manager serves keeps its copy; a manager taken off its bone tells nobody.
    if (m_bone && m_bone->getDisplayManager() == this)
        m_bone->keepDisplay();
}

void EMDisplayManager::setVisible(bool visible)
{
    // With nothing shown the call is ignored and m_visible stays as it was; the next display shown
    // takes over that flag.
    if (!m_displayRenderNode)
        return;
    m_visible = visible;
    m_displayRenderNode->setVisible(visible);
}

EMBounds EMDisplayManager::getBoundingBox()
{
    if (!m_displayRenderNode)
        return EMBoundsZero;
    return m_displayRenderNode->boundingBox();
}

bool EMDisplayManager::containPoint(const EMCoord& point)
{
    if (!m_visible || m_displayIndex < 0 || m_displayType != DISPLAY_SPRITE || !m_displayRenderNode)
        return false;
    // The image tested is the child tagged 0; without one there is no hit.
    EMNode* sprite = m_displayRenderNode->getChildByTag(0);
    if (!sprite)
        return false;
    EMCoord outPoint;
    return spriteContainsPoint(sprite, point, outPoint);
}

bool EMDisplayManager::containPoint(float x, float y)
{
    return containPoint(EMCoord(x, y));
}

// Tests in the sprite's own space against a box from (0, 0) to its content size, so its rotation
// and scale are already undone: for a 40 by 20 image, local (39, 5) hits and (41, 5) misses.
// outPoint is written either way.
bool spriteContainsPoint(EMNode* sprite, const EMCoord& point, EMCoord& outPoint)
{
    outPoint = sprite->convertToNodeSpace(point);
    const EMExtent& size = sprite->getContentSize();
    return EMBounds(0.0f, 0.0f, size.width, size.height).containsPoint(outPoint);
}

} // namespace extension
NS_EM_END
