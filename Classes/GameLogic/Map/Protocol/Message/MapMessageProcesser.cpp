/*
 * Sends the client's requests to enter and leave maps, and applies the server's map messages to
 * the characters and the map. MsgMap::Process leads to OnMapMessage, which reads the operation
 * code and passes the rest of the body to one handler. Handlers read fields strictly in wire
 * order, so a skipped or reordered read shifts everything after it. Other players take one of two
 * paths: they wait as pending while this client's next map loads, or they are live and placed on
 * the interactive layer.
 */
#include "MapMessageProcesser.h"

#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BaseDataConfig.h"
#include "BattleManager.h"
#include "CBufferResolve.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "EMResourceManager.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "MapConfig.h"
#include "MapLayers.h"
#include "NetMessages.h"
#include "Network.h"
#include "Npc.h"
#include "Player.h"
#include "ReplyDispatch.h"

using ember::brightwork::BWBundle;

namespace {

// A missing config, a null key and an absent value all give 0, which the callers treat as not
// configured.
unsigned int BaseValue(const char* key)
{
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    return base && key ? base->GetUInt(key, 0) : 0;
}

// Lowest byte first: 01 02 00 00 gives 1 + 2 * 256 = 513. Building the value from bytes works at
// any offset, whatever the alignment, and widening each byte before the shift keeps the top one
// out of a signed int's sign bit. The caller must make sure that at + 3 lies inside the record.
uint32_t U32In(const uint8_t* record, size_t at)
{
    return uint32_t(record[at]) | uint32_t(record[at + 1]) << 8 | uint32_t(record[at + 2]) << 16 |
           uint32_t(record[at + 3]) << 24;
}

// The low half comes first, at the given offset, and the high half 4 bytes later.
uint64_t U64In(const uint8_t* record, size_t at)
{
    return uint64_t(U32In(record, at)) | uint64_t(U32In(record, at + 4)) << 32;
}

// The map scene's layer of characters (layer 3), or null while no map scene exists; asking never
// makes the scene.
MapInteractiveLayer* InteractiveLayer()
{
    if (!GameMapManager::HasInstance() || !GameMapManager::GetInstance()->HasMapScene()) {
        return nullptr;
    }
    // The cast also gives null when layer 3 is absent or of another type, so callers have one null
    // check for every case.
    return dynamic_cast<MapInteractiveLayer*>(GameMapManager::GetInstance()->GetMapScene()->GetLayer(3));
}

// A live player, else one waiting for this client's map load: a change of look or VIP level reaches
// either.
Player* LiveOrPendingPlayer(CharacterManager* characters, uint64_t id)
{
    Player* player = characters->GetPlayer(id);
    return player ? player : characters->GetPendingPlayer(id);
}

} // namespace

// Nothing is sent unless the map has a config row naming a data file and that file is found. A
// missing row returns false silently, while a missing file also tells the player.
bool MapMessageProcesser::RequestEnterMap(uint32_t mapId)
{
    MapConfig* maps = GameConfig::GetInstance()->GetConfig<MapConfig>();
    const MapRow* row = maps ? maps->GetMap(mapId) : nullptr;
    if (!row || row->data_file.empty()) {
        return false;
    }
    ember::EMResourceManager* resources = ember::EMResourceManager::sharedResourceManager();
    if (!resources || !resources->findResource(row->data_file.c_str())) {
        ShowMessageBox("Map Data Not Exist!", nullptr, nullptr, nullptr, nullptr);
        return false;
    }
    // Two 32-bit words, 8 bytes in all, with the map id in the second.
    const uint32_t body[2] = { 0, mapId };
    return SendMessageEx(kEnterMapType, body, static_cast<int32_t>(sizeof(body)));
}

bool MapMessageProcesser::RequestEnterMarketMap()
{
    const uint32_t mapId = BaseValue("MARKET_MAP_ID");
    if (mapId == 0) {
        return false;
    }
    return SendMessageEx(kEnterMarketMapType, &mapId, static_cast<int32_t>(sizeof(mapId)));
}

bool MapMessageProcesser::RequestLeaveMarketMap()
{
    return SendMessageEx(kLeaveMarketMapType, nullptr, 0);
}

// Returns 1 only when the message was sent, and 0 for an empty key, an unconfigured map or a
// failed send.
int MapMessageProcesser::RequestEnterBattleMap(const char* baseDataKey)
{
    if (!baseDataKey || !*baseDataKey) {
        return 0;
    }
    const uint32_t mapId = BaseValue(baseDataKey);
    if (mapId == 0) {
        return 0;
    }
    return SendMessageEx(kEnterBattleMapType, &mapId, static_cast<int32_t>(sizeof(mapId))) ? 1 : 0;
}

