/*
 * Walks the player's own character to cells, portals and NPCs, keeps the camera on it and reports
 * its walk targets. A visit is a bundle that GoToPortal or GoToNpc builds; DoInspect takes it from
 * a single slot and hands it to RunPortalVisit or RunNpcVisit. Moment 1 marks a target on the
 * current map, acted on at arrival. Moment 2 marks one on another map: running it calls the same
 * GoTo method again, which decides afresh from the map shown then.
 */
#include "LeadingActor.h"

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CharacterView.h"
#include "EMClock.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "GameRandom.h"
#include "LanguageConfig.h"
#include "MainController.h"
#include "MapConfig.h"
#include "MapMessageProcesser.h"
#include "MapScene.h"
#include "MessageBoxController.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWBundle;

LeadingActor::LeadingActor(const void* record) : LeadingActorRecord(record)
{
    m_nameColour = { 243, 152, 0, 255 };
    SetView(CharacterManager::GetInstance()->CreateView());
    ConfigureView(5.0f);
}

const char* LeadingActor::GetName()
{
    // The name may fill its whole field without a closing 0, so the buffer has one byte more. The
    // returned pointer is to that buffer, which the next call overwrites.
    std::memcpy(m_name, GetRecord() + 16, kNameSize);
    m_name[kNameSize] = '\0';
    return m_name;
}

void LeadingActor::SetCell(const MapCell& cell)
{
    // The record gets the cell first, so RestoreCell can read it back. The camera comes last
    // because it centres on the view's position.
    LeadingActorRecord::WriteU32(104, static_cast<uint32_t>(cell.GetX()));
    LeadingActorRecord::WriteU32(108, static_cast<uint32_t>(cell.GetY()));
    Character::SetCell(cell);
    FocusOnView();
}

void LeadingActor::RestoreCell()
{
    // A stored value above the int32 range turns negative in the cast and MapCell makes it 0:
    // 0xFFFFFFFF becomes -1, then 0. SetCell writes that 0 back to the record.
    SetCell(MapCell(static_cast<int32_t>(LeadingActorRecord::ReadU32(104)),
                    static_cast<int32_t>(LeadingActorRecord::ReadU32(108))));
}

void LeadingActor::SetVipLevel(uint32_t level)
{
    LeadingActorRecord::WriteU32(140, level);
    OnVipLevelStored();
}

void LeadingActor::OnVipLevelStored()
{
    // Reads the level back from the record, so the record must be written first. SetPropertyByType
    // reaches the view through this hook too.
    if (m_view) {
        m_view->SetVipLevel(GetVipLevel());
    }
}

void LeadingActor::FocusOnView()
{
    if (!m_cameraFollow || !m_view || !GameMapManager::HasInstance()) {
        return;
    }
    // The existing scene only: walking never builds one.
    GameMapManager* maps = GameMapManager::GetInstance();
    if (maps->HasMapScene()) {
        maps->GetMapScene()->FocusOn(m_view->getPosition());
    }
}

void LeadingActor::OnMoving(ember::EMNode* node)
{
    Character::OnMoving(node);
    // Movement reports a step after it has set the node's position, so the camera gets this
    // frame's point.
    if (node && node == m_view) {
        FocusOnView();
    }
}

void LeadingActor::OnMoveArrived(ember::EMNode* node, const ember::EMCoord* point)
{
    Character::OnMoveArrived(node, point);
    if (GameMapManager::HasInstance() && GameMapManager::GetInstance()->HasMapScene()) {
        GameMapManager::GetInstance()->GetMapScene()->HideClickEffect();
    }
    // Last, because the visit may start a new walk with its own click marker, which the hiding
    // above would otherwise remove.
    DoInspect();
}

void LeadingActor::OnMoveTarget(const MapCell& cell)
{
    // One target waits at a time, and a newer one replaces it unsent. After a report the slot
    // holds kNoCell, so the same cell counts as new again.
    if (cell != m_reportCell) {
        m_reportCell = cell;
    }
}

void LeadingActor::Update(float dt)
{
    Character::Update(dt);
    ReportPosition(dt);
}

void LeadingActor::ReportPosition(float dt)
{
    // The timer starts full, so the first target goes out at once. With targets set 1 and 2
    // seconds after a report, just the second is sent, at about 3 seconds. Without a processer the
    // cell and timer stay as they are, and the next frame tries again.
    if (m_reportTimer >= kReportInterval && HasReportCell()) {
        CharacterMessageProcesser* characters =
            MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
        if (characters) {
            characters->SendPosition(GetDbId(), GetMapId(), static_cast<uint32_t>(m_reportCell.x),
                                     static_cast<uint32_t>(m_reportCell.y));
            m_reportCell = MapCell(kNoCell, kNoCell);
            m_reportTimer = 0.0f;
        }
    }
    m_reportTimer += dt;
}

