#include "EMDecorativeDisplay.h"

#include "EMDisplayManager.h"
#include "EMParticleSystem.h"

NS_EM_BEGIN
namespace extension {

EMDecorativeDisplay* EMDecorativeDisplay::create()
{
    EMDecorativeDisplay* display = new EMDecorativeDisplay();
    if (display->init()) {
        display->autorelease();
        return display;
    }
    delete display;
    return nullptr;
}

EMDecorativeDisplay::~EMDecorativeDisplay()
{
    // An emitter shown by a bone points at the armature without being its child; the link goes with it.
    if (EMParticleSystem* particles = dynamic_cast<EMParticleSystem*>(m_display))
        particles->setParent(nullptr);
    // The detector goes with it: the manager that shows it must not keep it.
    if (m_shownBy)
        m_shownBy->currentColliderDetectorChanged(nullptr);
    EM_SAFE_RELEASE_NULL(m_display);
    EM_SAFE_RELEASE_NULL(m_displayData);
    EM_SAFE_RELEASE_NULL(m_colliderDetector);
}

void EMDecorativeDisplay::setDisplay(EMNode* display)
{
    if (display == m_display)
        return;
    EM_SAFE_RETAIN(display);
    EM_SAFE_RELEASE(m_display);
    m_display = display;
}

void EMDecorativeDisplay::setDisplayData(EMDisplayData* data)
{
    if (data == m_displayData)
        return;
    EM_SAFE_RETAIN(data);
    EM_SAFE_RELEASE(m_displayData);
    m_displayData = data;
}

void EMDecorativeDisplay::setColliderDetector(EMColliderDetector* detector)
{
    if (detector == m_colliderDetector)
        return;
    EM_SAFE_RETAIN(detector);
    EM_SAFE_RELEASE(m_colliderDetector);
    m_colliderDetector = detector;
    if (m_shownBy)
        m_shownBy->currentColliderDetectorChanged(detector);
}

} // namespace extension
NS_EM_END
