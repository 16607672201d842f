/*
 * Keeps the live and pending characters in one map per kind, each entry holding one reference, and
 * runs their updates. New characters enter the live maps directly or wait in the pending maps
 * until CommitPending moves them over. Every change to a live map raises m_mapChanges, by which
 * Update notices that its copied order is stale, and removals go through ReleaseRemoved so that no
 * character dies under the walk. The armature half keeps a record per requested export:
 * LoadArmatureAsync makes it, OnArmatureLoaded fills in its sheets and retains their images, and
 * the release methods undo both.
 */
#include "CharacterManager.h"

#include <iterator>
#include <vector>

#include "ArmatureHelper.h"
#include "BattleHero.h"
#include "Character.h"
#include "CharacterView.h"
#include "EMDirector.h"
#include "EMResourceManager.h"
#include "EMSpriteFrameCache.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"
#include "Npc.h"
#include "Player.h"
#include "TargetedTouchArmature.h"

CharacterManager::CharacterManager()
{
    m_loaderCallback = new GlobalAsyncCallback();
    m_loaderCallback->SetDelegate(this);
}

CharacterManager::~CharacterManager()
{
    for (int kind = 0; kind < CharacterKindCount; ++kind) {
        for (auto& entry : m_characters[kind]) {
            entry.second->release();
        }
        m_characters[kind].clear();
        for (auto& entry : m_pending[kind]) {
            entry.second->release();
        }
        m_pending[kind].clear();
    }
    for (Character* character : m_walkReleases) {
        character->release();
    }
    m_walkReleases.clear();
    // Runs before the loop over m_retainedTextures: dropping a record erases its images from that
    // map, so the loop releases only what is left and nothing is released twice.
    ReleaseAllArmatures();
    for (auto& entry : m_retainedTextures) {
        entry.second->release();
    }
    m_retainedTextures.clear();
    // A queued load can keep the callback object alive after this destructor, so it must forget
    // the manager before the reference is dropped.
    m_loaderCallback->SetDelegate(nullptr);
    m_loaderCallback->release();
}

namespace {

// Both distances count places in the walk's order. Character 16 is prefetched at step 0, its view
// at step 8 and it is updated at step 16. The view distance must stay the smaller one, since
// reaching the view goes through the character.
const size_t kCharacterAhead = 16;
const size_t kViewAhead = 8;

} // namespace

void CharacterManager::Update(float dt)
{
    // The characters are not retained one by one for their updates: a crowd's every character
    // would have its count written, and its line written back to memory, each frame. A removal
    // during the walk keeps its reference until the walk is over instead.
    ++m_walkDepth;
    for (int kind = 0; kind < CharacterKindCount; ++kind) {
        CharacterMap& map = m_characters[kind];
        // The walk goes through a copy of the map's order in one block, rebuilt only when the maps
        // changed since: a crowd's tree nodes lie all over the heap, and each step through them is a
        // cache miss on a large map.
        std::vector<std::pair<uint64_t, Character*>>& order = m_updateOrder[kind];
        // The counter is shared by all kinds, so a change in one map also makes the copies of the
        // others stale. Copies and counter both start out empty and at 0, which agree.
        if (m_updateOrderChanges[kind] != m_mapChanges) {
            order.assign(map.begin(), map.end());
            m_updateOrderChanges[kind] = m_mapChanges;
        }
        const size_t count = order.size();
        for (size_t i = 0; i < count; ++i) {
            // A crowd's characters and views lie far apart: each is asked of memory steps ahead of
            // its update, the view once its character came in. A step at rest is a few nanoseconds
            // and a miss to memory a hundred or more: the character far enough ahead to be in when
            // its view is asked for, the view far enough to be in when its update comes. Every
            // character of the copy is still live here (a change ends this walk).
            if (i + kCharacterAhead < count) {
                order[i + kCharacterAhead].second->Prefetch();
            }
            if (i + kViewAhead < count) {
                order[i + kViewAhead].second->PrefetchView();
            }
            // The id is copied before the update because the search below needs it even when the
            // character takes itself out of the map.
            uint64_t id = order[i].first;
            Character* character = order[i].second;
            character->Update(dt);
            // Once a map changed, the rest of the copy may name characters that are gone, so it is
            // not touched again. With ids 3, 5 and 9 live, if the update of 5 adds 7, the search
            // goes on with 7 and then 9; an added 4 waits for the next frame.
            if (m_updateOrderChanges[kind] != m_mapChanges) {
                // The update changed a map: the walk goes on from the next id, found anew each time.
                for (auto it = map.upper_bound(id); it != map.end(); it = map.upper_bound(id)) {
                    id = it->first;
                    character = it->second;
                    character->Update(dt);
                }
                break;
            }
        }
    }
    // Only the outermost walk lets the removed characters go. The depth is already 0 here, so a
    // removal set off by one of these releases is released at once and does not touch the list
    // being read.
    if (--m_walkDepth == 0 && !m_walkReleases.empty()) {
        std::vector<Character*> removed;
        removed.swap(m_walkReleases);
        for (Character* character : removed) {
            character->release();
        }
    }
}

