/*
 * Turns a portal row of the map configuration into a clickable armature on the map. The row is
 * copied once at creation and its armature file is requested in the background. UpdateArmature
 * then polls until that file is loaded, builds the armature and wires its clicks to the
 * PortalEvent member. A click finds its portal through the armature's parent and sends the leading
 * actor there.
 */
#include "PortalEffect.h"

#include "CharacterManager.h"
#include "EMArmatureAnimation.h"
#include "GameConfig.h"
#include "GameMapManager.h"
#include "LeadingActor.h"

PortalEffect::PortalEffect(unsigned int portalId) : m_portalId(portalId) {}

PortalEffect* PortalEffect::createRetained(unsigned int portalId)
{
    // The reference from new passes to the caller, with no autorelease; a failed init drops it
    // here.
    PortalEffect* effect = new PortalEffect(portalId);
    if (!effect->initPortal()) {
        effect->release();
        return nullptr;
    }
    return effect;
}

bool PortalEffect::initPortal()
{
    if (!init()) {
        return false;
    }
    setAnchorPoint(ember::EMCoord(0.5f, 0.0f));
    setZOrder(kZOrder);
    // Portal id 0, a missing configuration or an unknown id leaves m_hasPortal false. Creation
    // still succeeds, but the node then stays empty and reports portal id 0.
    MapConfig* maps = m_portalId != 0 && GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<MapConfig>()
                                                                   : nullptr;
    const MapPortalRow* row = maps ? maps->GetPortal(m_portalId) : nullptr;
    if (row) {
        m_portal = *row;
        m_hasPortal = true;
        if (!m_portal.data_file.empty()) {
            GameMapManager::GetInstance()->LoadArmatureAsync(m_portal.data_file);
        }
    }
    return true;
}

PortalEffect::~PortalEffect()
{
    ReleaseArmature();
}

std::string PortalEffect::ArmatureName(const std::string& dataFile)
{
    // Only the last dot counts: "gate.v2.xml" gives "gate.v2", and a name without a dot is
    // returned whole.
    const size_t dot = dataFile.rfind('.');
    return dot == std::string::npos ? dataFile : dataFile.substr(0, dot);
}

void PortalEffect::PlaceOnCell()
{
    if (m_hasPortal) {
        setPosition(GameMapManager::GetInstance()->CellToPoint(MapCell(m_portal.map_x, m_portal.map_y)));
    }
}

void PortalEffect::ReleaseArmature()
{
    if (!m_armature) {
        return;
    }
    // Touches go off first, so the armature is no longer a click target when it leaves the tree.
    // The removal drops the parent's reference and release() the one taken in UpdateArmature.
    m_armature->SetTouchEnabled(false, 0, true);
    if (ember::extension::EMArmatureAnimation* animation = m_armature->getAnimation()) {
        animation->stop();
    }
    m_armature->removeFromParentAndCleanup(true);
    m_armature->release();
    m_armature = nullptr;
}

void PortalEffect::UpdateArmature()
{
    if (!m_hasPortal) {
        return;
    }
    const std::string name = ArmatureName(m_portal.data_file);
    // Makes the call cheap every frame: once the right armature is up, nothing is rebuilt.
    if (m_armature && m_armature->getName() == name) {
        return;
    }
    // Asked with the whole file name: that is the name the load was recorded under.
    if (!GameMapManager::GetInstance()->IsArmatureLoaded(m_portal.data_file)) {
        return;
    }
    TargetedTouchArmature* armature = TargetedTouchArmature::create(name.c_str());
    if (!armature) {
        return;
    }
    addChild(armature);
    ReleaseArmature();
    m_armature = armature;
    m_armature->retain();
    if (ember::extension::EMArmatureAnimation* animation = m_armature->getAnimation()) {
        animation->stop();
        animation->playByIndex(0, -1, -1, -1, 10000);
    }
    m_armature->SetTouchEnabled(true, kTouchPriority, true);
    TouchSelector selector = m_armature->GetTouchSelector();
    // The target is a member of this effect, so it lives as long as the armature's touch
    // registration, which the destructor ends.
    selector.target = &m_selector;
    selector.touchEvent = nullptr;
    selector.press = nullptr;
    selector.release = nullptr;
    selector.click = armature_click_selector(PortalEvent::OnArmatureClicked);
    m_armature->SetTouchSelector(selector);
}

void PortalEvent::OnArmatureClicked(TargetedTouchArmature* armature, ember::EMTouch*, const ember::EMCoord*)
{
    // The cast relies on UpdateArmature adding the armature directly to the effect; a node put
    // between them would make clicks do nothing.
    PortalEffect* portal = armature ? dynamic_cast<PortalEffect*>(armature->getParent()) : nullptr;
    LeadingActor* actor = portal && CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor()
                                                                    : nullptr;
    if (actor) {
        actor->GoToPortal(portal->GetPortalId());
    }
}
