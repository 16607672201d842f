// The registry of the characters of the world and of a battle, by kind and 64-bit id, with a pending
// set filled while the next map is entered; it creates character views, updates every live
// character once a frame, and owns the armature exports loaded for the views: one record per export
// requested, whose sprite-sheet images stay retained until the export is released. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BWSingletonClass.h"
#include "DirectionUtil.h"
#include "EMArmatureDataManager.h"
#include "GlobalAsyncCallback.h"
#include "LeadingActor.h"

namespace ember {
class EMTexture2D;
}

class BattleHero;
class Character;
class CharacterView;
struct BattleHeroInfo;
class Npc;
class Player;
struct MapNpcRecord;

enum CharacterKind
{
    CharacterKindLeadingActor = 0,
    CharacterKindPlayer = 1,
    CharacterKindNpc = 2,
    CharacterKindOther = 3,
    CharacterKindBattleHero = 4,
    CharacterKindCount = 5,
};

struct ArmatureLoadRecord
{
    ember::EMObject* target = nullptr; // not owned
    ember::extension::ArmatureAsyncLoadCallback callback = nullptr;
    ArmatureSheetList sheets;          // empty until the first completion
};

class CharacterManager : public ember::brightwork::BWSingletonClass<CharacterManager>, public AsyncCallbackDelegate
{
public:
    typedef std::map<uint64_t, Character*> CharacterMap;

    CharacterManager();
    ~CharacterManager() override;

    void Update(float dt);
    CharacterMap* GetCharacterMap(int kind);
    Character* GetCharacter(int kind, uint64_t id);
    Character* FindCharacter(uint64_t id);

    // The leading actor, or null before the character record arrived.
    LeadingActor* GetLeadingActor();
    Player* GetPlayer(uint64_t id);
    // The existing leading actor, else one made from the 192-byte record (null for no record).
    LeadingActor* CreateLeadingActor(const void* record);
    // The leading actor, made from an all-zero record when there is none yet.
    LeadingActor* CreateLeadingActor();
    void RemoveLeadingActor();
    // From a 96-byte player record; autoreleased, registered unless the id is live already.
    Player* CreatePlayer(const void* record);
    Player* CreatePendingPlayer(const void* record);
    Npc* CreateNpc(const MapNpcRecord& record);
    // A fighter from its battle record, registered under kind 4 (null when its id is live already).
    BattleHero* CreateBattleHero(const BattleHeroInfo& record);

    void AddCharacter(int kind, Character* character);
    void AddPendingCharacter(int kind, Character* character);
    void RemoveCharacter(int kind, uint64_t id);
    void RemoveCharacter(int kind, Character* character);
    // A player who leaves goes from the live set and from the pending one.
    void RemovePlayer(uint64_t id);
    void ClearKind(int kind);
    // The characters of a map being entered wait in the pending set until its load places them
    // (CommitPending). From the map's character list (OpenPending) until then, the players who
    // enter it wait there too: the live set still holds the map being left, which the load clears.
    void OpenPending() { m_pendingOpen = true; }
    bool IsPendingOpen() const { return m_pendingOpen; }
    Player* GetPendingPlayer(uint64_t id);
    void CommitPending();
    size_t GetPendingCount(int kind) const;

    CharacterView* CreateView();
    CharacterView* CreateView(uint32_t viewId);
    CharacterView* CreateView(uint32_t viewId, const DirectionInfo& facing, const char* motion);

    // False when the load cannot start (neither the file nor the placeholder is there): no
    // completion will come.
    bool LoadArmatureAsync(const char* fileName, ember::EMObject* target,
                           ember::extension::ArmatureAsyncLoadCallback callback);
    // Requests made for a target that is going away keep loading but call nobody.
    void ForgetTarget(ember::EMObject* target);
    bool IsArmatureRequested(const char* fileName) const;
    bool IsArmatureLoaded(const char* fileName) const;
    void OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets, float progress) override;
    void RetainTexture(const std::string& imageName);
    bool HasTexture(const std::string& imageName) const;
    void ReleaseTexture(const std::string& imageName);
    void ReleaseArmature(const std::string& fileName);
    void ReleaseAllArmatures();
    void ReleaseArmaturesExceptLeadingActor();
    size_t GetArmatureRecordCount() const { return m_armatureRequests.size(); }

    // Counts of what the views asked for, for the tests and the benchmark.
    size_t GetLoadRequestCount() const { return m_loadRequestCount; }

private:
    static bool IsKind(int kind) { return kind >= 0 && kind < CharacterKindCount; }
    // Releases one record's export and images; the caller purges the texture cache.
    void DropArmatureRecord(const std::string& fileName, const ArmatureLoadRecord& record);
    // The release of a character taken out of a live map: during the per-frame walk it waits for
    // the walk's end, so that a character removed by an update (its own or another's) outlives it.
    void ReleaseRemoved(Character* character);

    std::map<std::string, ArmatureLoadRecord> m_armatureRequests;
    CharacterMap m_pending[CharacterKindCount];
    bool m_pendingOpen = false;
    CharacterMap m_characters[CharacterKindCount];
    std::map<std::string, ember::EMTexture2D*> m_retainedTextures;
    // On the heap: the loader retains it while a load is queued, past this manager if need be.
    GlobalAsyncCallback* m_loaderCallback = nullptr;
    uint64_t m_leadingActorId = 0;
    // Counts every insertion into and removal from the character maps: the per-frame walk knows
    // from it whether its copy of a map's order is still the map's.
    uint64_t m_mapChanges = 0;
    std::vector<std::pair<uint64_t, Character*>> m_updateOrder[CharacterKindCount];
    uint64_t m_updateOrderChanges[CharacterKindCount] = {};
    // Nesting of the per-frame walk, and the releases waiting for its end.
    int m_walkDepth = 0;
    std::vector<Character*> m_walkReleases;
    // Set while the leading actor made here is registered, also under id 0 (the zero record).
    bool m_hasLeadingActor = false;
    size_t m_loadRequestCount = 0;
};
