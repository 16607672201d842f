// A portal of the current map: a node on the map's interactive layer that shows the portal's
// armature at its cell once the map manager has loaded the armature file in the background, and
// hands clicks on that armature to its PortalEvent. The map manager makes and keeps the portal
// effects of the current map and calls UpdateArmature every frame. Main thread only.
#pragma once

#include <string>

#include "EMNode.h"
#include "MapConfig.h"
#include "TargetedTouchArmature.h"

class PortalEffect;

// The click target of a portal's armature.
class PortalEvent : public ITargetedArmatureTouchSelector
{
public:
    virtual void OnArmatureClicked(TargetedTouchArmature* armature, ember::EMTouch* touch, const ember::EMCoord* point);
};

class PortalEffect : public ember::EMNode
{
public:
    static constexpr int kZOrder = -100;
    static constexpr int kTouchPriority = -2;

    // Owned by the caller (one reference); null when the node cannot be initialised.
    static PortalEffect* createRetained(unsigned int portalId);
    ~PortalEffect() override;

    void PlaceOnCell();
    unsigned int GetPortalId() const { return m_hasPortal ? m_portal.portal_id : 0; }
    const MapPortalRow* GetPortal() const { return m_hasPortal ? &m_portal : nullptr; }
    // Shows the armature once its file has loaded; retried every frame until then.
    void UpdateArmature();
    TargetedTouchArmature* GetArmature() const { return m_armature; }
    // The armature's name: data_file up to its last ".".
    static std::string ArmatureName(const std::string& dataFile);

private:
    explicit PortalEffect(unsigned int portalId);
    bool initPortal();
    void ReleaseArmature();

    TargetedTouchArmature* m_armature = nullptr;
    MapPortalRow m_portal;
    bool m_hasPortal = false;
    PortalEvent m_selector;
    unsigned int m_portalId = 0;
};