void CharacterManager::ReleaseRemoved(Character* character)
{
    if (m_walkDepth > 0) {
        // The reference the map held passes to this list, so the count stays as it was until the
        // walk ends.
        m_walkReleases.push_back(character);
        return;
    }
    character->release();
}

CharacterManager::CharacterMap* CharacterManager::GetCharacterMap(int kind)
{
    return IsKind(kind) ? &m_characters[kind] : nullptr;
}

Character* CharacterManager::GetCharacter(int kind, uint64_t id)
{
    // Id 0 finds nothing here, even when a leading actor made from the zero record is held under
    // it; GetLeadingActor searches the map itself for that reason.
    if (id == 0 || !IsKind(kind)) {
        return nullptr;
    }
    auto it = m_characters[kind].find(id);
    return it == m_characters[kind].end() ? nullptr : it->second;
}

Character* CharacterManager::FindCharacter(uint64_t id)
{
    // Kinds are tried in ascending order, so an id present under two kinds yields the lower one,
    // for instance the leading actor before a player.
    for (int kind = 0; kind < CharacterKindCount; ++kind) {
        if (Character* character = GetCharacter(kind, id)) {
            return character;
        }
    }
    return nullptr;
}

LeadingActor* CharacterManager::GetLeadingActor()
{
    // The flag decides, not the id, because 0 can be the id of a registered actor.
    if (!m_hasLeadingActor) {
        return nullptr;
    }
    auto it = m_characters[CharacterKindLeadingActor].find(m_leadingActorId);
    if (it == m_characters[CharacterKindLeadingActor].end()) {
        return nullptr;
    }
    return dynamic_cast<LeadingActor*>(it->second);
}

Player* CharacterManager::GetPlayer(uint64_t id)
{
    return dynamic_cast<Player*>(GetCharacter(CharacterKindPlayer, id));
}

LeadingActor* CharacterManager::CreateLeadingActor(const void* record)
{
    if (LeadingActor* existing = GetLeadingActor()) {
        return existing;
    }
    if (!record) {
        return nullptr;
    }
    LeadingActor* actor = new LeadingActor(record);
    // The pool takes over the reference from new, and the map adds its own in AddCharacter. A
    // character that was not registered therefore lives only until the pool drains, unless the
    // caller retains it.
    actor->autorelease();
    AddCharacter(CharacterKindLeadingActor, actor);
    // AddCharacter refuses an id that is already taken without saying so. The id and the flag are
    // set only when the map holds this very object, otherwise GetLeadingActor would answer with a
    // different one.
    if (GetCharacterMap(CharacterKindLeadingActor)->count(actor->GetDbId()) &&
        m_characters[CharacterKindLeadingActor][actor->GetDbId()] == actor) {
        m_leadingActorId = actor->GetDbId();
        m_hasLeadingActor = true;
    }
    return actor;
}

LeadingActor* CharacterManager::CreateLeadingActor()
{
    if (LeadingActor* existing = GetLeadingActor()) {
        return existing;
    }
    const uint8_t zero[LeadingActor::kRecordSize] = {};
    return CreateLeadingActor(zero);
}

