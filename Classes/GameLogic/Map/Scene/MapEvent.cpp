/*
 * Finishes a map load once the scene exists, and turns touches into walking orders. OnMapLoaded
 * places portals and characters, then LoadResources swaps the files of the old map or wave for the
 * new ones. Armature and effect completions meet in ReportProgress, which posts
 * on_map_load_success when the last name is in; FinishLoad posts it when there is nothing to wait
 * for. m_loading guards this path, and completions that come while it is false are ignored. For
 * touches, the pressed layer and point are kept so that Update can renew the order until Release
 * gives the final one.
 */
#include "MapEvent.h"

#include <algorithm>
#include <set>

#include "ArmatureHelper.h"
#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BaseMapScene.h"
#include "BattleLayer.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "EMTextureCache.h"
#include "EffectManager.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "MapConfig.h"
#include "MapInteractiveLayer.h"
#include "MapScene.h"
#include "PortalEffect.h"
#include "RankEntranceSprite.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;

namespace {

constexpr int kBattleMapType = 3;
constexpr int kTownMapType = 0;
// Progress values reported in rising order during OnMapLoaded. The portal step is left out when no
// portals can be placed, so listeners cannot count on seeing it.
constexpr int kStepStarted = 35;
constexpr int kStepPortals = 45;
constexpr int kStepCharacters = 50;
constexpr int kStepDone = 100;
const ember::EMCoord kRankEntranceDefault(1303.0f, 336.0f);

ember::EMCoord RankEntrancePosition(int mapId)
{
    switch (mapId) {
    case 10001: return ember::EMCoord(518.0f, 352.0f);
    case 10002: return ember::EMCoord(1183.0f, 368.0f);
    case 10003: return ember::EMCoord(1109.0f, 314.0f);
    case 10004: return ember::EMCoord(1359.0f, 376.0f);
    default: return kRankEntranceDefault;
    }
}

// Null when the slot is empty or holds another type of layer; callers then place nothing.
MapInteractiveLayer* CharacterLayer(BaseMapScene* scene)
{
    return dynamic_cast<MapInteractiveLayer*>(scene->GetLayer(3));
}

// Asks for slot 4 only on a battle map, so null also serves as the answer that no battle is here.
BattleLayer* BattleOf(BaseMapScene* scene)
{
    return scene->GetMapType() == kBattleMapType ? dynamic_cast<BattleLayer*>(scene->GetLayer(4)) : nullptr;
}

// Keeps the first of each name, in list order.
void RemoveRepeats(MapEvent::NameList& names)
{
    std::set<std::string> seen;
    MapEvent::NameList kept;
    kept.reserve(names.size());
    for (std::string& name : names) {
        // The set keeps its own copy of the name, so the original can then be moved into the
        // result. The list a, b, a becomes a, b.
        if (seen.insert(name).second) {
            kept.push_back(std::move(name));
        }
    }
    names.swap(kept);
}

bool Contains(const MapEvent::NameList& names, const char* name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// This object is the target of requests that may still be running, so both managers must forget it
// before it goes. HasInstance keeps the destructor from using a manager that does not exist.
MapEvent::~MapEvent()
{
    if (CharacterManager::HasInstance()) {
        CharacterManager::GetInstance()->ForgetTarget(this);
    }
    if (EffectManager::HasInstance()) {
        EffectManager::GetInstance()->ForgetTarget(this);
    }
}

// Posts the step and also stores it in the map manager, whose remaining load LoadResources later
// takes as its budget. Without a notification centre neither happens.
void MapEvent::SetLoadingStep(int step)
{
    if (!BWNotificationCenter::HasInstance()) {
        return;
    }
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutInt32("loading_step", step);
    BWNotificationCenter::GetInstance()->PostNotification("on_loading_percentage_changed", bundle);
    GameMapManager::GetInstance()->SetLoadingStep(step);
}

void MapEvent::OnMapLoaded(BaseMapScene* scene)
{
    // Counts calls with a null scene as well.
    ++m_loaded;
    if (!scene) {
        return;
    }
    // A load still running for the previous map reports nothing more.
    m_loading = false;
    SetLoadingStep(kStepStarted);
    PlacePortals(scene);
    BattleLayer* battle = BattleOf(scene);
    // A nonzero wave means the same battle goes on, so characters and files are treated as a
    // change within it and not as a new map.
    const bool waveChange = battle && battle->GetWave() != 0;
    PlaceCharacters(scene, waveChange);
    // Runs after the old portals and characters are taken down, so textures that only they used
    // can go, and before new files are requested.
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
    LeadingActor* actor = CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
    if (scene->GetMapType() != kBattleMapType) {
        if (actor) {
            actor->SetMapId(static_cast<uint32_t>(scene->GetMapId()));
            // Comes after PlaceCharacters, which calls RestoreCell on the actor; the enter cell
            // must be the last one applied.
            actor->SetCell(scene->GetEnterCell());
            if (CharacterView* view = actor->GetView()) {
                view->SetFacing(0u);
            }
        }
    } else {
        // A battle has no leading actor to follow, so the view starts at the middle of the width:
        // a map 1920 wide is focused on (960, 0).
        scene->FocusOn(ember::EMCoord(static_cast<float>(scene->GetMapWidth()) * 0.5f, 0.0f));
    }
    LoadResources(scene, waveChange);
}

void MapEvent::PlacePortals(BaseMapScene* scene)
{
    GameMapManager* maps = GameMapManager::GetInstance();
    // The old portals go before the new ones are looked up, so a map without portals does not keep
    // those of the last.
    maps->RemoveAllPortals();
    maps->ReleaseResources();
    MapConfig* config = GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<MapConfig>() : nullptr;
    const MapConfig::PortalMap* portals =
        config && scene->GetMapId() > 0 ? config->GetMapPortals(static_cast<unsigned int>(scene->GetMapId())) : nullptr;
    MapInteractiveLayer* layer = CharacterLayer(scene);
    if (!portals || portals->empty() || !layer) {
        return;
    }
    for (const auto& entry : *portals) {
        PortalEffect* effect = maps->CreatePortalEffect(entry.first);
        if (!effect) {
            continue;
        }
        effect->PlaceOnCell();
        // A node can have only one parent, so an effect that is already attached is detached
        // before it joins this layer.
        if (effect->getParent()) {
            effect->removeFromParentAndCleanup(false);
        }
        layer->addChild(effect, effect->getZOrder());
    }
    SetLoadingStep(kStepPortals);
}

void MapEvent::PlaceCharacters(BaseMapScene* scene, bool waveChange)
{
    CharacterManager* characters = CharacterManager::GetInstance();
    // Clearing must come before CommitPending, or it would also run over the characters of these
    // kinds that the commit brings in.
    for (int kind = CharacterKindPlayer; kind <= CharacterKindBattleHero; ++kind) {
        characters->ClearKind(kind);
    }
    LeadingActor* actor = characters->GetLeadingActor();
    // Detached on each path. The loop below puts the view back on maps other than battle grounds;
    // in a battle it stays off.
    if (actor && actor->GetView()) {
        actor->GetView()->removeFromParentAndCleanup(false);
    }
    // Between waves the pending characters are not committed, the armatures are kept and the
    // layer's signs and views are left alone; only the step is reported.
    if (waveChange) {
        SetLoadingStep(kStepCharacters);
        return;
    }
    characters->CommitPending();
    characters->ReleaseArmaturesExceptLeadingActor();
    MapInteractiveLayer* layer = CharacterLayer(scene);
    if (!layer) {
        return;
    }
    // Looked up by tag, so a layer that already has the sign gets it moved and not doubled.
    ember::EMNode* rank = layer->getChildByTag(kRankEntranceTag);
    // A battle ground shows no leaderboards sign: its touch would open the leaderboards over the
    // running fight, whose clock runs on under them. The next map of another kind makes it again.
    if (scene->GetMapType() == kBattleMapType) {
        if (rank) {
            rank->removeFromParentAndCleanup(true);
        }
        rank = nullptr;
    } else if (!rank) {
        rank = RankEntranceSprite::create();
        if (rank) {
            rank->setPosition(kRankEntranceDefault);
            layer->addChild(rank, 0, kRankEntranceTag);
        }
    }
    if (rank) {
        rank->setPosition(RankEntrancePosition(scene->GetMapId()));
    }
    for (int kind = CharacterKindLeadingActor; kind <= CharacterKindNpc; ++kind) {
        if (kind == CharacterKindLeadingActor && scene->GetMapType() == kBattleMapType) {
            continue;
        }
        CharacterManager::CharacterMap* map = characters->GetCharacterMap(kind);
        if (!map) {
            continue;
        }
        for (auto& entry : *map) {
            Character* character = entry.second;
            CharacterView* view = character ? character->GetView() : nullptr;
            if (!view) {
                continue;
            }
            character->RestoreCell();
            // A view already on this layer keeps its place among the children; one on another
            // layer, or on none, is moved here.
            if (view->getParent() != layer) {
                view->removeFromParentAndCleanup(false);
                layer->addChild(view, view->getZOrder());
            }
        }
    }
    SetLoadingStep(kStepCharacters);
}

// With all set, unloads the files named by the last load along with the managers' remaining ones,
// then empties the lists. Without it, only the names are forgotten and the files stay loaded.
// Either way the lists of loaded names are emptied too, so the next progress count starts from
// zero.
void MapEvent::ReleaseLists(bool all)
{
    if (all) {
        CharacterManager* characters = CharacterManager::GetInstance();
        EffectManager* effects = EffectManager::GetInstance();
        for (const NameList* list : { &m_loadCharacters, &m_releaseCharacters }) {
            for (const std::string& name : *list) {
                characters->ReleaseArmature(name);
            }
        }
        for (const NameList* list : { &m_loadEffects, &m_releaseEffects }) {
            for (const std::string& name : *list) {
                effects->ReleaseEffect(name.c_str());
            }
        }
        for (const NameList* list : { &m_loadSounds, &m_releaseSounds }) {
            for (const std::string& name : *list) {
                UnloadEffect(name.c_str());
            }
        }
        effects->ReleaseAll();
        characters->ReleaseArmaturesExceptLeadingActor();
    }
    for (NameList* list : { &m_releaseCharacters, &m_releaseEffects, &m_releaseSounds, &m_loadCharacters,
                            &m_loadEffects, &m_loadSounds, &m_loadedCharacters, &m_loadedEffects }) {
        list->clear();
    }
}

void MapEvent::LoadResources(BaseMapScene* scene, bool waveChange)
{
    m_loadBudget = GameMapManager::GetInstance()->GetRemainingLoad();
    // With no share of the progress left, the load ends at once and the lists are not touched.
    if (m_loadBudget <= 0) {
        FinishLoad();
        return;
    }
    // A wave change keeps the previous wave's files until the battle names them for release.
    ReleaseLists(!waveChange);
    if (BattleLayer* battle = BattleOf(scene)) {
        if (battle->GetWave() != 0) {
            battle->CollectWaveChangeResources(m_loadCharacters, m_loadEffects, m_loadSounds, m_releaseCharacters,
                                               m_releaseEffects, m_releaseSounds);
        } else {
            battle->CollectWaveResources(m_loadCharacters, m_loadEffects, m_loadSounds);
        }
    } else if (scene->GetMapType() == kTownMapType) {
        if (CharacterManager::CharacterMap* npcs = CharacterManager::GetInstance()->GetCharacterMap(CharacterKindNpc)) {
            for (auto& entry : *npcs) {
                CharacterView* view = entry.second ? entry.second->GetView() : nullptr;
                if (!view) {
                    continue;
                }
                // Asks for three motions per character, in the direction it faces now. Characters
                // with the same view id and direction give the same names, which is one source of
                // the repeats removed below.
                for (const char* motion : { "stand", "relax1", "relax2" }) {
                    char name[ArmatureHelper::kNameSize];
                    if (ArmatureHelper::FormatName(name, entry.second->GetViewId(), view->GetFacing().direction,
                                                   motion)) {
                        m_loadCharacters.push_back(std::string(name) + ".ExportJson");
                    }
                }
            }
        }
    }
    // Completions count a name once, while the expected total is the length of the lists. Names a,
    // a, b would stop at 2 of 3, and the success notification would not be posted.
    for (NameList* list : { &m_releaseCharacters, &m_releaseEffects, &m_releaseSounds, &m_loadCharacters,
                            &m_loadEffects, &m_loadSounds }) {
        RemoveRepeats(*list);
    }
    CharacterManager* characters = CharacterManager::GetInstance();
    EffectManager* effects = EffectManager::GetInstance();
    // Releases run before the requests, so a name in both lists is loaded again and does not end
    // up released.
    for (const std::string& name : m_releaseCharacters) {
        characters->ReleaseArmature(name);
    }
    for (const std::string& name : m_releaseEffects) {
        effects->ReleaseEffect(name.c_str());
    }
    for (const std::string& name : m_releaseSounds) {
        UnloadEffect(name.c_str());
    }
    // Progress is measured on armatures and effects alone. Sounds report no completion here, so
    // they cannot keep a load waiting.
    if (m_loadCharacters.empty() && m_loadEffects.empty()) {
        FinishLoad();
        return;
    }
    for (const std::string& name : m_loadSounds) {
        PreloadEffect(name.c_str());
    }
    // Set before the first request, because a completion may arrive inside the call and would be
    // ignored while this is false.
    m_loading = true;
    // Copies: a completion inside a request reports progress over the lists as they stand.
    const NameList characterNames = m_loadCharacters;
    const NameList effectNames = m_loadEffects;
    for (const std::string& name : characterNames) {
        // A completion inside an earlier request can end the load, and then no more names are
        // asked for.
        if (!m_loading) {
            return;
        }
        if (!characters->LoadArmatureAsync(name.c_str(), this, armature_async_selector(MapEvent::OnCharacterLoaded))) {
            // No file and no placeholder: nothing would ever complete, so the map load would stall.
            BW_LOG_ERROR("Map armature %s cannot be loaded.", name.c_str());
            OnCharacterLoaded(nullptr, name.c_str(), ember::extension::ArmatureSheetList(), 1.0f);
        }
    }
    for (const std::string& name : effectNames) {
        if (!m_loading) {
            return;
        }
        effects->LoadEffect(name.c_str(), this, armature_async_selector(MapEvent::OnEffectLoaded));
    }
}

// The key must come back exactly as it was requested, as it is compared with the names in the
// list. An accepted key moves the progress once; a late, unknown or repeated one changes nothing.
void MapEvent::OnCharacterLoaded(const char*, const char* key, const ember::extension::ArmatureSheetList&, float)
{
    // Only names of the running load, each once.
    if (!m_loading || !key || !Contains(m_loadCharacters, key) || Contains(m_loadedCharacters, key)) {
        return;
    }
    m_loadedCharacters.push_back(key);
    ReportProgress();
}

// Same checks as for characters, but against the effect lists, so a name present in both kinds is
// counted once for each.
void MapEvent::OnEffectLoaded(const char*, const char* key, const ember::extension::ArmatureSheetList&, float)
{
    if (!m_loading || !key || !Contains(m_loadEffects, key) || Contains(m_loadedEffects, key)) {
        return;
    }
    m_loadedEffects.push_back(key);
    ReportProgress();
}

void MapEvent::ReportProgress()
{
    const float loaded = static_cast<float>(m_loadedCharacters.size() + m_loadedEffects.size());
    const float expected = static_cast<float>(m_loadCharacters.size() + m_loadEffects.size());
    if (expected <= 0.0f) {
        return;
    }
    // Spreads the budget over the names. With a budget of 50 and 3 of 4 loaded it gives 50 + 37 =
    // 87, the fraction being cut; with 4 of 4 it gives 100.
    const int step = (100 - m_loadBudget) + static_cast<int>(static_cast<float>(m_loadBudget) * loaded / expected);
    if (BWNotificationCenter::HasInstance()) {
        // Posted only: the stored step keeps the remaining load the budget was taken from.
        BWBundle* bundle = BWBundle::CreateRetained();
        bundle->PutInt32("loading_step", step);
        BWNotificationCenter::GetInstance()->PostNotification("on_loading_percentage_changed", bundle);
    }
    if (loaded >= expected) {
        // Cleared before the post, so a listener that starts another load from it does not have
        // its flag overwritten.
        m_loading = false;
        if (BWNotificationCenter::HasInstance()) {
            BWNotificationCenter::GetInstance()->PostNotification("on_map_load_success");
        }
    }
}

// Ends a load that waits for no completion. Unlike ReportProgress it also stores the step, so the
// map manager holds 100 as well.
void MapEvent::FinishLoad()
{
    m_loading = false;
    SetLoadingStep(kStepDone);
    if (BWNotificationCenter::HasInstance()) {
        BWNotificationCenter::GetInstance()->PostNotification("on_map_load_success");
    }
}

void MapEvent::OnMapLoadFailed(int, const char*)
{
    ++m_failed;
}

void MapEvent::OnTouchBegan(const ember::EMCoord& point, ember::EMNode* layer)
{
    if (!layer) {
        return;
    }
    // While the finger is down, the orders given by Update show no click effect; Release turns the
    // marker on.
    m_clickMarker = false;
    m_pressedLayer = layer;
    m_pressedPoint = point;
    if (BWNotificationCenter::HasInstance()) {
        BWNotificationCenter::GetInstance()->PostNotification("on_map_clicked");
    }
}

void MapEvent::OnTouchMoved(const ember::EMCoord& point, ember::EMNode* layer)
{
    if (!layer) {
        return;
    }
    // Only records the point; the walking order follows from the next Update.
    m_pressedLayer = layer;
    m_pressedPoint = point;
}

void MapEvent::OnTouchEnded(const ember::EMCoord& point, ember::EMNode* layer)
{
    Release(point, layer);
}

void MapEvent::OnTouchCancelled(const ember::EMCoord& point, ember::EMNode* layer)
{
    Release(point, layer);
}

// A cancelled touch is treated like an ended one: the actor still gets a final order to the last
// point. The pressed state is cleared first, so Update stops repeating the order.
void MapEvent::Release(const ember::EMCoord& point, ember::EMNode* layer)
{
    if (!layer) {
        return;
    }
    m_clickMarker = true;
    m_pressedLayer = nullptr;
    m_pressedPoint = ember::EMCoord();
    MoveLeadingActorTo(layer->convertToNodeSpace(point));
}

void MapEvent::Update(float)
{
    // The point (0, 0) stands for no press, as that is what Release leaves behind.
    if (!m_pressedLayer || (m_pressedPoint.x == 0.0f && m_pressedPoint.y == 0.0f)) {
        return;
    }
    // The layer may have scrolled under the finger since it last moved.
    MoveLeadingActorTo(m_pressedLayer->convertToNodeSpace(m_pressedPoint));
}

// Snaps the point to a cell, lets FindFreeCell adjust that cell, and walks to the point of the
// result, so nearby touches within one cell give the same target.
void MapEvent::MoveLeadingActorTo(const ember::EMCoord& mapPoint)
{
    if (!GameMapManager::HasInstance() || !CharacterManager::HasInstance()) {
        return;
    }
    GameMapManager* maps = GameMapManager::GetInstance();
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!maps->HasMapScene() || !actor) {
        return;
    }
    MapScene* scene = maps->GetMapScene();
    MapCell cell = maps->PointToCell(mapPoint);
    maps->FindFreeCell(cell, 0);
    // Compared after the free cell is found. Update calls this repeatedly while the finger is
    // held, and an actor already in the cell gets no new order and no change of click effect.
    if (cell == actor->GetCell()) {
        return;
    }
    const ember::EMCoord target = maps->CellToPoint(cell);
    // The effect marks the final target of a released touch; during a hold it is hidden, as the
    // target keeps moving with the finger.
    if (m_clickMarker) {
        scene->ShowClickEffect(target);
    } else {
        scene->HideClickEffect();
    }
    actor->MoveTo(target, nullptr);
}