void LeadingActor::SetPendingBundle(BWBundle* bundle)
{
    // Retain comes before release so that passing the bundle already in the slot can't destroy it.
    // The slot owns one reference; null empties it.
    if (bundle) {
        bundle->retain();
    }
    if (m_inspectBundle) {
        m_inspectBundle->release();
    }
    m_inspectBundle = bundle;
}

void LeadingActor::WalkToCell(const MapCell& cell, BWBundle* bundle)
{
    GameMapManager* maps = GameMapManager::GetInstance();
    // Movement reports no arrival for a walk onto the node's own point, so a visit to the current
    // cell has to run from here.
    if (GetCell() == cell) {
        SetPendingBundle(bundle);
        DoInspect();
        return;
    }
    const ember::EMCoord point = maps->CellToPoint(cell);
    if (MapScene* scene = maps->GetMapScene()) {
        scene->ShowClickEffect(point);
    }
    MoveTo(point, bundle);
}

void LeadingActor::GoToPortal(uint32_t portalId)
{
    if (portalId == 0 || !GameConfig::HasInstance() || !GameMapManager::HasInstance()) {
        return;
    }
    MapConfig* maps = GameConfig::GetInstance()->GetConfig<MapConfig>();
    const MapPortalRow* portal = maps ? maps->GetPortal(portalId) : nullptr;
    MapScene* scene = GameMapManager::GetInstance()->GetMapScene();
    if (!portal || !scene) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    bundle->PutInt32(kInspectType, 2);
    if (static_cast<int>(portal->map_id) == scene->GetMapId()) {
        bundle->PutInt32(kInspectMoment, 1);
        // The type travels along so that the visit needs no config lookup on arrival. A visit to
        // another map carries the portal id instead, because it looks the row up again.
        bundle->PutInt32(kPortalType, portal->type);
        MapCell cell(portal->map_x, portal->map_y);
        GameMapManager::GetInstance()->PickCellNear(cell);
        WalkToCell(cell, bundle);
    } else {
        bundle->PutInt32(kInspectMoment, 2);
        bundle->PutUInt32(kPortalConfigId, portalId);
        // No walk starts here. The visit waits in the slot until DoInspect runs or another bundle
        // replaces it.
        SetPendingBundle(bundle);
    }
}

void LeadingActor::GoToNpc(uint32_t mapNpcId)
{
    if (mapNpcId == 0 || !GameMapManager::HasInstance() || !GameConfig::HasInstance()) {
        return;
    }
    MapScene* scene = GameMapManager::GetInstance()->GetMapScene();
    MapConfig* maps = GameConfig::GetInstance()->GetConfig<MapConfig>();
    const MapNpcRow* npc = maps ? maps->GetMapNpc(mapNpcId) : nullptr;
    // A missing config or NPC row leaves map null, so the one test below covers both as well as a
    // missing map row.
    const MapRow* map = npc ? maps->GetMap(npc->map_id) : nullptr;
    if (!scene || !map) {
        return;
    }
    // The map NPC's own id: the one the talk request carries and a retry looks up.
    BWBundle* bundle = BWBundle::Create();
    bundle->PutInt32(kInspectType, 1);
    bundle->PutUInt32(kMapNpcId, npc->map_npc_id);
    if (static_cast<int>(npc->map_id) == scene->GetMapId()) {
        bundle->PutInt32(kInspectMoment, 1);
        ember::emTimeval now;
        ember::EMClock::gettimeofday(&now, nullptr);
        GameRandom::Seed(static_cast<uint32_t>(now.tv_sec));
        const int32_t r = static_cast<int32_t>(GameRandom::Next() % 3);
        // Picks one of three cells in the row before the NPC's: for an NPC at (20, 15), r of 0, 1
        // or 2 gives (21, 14), (20, 14) or (19, 14). At the map's edge MapCell turns -1 into 0.
        WalkToCell(MapCell(npc->map_x + 1 - r, npc->map_y - 1), bundle);
        return;
    }
    // A negative req_level sets no limit; without the first test, -1 would be cast to 4294967295
    // and shut everyone out. On refusal the slot keeps the visit it held before.
    if (map->req_level >= 0 && GetLevel() < static_cast<uint32_t>(map->req_level)) {
        ShowToastById(kLevelTooLowText);
        return;
    }
    bundle->PutInt32(kInspectMoment, 2);
    SetPendingBundle(bundle);
}