void CharacterManager::RemoveLeadingActor()
{
    if (LeadingActor* actor = GetLeadingActor()) {
        // Removal goes by pointer because the overload by id turns away id 0, under which the
        // actor from the zero record is held.
        RemoveCharacter(CharacterKindLeadingActor, static_cast<Character*>(actor));
    }
    m_hasLeadingActor = false;
    m_leadingActorId = 0;
}

Player* CharacterManager::CreatePlayer(const void* record)
{
    if (!record) {
        return nullptr;
    }
    Player* player = new Player(record);
    player->autorelease();
    AddCharacter(CharacterKindPlayer, player);
    return player;
}

Player* CharacterManager::CreatePendingPlayer(const void* record)
{
    if (!record) {
        return nullptr;
    }
    Player* player = new Player(record);
    player->autorelease();
    AddPendingCharacter(CharacterKindPlayer, player);
    return player;
}

Npc* CharacterManager::CreateNpc(const MapNpcRecord& record)
{
    Npc* npc = new Npc(record);
    npc->autorelease();
    // The NPC joins the pending set, so GetCharacter does not find it until CommitPending has run.
    AddPendingCharacter(CharacterKindNpc, npc);
    return npc;
}

BattleHero* CharacterManager::CreateBattleHero(const BattleHeroInfo& record)
{
    if (m_characters[CharacterKindBattleHero].count(record.GetFighterId())) {
        return nullptr;
    }
    BattleHero* hero = new BattleHero(record);
    hero->autorelease();
    AddCharacter(CharacterKindBattleHero, hero);
    return hero;
}

void CharacterManager::AddCharacter(int kind, Character* character)
{
    if (!character || !IsKind(kind)) {
        return;
    }
    CharacterMap& map = m_characters[kind];
    const uint64_t id = character->GetDbId();
    // The first object under an id stays and a later one is turned away, the reverse of the
    // pending set. Nothing is counted in that case, so a running walk keeps its copy.
    if (map.count(id)) {
        return;
    }
    character->retain();
    map[id] = character;
    ++m_mapChanges;
}

void CharacterManager::AddPendingCharacter(int kind, Character* character)
{
    if (!character || !IsKind(kind)) {
        return;
    }
    CharacterMap& map = m_pending[kind];
    const uint64_t id = character->GetDbId();
    auto it = map.find(id);
    if (it != map.end() && it->second == character) {
        return;
    }
    character->retain();
    if (it != map.end()) {
        // A newer object for a pending id replaces the one held, which is released.
        Character* old = it->second;
        it->second = character;
        old->release();
        return;
    }
    // m_mapChanges is left alone, since the walk reads only the live maps.
    map[id] = character;
}

void CharacterManager::RemoveCharacter(int kind, uint64_t id)
{
    if (id == 0 || !IsKind(kind)) {
        return;
    }
    CharacterMap& map = m_characters[kind];
    auto it = map.find(id);
    // An entry whose object now reports another id than its key is left in place.
    if (it == map.end() || it->second->GetDbId() != id) {
        return;
    }
    Character* character = it->second;
    map.erase(it);
    ++m_mapChanges;
    ReleaseRemoved(character);
}

void CharacterManager::RemoveCharacter(int kind, Character* character)
{
    if (!character || !IsKind(kind)) {
        return;
    }
    CharacterMap& map = m_characters[kind];
    auto it = map.find(character->GetDbId());
    // Compares the object and not just the id: a second object with the same id, such as a player
    // that AddCharacter turned away, must not push out the registered one.
    if (it == map.end() || it->second != character) {
        return;
    }
    map.erase(it);
    ++m_mapChanges;
    ReleaseRemoved(character);
}

void CharacterManager::ClearKind(int kind)
{
    if (!IsKind(kind)) {
        return;
    }
    CharacterMap characters;
    // The map is emptied before the first release, so code run by a character's destruction sees
    // the kind as already cleared and cannot disturb this loop.
    characters.swap(m_characters[kind]);
    ++m_mapChanges;
    for (auto& entry : characters) {
        ReleaseRemoved(entry.second);
    }
    if (kind == CharacterKindLeadingActor) {
        m_hasLeadingActor = false;
        m_leadingActorId = 0;
    }
}