bool MapMessageProcesser::RequestLeaveBattleMap()
{
    return SendMessageEx(kLeaveBattleMapType, nullptr, 0);
}

void MapMessageProcesser::OnMapMessage(CBufferResolve& body)
{
    // Reading the code here moves the body on, so each handler starts at the field after it.
    // Unknown codes are ignored.
    switch (body.ReadU32()) {
    case kOpEnterMap: OnEnterMap(body); break;
    case kOpMapCharacters: OnMapCharacters(body); break;
    case kOpPlayerEnter: OnPlayerEnter(body); break;
    case kOpPlayerLeave: OnPlayerLeave(body); break;
    case kOpPlayerMove: OnPlayerMove(body); break;
    case kOpViewIdChanged: OnViewIdChanged(body); break;
    case kOpVipLevelChanged: OnVipLevelChanged(body); break;
    default: break;
    }
}

void MapMessageProcesser::OnEnterMap(CBufferResolve& body)
{
    // The waiting windows close before the result is looked at, so a refusal does not leave them
    // open.
    HideCommunicateWindow(kCommunicateGameData);
    HideCommunicateWindow(kCommunicateLogin);
    uint32_t mapId = body.ReadU32();
    int32_t type = static_cast<int32_t>(body.ReadU32());
    const uint32_t result = body.ReadU32();
    const int32_t enterX = static_cast<int32_t>(body.ReadU32());
    const int32_t enterY = static_cast<int32_t>(body.ReadU32());
    if (result != 1) {
        // Results 2, 3 and 4 select the texts at offsets 0, 1 and 2. Any other failure, 0
        // included, gets the one at offset 3, and the range test keeps result - 2 from wrapping.
        ShowToastById(result >= 2 && result <= 4 ? kRefusedText + (result - 2) : kRefusedText + 3);
        return;
    }
    if (type == 2) {
        // A dungeon or PK entry names its map by base-data key value; the real map comes from there.
        const uint32_t sent = mapId;
        // BaseValue gives 0 for a missing key, so without the test for 0 a sent id of 0 would
        // match an unconfigured entry.
        if (sent != 0 && sent == BaseValue("COPY_COMMON_MAP_ID")) {
            mapId = BattleManager::GetInstance()->GetCurrentWaveMapId();
        } else if (sent != 0 && sent == BaseValue("COPY_PK_MAP_ID")) {
            mapId = BaseValue("PK_BATTLE_MAP_ID");
        } else {
            mapId = 0;
        }
        if (mapId == 0) {
            BW_LOG_ERROR("Map ID Error, ID : %u, Type : %d.", sent, type);
            return;
        }
        // Listeners to enter_map receive type 3 for these entries, never the 2 that was sent,
        // along with the resolved map id.
        type = 3;
    } else if (mapId == 0) {
        return;
    }
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutInt32("bundle_key_map_id", static_cast<int32_t>(mapId));
    bundle->PutInt32("bundle_key_map_type", type);
    bundle->PutInt32("bundle_key_map_enter_x", enterX);
    bundle->PutInt32("bundle_key_map_enter_y", enterY);
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("enter_map", bundle);
}

void MapMessageProcesser::OnMapCharacters(CBufferResolve& body)
{
    CharacterManager* characters = CharacterManager::GetInstance();
    if (!characters) {
        return;
    }
    // The first 4 bytes of this body are not used; the NPC count follows them.
    body.Skip(4);
    // Opened before any record is read, so the players below are collected as pending, and
    // OnPlayerEnter does the same with later arrivals while IsPendingOpen holds.
    characters->OpenPending();
    // The count is passed through CapCount with the record size, so the loop does not run on the
    // raw number from the message.
    const uint32_t npcs = body.CapCount(body.ReadU32(), kNpcRecordSize);
    for (uint32_t i = 0; i < npcs; ++i) {
        uint8_t record[kNpcRecordSize];
        // Taking the whole record at once advances the body by its full size, however few of its
        // fields are used below.
        body.ReadBytes(record, kNpcRecordSize);
        MapNpcRecord npc;
        npc.map_npc_id = U32In(record, 0);
        npc.npc_id = U32In(record, 4);
        npc.map_id = U32In(record, 8);
        npc.map_x = U32In(record, 12);
        npc.map_y = U32In(record, 16);
        characters->CreateNpc(npc);
    }
    const uint32_t players = body.CapCount(body.ReadU32(), kPlayerRecordSize);
    LeadingActor* actor = characters->GetLeadingActor();
    for (uint32_t i = 0; i < players; ++i) {
        uint8_t record[kPlayerRecordSize];
        body.ReadBytes(record, kPlayerRecordSize);
        const uint64_t id = U64In(record, 0);
        // The leading actor already exists, so its own record only updates the view id, stored at
        // byte 60, and no second player is made for it. Without a leading actor every record
        // becomes a pending player.
        if (actor && id == actor->GetRecordDbId()) {
            actor->SetViewId(U32In(record, 60));
        } else {
            // Players of the map being entered go live once it has loaded.
            characters->CreatePendingPlayer(record);
        }
    }
}