void LeadingActor::DoInspect()
{
    if (!m_inspectBundle) {
        return;
    }
    // Out of the slot before the visit runs: a walk the visit starts brings its own bundle.
    BWBundle* bundle = m_inspectBundle;
    // Cleared by hand: SetPendingBundle(nullptr) would release the bundle before the switch has
    // read it. The slot's reference passes to this method, which gives it back at the end.
    m_inspectBundle = nullptr;
    switch (bundle->GetInt32(kInspectType)) {
    case 2: RunPortalVisit(bundle); break;
    case 1: RunNpcVisit(bundle); break;
    default: break;
    }
    bundle->release();
}

void LeadingActor::RunNpcVisit(BWBundle* bundle)
{
    const int moment = bundle->GetInt32(kInspectMoment);
    const uint32_t id = bundle->GetUInt32(kMapNpcId);
    if (id == 0) {
        return;
    }
    // GoToNpc compares maps again. If the NPC's map is now the current one, it builds a moment 1
    // visit and walks, and the talk request follows on arrival.
    if (moment == 2) {
        GoToNpc(id);
    } else if (moment == 1) {
        if (CharacterMessageProcesser* characters =
                MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()) {
            characters->RequestNpcTalk(id);
        }
    }
}

void LeadingActor::RunPortalVisit(BWBundle* bundle)
{
    const int moment = bundle->GetInt32(kInspectMoment);
    if (moment == 2) {
        GoToPortal(bundle->GetUInt32(kPortalConfigId));
        return;
    }
    if (moment != 1) {
        return;
    }
    // The market cases just ask here; their requests are sent from the answer callbacks once the
    // player confirms.
    switch (bundle->GetInt32(kPortalType)) {
    case 0:
        ShowConfirmBoxById(20000100, this, messagebox_selector(LeadingActor::OnLeaveMarketAnswered), nullptr, nullptr,
                           nullptr);
        break;
    case 1: GameControllerManager::GetInstance()->OpenControllerWithEffect("CopyWnd", 0, nullptr); break;
    case 2: ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("open_world_map"); break;
    case 3:
        ShowConfirmBoxById(20000099, this, messagebox_selector(LeadingActor::OnEnterMarketAnswered), nullptr, nullptr,
                           nullptr);
        break;
    case 4:
        // The arena's gate lets in only a player whose arena has opened, as its menu item does.
        if ((GetFuncSwitch() & kArenaSwitch) == 0) {
            ShowFunctionLock(kArenaSwitch);
            break;
        }
        GameControllerManager::GetInstance()->OpenControllerWithEffect("ArenaWnd", 1, nullptr);
        break;
    default: break;
    }
}

void LeadingActor::ShowFunctionLock(uint32_t identity)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    if (!language) {
        return;
    }
    const uint32_t level = GetUnlockLevel(identity, 0);
    // With an opening level of 30, a level 12 player sees the text with 30 and a level 30 player
    // sees "soon". An unknown opening level reads 0, which no level is below, so it gives "soon"
    // too.
    ShowToast(GetLevel() < level ? language->GetFormatString(kUnlockLevelText, level).c_str()
                                 : language->GetFormatString(kUnlockedSoonText).c_str());
}

void LeadingActor::OnLeaveMarketAnswered(int, int button, const char*, ember::EMObject*)
{
    if (button != 0) {
        return;
    }
    if (MapMessageProcesser* maps = MessageProcesserManager::GetInstance()->GetProcesser<MapMessageProcesser>()) {
        maps->RequestLeaveMarketMap();
    }
}

void LeadingActor::OnEnterMarketAnswered(int, int button, const char*, ember::EMObject*)
{
    if (button != 0) {
        return;
    }
    if (MapMessageProcesser* maps = MessageProcesserManager::GetInstance()->GetProcesser<MapMessageProcesser>()) {
        maps->RequestEnterMarketMap();
    }
}

void LeadingActor::ShowAutoPath(bool show)
{
    // Kept as well: a main screen that opens later shows what was last asked for.
    m_autoPathShown = show;
    if (!GameControllerManager::HasInstance()) {
        return;
    }
    GameControllerManager* manager = GameControllerManager::GetInstance();
    if (!manager->HasController("MainWnd")) {
        return;
    }
    if (auto* main = dynamic_cast<MainController*>(manager->GetController("MainWnd"))) {
        main->SetAutoPathVisible(show);
    }
}

bool LeadingActor::HasInitialView()
{
    const uint32_t gender = GetGender();
    const uint32_t view = GetViewId();
    // The gender comes from the record, the view id from m_viewId. Both must belong together:
    // gender 1 with view 100001 is false.
    return (gender == 2 && view == 100001) || (gender == 1 && view == 100101);
}