void CharacterManager::RemovePlayer(uint64_t id)
{
    RemoveCharacter(CharacterKindPlayer, id);
    CharacterMap& pending = m_pending[CharacterKindPlayer];
    auto it = pending.find(id);
    if (it != pending.end()) {
        Character* character = it->second;
        pending.erase(it);
        // Needs no wait for the walk's end, because the walk does not go through the pending maps.
        character->release();
    }
}

Player* CharacterManager::GetPendingPlayer(uint64_t id)
{
    auto it = m_pending[CharacterKindPlayer].find(id);
    return it == m_pending[CharacterKindPlayer].end() ? nullptr : dynamic_cast<Player*>(it->second);
}

void CharacterManager::CommitPending()
{
    m_pendingOpen = false;
    for (int kind = 0; kind < CharacterKindCount; ++kind) {
        CharacterMap pending;
        // Swapped out first, so that a character added to the pending set while OnViewLoaded runs
        // does not change the map being read.
        pending.swap(m_pending[kind]);
        for (auto& entry : pending) {
            AddCharacter(kind, entry.second);
            // An armature that was ready while its character waited here (its data still loaded from
            // the map before) found no owner to tell: the character hears of it now.
            if (CharacterView* view = entry.second->GetView()) {
                entry.second->OnViewLoaded(view);
            }
            // Gives up the pending set's reference. AddCharacter took its own when it accepted the
            // character; for an id that was live already, this may be the last one, which is why
            // it comes after the view call.
            entry.second->release();
        }
    }
}

size_t CharacterManager::GetPendingCount(int kind) const
{
    return IsKind(kind) ? m_pending[kind].size() : 0;
}

namespace {

// Views draw: without a director on a GL view (a server frame processed before the game has its
// window, a tool) a character keeps its record and goes without one.
bool CanMakeViews()
{
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    return director && director->getOpenGLView();
}

} // namespace

CharacterView* CharacterManager::CreateView()
{
    return CanMakeViews() ? CharacterView::create() : nullptr;
}

CharacterView* CharacterManager::CreateView(uint32_t viewId)
{
    return CanMakeViews() ? CharacterView::create(viewId) : nullptr;
}

CharacterView* CharacterManager::CreateView(uint32_t viewId, const DirectionInfo& facing, const char* motion)
{
    return CanMakeViews() ? CharacterView::create(viewId, facing, motion) : nullptr;
}

bool CharacterManager::LoadArmatureAsync(const char* fileName, ember::EMObject* target,
                                         ember::extension::ArmatureAsyncLoadCallback callback)
{
    if (!fileName || !fileName[0]) {
        return false;
    }
    // The record must exist before the load starts, since a completion without one is ignored. A
    // second request for the same file replaces target and callback, so only the latest requester
    // is called, while sheets already stored are kept.
    ArmatureLoadRecord& record = m_armatureRequests[fileName];
    record.target = target;
    record.callback = callback;
    ++m_loadRequestCount;
    return ArmatureHelper::LoadArmatureFileAsync(fileName, m_loaderCallback,
                                                 armature_async_selector(GlobalAsyncCallback::OnArmatureLoaded));
}

void CharacterManager::ForgetTarget(ember::EMObject* target)
{
    for (auto& entry : m_armatureRequests) {
        // A target can have several requests, so the loop does not stop at the first. The records
        // stay, and their completions still store sheets and retain images.
        if (entry.second.target == target) {
            entry.second.target = nullptr;
            entry.second.callback = nullptr;
        }
    }
}

bool CharacterManager::IsArmatureRequested(const char* fileName) const
{
    return fileName && m_armatureRequests.count(fileName) != 0;
}

bool CharacterManager::IsArmatureLoaded(const char* fileName) const
{
    if (!fileName) {
        return false;
    }
    auto it = m_armatureRequests.find(fileName);
    return it != m_armatureRequests.end() && !it->second.sheets.empty();
}