void MapMessageProcesser::OnPlayerEnter(CBufferResolve& body)
{
    uint8_t record[kPlayerRecordSize];
    body.ReadBytes(record, kPlayerRecordSize);
    CharacterManager* characters = CharacterManager::GetInstance();
    if (characters->IsPendingOpen()) {
        // Into the map this client is still loading: placed with the map's other characters. Made
        // live now, it would stand on the map being left and go with it.
        characters->CreatePendingPlayer(record);
        return;
    }
    characters->CreatePlayer(record);
    // A repeated entry of a live id keeps the registered player: that one is placed.
    Player* player = characters->GetPlayer(U64In(record, 0));
    // With no map scene the player stays registered but is not placed on a layer.
    MapInteractiveLayer* layer = InteractiveLayer();
    if (!player || !layer) {
        return;
    }
    // The cell's x and y are stored at bytes 48 and 52 of the record.
    player->SetCell(MapCell(static_cast<int32_t>(U32In(record, 48)), static_cast<int32_t>(U32In(record, 52))));
    if (CharacterView* view = player->GetView()) {
        // A view already on this layer is left alone. Otherwise it leaves its old parent first,
        // without cleanup because it is attached again straight away.
        if (view->getParent() != layer) {
            view->removeFromParentAndCleanup(false);
            layer->addChild(view);
        }
    }
}

void MapMessageProcesser::OnPlayerLeave(CBufferResolve& body)
{
    // The 8 bytes before the player's id are not used.
    body.Skip(8);
    CharacterManager::GetInstance()->RemovePlayer(body.ReadU64());
}

void MapMessageProcesser::OnPlayerMove(CBufferResolve& body)
{
    const uint64_t id = body.ReadU64();
    body.Skip(4);
    // Read apart: the order of a call's arguments is unspecified.
    const uint32_t x = body.ReadU32();
    const uint32_t y = body.ReadU32();
    MapCell cell(static_cast<int32_t>(x), static_cast<int32_t>(y));
    CharacterManager* characters = CharacterManager::GetInstance();
    LeadingActor* actor = characters->GetLeadingActor();
    // Moves reported for the leading actor are dropped, so the server's message does not start a
    // second walk for the character this client controls.
    if (actor && id == actor->GetRecordDbId()) {
        return;
    }
    Player* player = characters->GetPlayer(id);
    if (!player) {
        // One waiting for this client's map load is placed on the cell it last reported.
        if (Player* waiting = characters->GetPendingPlayer(id)) {
            waiting->SetCell(cell);
        }
        return;
    }
    GameMapManager* map = GameMapManager::GetInstance();
    // The nearest cell the walk mask leaves free, searched by the map scene (none: the cell as sent).
    if (map->HasMapScene()) {
        map->GetMapScene()->FindFreeCell(cell, false);
    }
    // Compared after the search, so the result is what counts: if (5, 5) is sent but the search
    // gives (5, 6), a player already on (5, 6) does not start walking.
    if (cell == player->GetCell()) {
        return;
    }
    // The walk goes to the centre of the cell, since CellToPoint adds half a cell on each axis.
    player->MoveTo(map->CellToPoint(cell), nullptr);
}

void MapMessageProcesser::OnViewIdChanged(CBufferResolve& body)
{
    const uint64_t id = body.ReadU64();
    const uint32_t viewId = body.ReadU32();
    CharacterManager* characters = CharacterManager::GetInstance();
    LeadingActor* actor = characters->GetLeadingActor();
    // Until the leading actor has a view, the change is dropped for everybody, other players
    // included.
    if (!actor || !actor->GetView()) {
        return;
    }
    // The leading actor is matched by its record id first; other ids are looked up among live
    // players and then pending ones.
    Player* character = id == actor->GetRecordDbId() ? actor : LiveOrPendingPlayer(characters, id);
    if (character) {
        character->SetViewId(viewId);
    }
}

void MapMessageProcesser::OnVipLevelChanged(CBufferResolve& body)
{
    const uint64_t id = body.ReadU64();
    const uint32_t level = body.ReadU32();
    // An id of 0 names no player, so the lookup is skipped.
    if (id == 0) {
        return;
    }
    if (Player* player = LiveOrPendingPlayer(CharacterManager::GetInstance(), id)) {
        player->SetVipLevel(level);
    }
}

// Hands the message to ProcessReply with OnMapMessage as the handler for its body.
void MsgMap::Process()
{
    ProcessReply(*this, &MapMessageProcesser::OnMapMessage);
}
