// The player's own character: the 192-byte character record the game server pushes (its record
// half, LeadingActorRecord), shown on the map as a player whose view follows its kept view id. It
// walks to map points, NPCs and portals, runs the visit that travels with a walk when it arrives,
// keeps the map centred on itself while the camera follows, and reports its walk targets to the
// server at most once per 3 seconds. Main thread only.
#pragma once

#include "LeadingActorRecord.h"
#include "Player.h"

namespace ember {
namespace brightwork {
class BWBundle;
}
} // namespace ember

class LeadingActor : public Player, public LeadingActorRecord
{
public:
    // The character record's size (a player record is smaller).
    static constexpr size_t kRecordSize = LeadingActorRecord::kRecordSize;

    // Copies the record and builds the view (no view id yet) on the record's cell.
    explicit LeadingActor(const void* record);

    using LeadingActorRecord::GetRecord;
    using LeadingActorRecord::SetRecord;

    // The name is read afresh: the record half takes new records without telling the map half.
    const char* GetName() override;
    uint64_t GetDbId() override { return GetRecordDbId(); }
    uint32_t GetCfgId() override { return 0; }
    uint32_t GetViewId() override { return m_viewId; }
    uint32_t GetGender() override { return LeadingActorRecord::GetGender(); }
    void SetCell(const MapCell& cell) override;
    void RestoreCell() override;
    uint32_t GetMapId() override { return GetRecordMapId(); }
    uint32_t GetVipLevel() override { return GetRecordVipLevel(); }
    void SetMapId(uint32_t id) override { LeadingActorRecord::WriteU32(100, id); }
    void SetVipLevel(uint32_t level) override;

    void OnMoving(ember::EMNode* node) override;
    void OnMoveArrived(ember::EMNode* node, const ember::EMCoord* point) override;
    void OnMoveTarget(const MapCell& cell) override;
    void Update(float dt) override;

    // Sends the last walk target not yet reported once the 3-second timer has run out; the frame
    // time is added in every case.
    virtual void ReportPosition(float dt);
    void GoToPortal(uint32_t portalId);
    void GoToNpc(uint32_t mapNpcId);
    // Runs the pending visit, taken out of its slot first.
    void DoInspect();
    // The main screen's auto-path animation, shown or hidden now and kept for a later opening.
    void ShowAutoPath(bool show);
    bool IsAutoPathShown() const { return m_autoPathShown; }
    bool HasInitialView();
    // The lock text of a function the switches keep shut, as a toast: "Opens at level N." while the
    // level is below the one its switch opens at, else "Opens soon.".
    void ShowFunctionLock(uint32_t identity);

    void SetCameraFollow(bool follow) { m_cameraFollow = follow; }
    bool IsCameraFollow() const { return m_cameraFollow; }
    const MapCell& GetReportCell() const { return m_reportCell; }
    bool HasReportCell() const { return m_reportCell.x != kNoCell && m_reportCell.y != kNoCell; }
    float GetReportTimer() const { return m_reportTimer; }

    // The visit bundle's keys.
    static constexpr const char* kInspectType = "inspect_type";
    static constexpr const char* kInspectMoment = "inspect_moment";
    static constexpr const char* kMapNpcId = "map_npc_id";
    static constexpr const char* kPortalType = "portal_type";
    static constexpr const char* kPortalConfigId = "portal_config_id";
    static constexpr int32_t kNoCell = 2147483647;
    static constexpr float kReportInterval = 3.0f;
    // The toast of a map above the player's level.
    static constexpr uint32_t kLevelTooLowText = 20000018;
    static constexpr uint32_t kUnlockLevelText = 20000155;
    static constexpr uint32_t kUnlockedSoonText = 20000159;
    // The arena's function switch (its menu item's identity).
    static constexpr uint32_t kArenaSwitch = 1024;

    // The message boxes' answers (button 0 confirms).
    void OnLeaveMarketAnswered(int boxType, int button, const char* typed, ember::EMObject* user);
    void OnEnterMarketAnswered(int boxType, int button, const char* typed, ember::EMObject* user);

protected:
    void OnVipLevelStored() override;

private:
    void FocusOnView();
    void SetPendingBundle(ember::brightwork::BWBundle* bundle);
    // Arrives at once when already on the cell, else walks there with the click marker shown.
    void WalkToCell(const MapCell& cell, ember::brightwork::BWBundle* bundle);
    void RunNpcVisit(ember::brightwork::BWBundle* bundle);
    void RunPortalVisit(ember::brightwork::BWBundle* bundle);

    char m_name[kNameSize + 1] = {};
    MapCell m_reportCell = MapCell(kNoCell, kNoCell);
    float m_reportTimer = kReportInterval;
    bool m_cameraFollow = true;
    bool m_autoPathShown = false;
};