void CharacterManager::OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets,
                                        float progress)
{
    if (!key || !key[0]) {
        return;
    }
    auto it = m_armatureRequests.find(key);
    // The export may have been released while its load was queued; its completion then stores and
    // retains nothing.
    if (it == m_armatureRequests.end()) {
        return;
    }
    if (it->second.target && it->second.callback) {
        (it->second.target->*it->second.callback)(path, key, sheets, progress);
        // The callback may have released the export.
        it = m_armatureRequests.find(key);
        if (it == m_armatureRequests.end()) {
            return;
        }
    }
    // A shorter list than the stored one is ignored: with 3 sheets held, a completion with 2
    // changes nothing, while one with 3 or 4 replaces them.
    if (it->second.sheets.size() > sheets.size()) {
        return;
    }
    it->second.sheets = sheets;
    for (const auto& sheet : sheets) {
        RetainTexture(sheet.second);
    }
}

void CharacterManager::RetainTexture(const std::string& imageName)
{
    // An image is retained once per name, however often it is reported, to match the single
    // release in ReleaseTexture.
    if (imageName.empty() || m_retainedTextures.count(imageName)) {
        return;
    }
    ember::EMTexture2D* texture = ember::EMResourceManager::sharedResourceManager()->getTexture(imageName.c_str());
    // A texture that is not there yet leaves no entry, so a later completion can try again.
    if (texture) {
        texture->retain();
        m_retainedTextures[imageName] = texture;
    }
}

bool CharacterManager::HasTexture(const std::string& imageName) const
{
    return m_retainedTextures.count(imageName) != 0;
}

void CharacterManager::ReleaseTexture(const std::string& imageName)
{
    auto it = m_retainedTextures.find(imageName);
    if (it == m_retainedTextures.end()) {
        return;
    }
    it->second->release();
    m_retainedTextures.erase(it);
}

void CharacterManager::DropArmatureRecord(const std::string& fileName, const ArmatureLoadRecord& record)
{
    ember::extension::EMArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(fileName);
    for (const auto& sheet : record.sheets) {
        ember::EMSpriteFrameCache::sharedSpriteFrameCache()->removeFramesFromPlist(sheet.first.c_str());
        ReleaseTexture(sheet.second);
    }
}

void CharacterManager::ReleaseArmature(const std::string& fileName)
{
    auto it = m_armatureRequests.find(fileName);
    if (it == m_armatureRequests.end()) {
        return;
    }
    // Copied because the erase destroys the record whose sheets are still needed for the drop.
    const ArmatureLoadRecord record = it->second;
    m_armatureRequests.erase(it);
    DropArmatureRecord(fileName, record);
    // The purge comes after the references are given up, since a texture still retained here would
    // count as used.
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void CharacterManager::ReleaseAllArmatures()
{
    if (m_armatureRequests.empty()) {
        return;
    }
    std::map<std::string, ArmatureLoadRecord> records;
    // With the records moved out first, the exports no longer count as requested while they are
    // dropped. The texture cache is then purged once for all of them.
    records.swap(m_armatureRequests);
    for (const auto& entry : records) {
        DropArmatureRecord(entry.first, entry.second);
    }
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void CharacterManager::ReleaseArmaturesExceptLeadingActor()
{
    LeadingActor* actor = GetLeadingActor();
    CharacterView* view = actor ? actor->GetView() : nullptr;
    TargetedTouchArmature* armature = view ? view->GetArmature() : nullptr;
    if (!armature) {
        ReleaseAllArmatures();
        return;
    }
    if (m_armatureRequests.empty()) {
        return;
    }
    // Rebuilds the key the export was requested under: an armature named "hero" keeps the record
    // "hero.ExportJson".
    const std::string kept = armature->getName() + ".ExportJson";
    std::map<std::string, ArmatureLoadRecord> records;
    records.swap(m_armatureRequests);
    for (const auto& entry : records) {
        if (entry.first == kept) {
            // The kept record goes back with its sheets, and its images were never released, so
            // the export still counts as loaded.
            m_armatureRequests.insert(entry);
        } else {
            DropArmatureRecord(entry.first, entry.second);
        }
    }
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
    // The actor is told last, when the kept record is back in the map and the others are gone. The
    // early returns above do not tell it.
    actor->OnArmaturesReleased();
}
