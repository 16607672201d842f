// The player's heroes as the game server last reported them (one Hero per owned hero, their
// equipment pieces and skills), the lists derived from them and the hero tables, and the small
// pieces of client state several screens share: upgrade and level snapshots, pending windows, the
// skill point figures and the last loading tip. The card, attribute and hint helpers live in
// CharacterDataCards.cpp. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Hero.h"
#include "HeroRecords.h"
#include "IData.h"

namespace ember {
namespace brightwork {
// Declared only, since this header uses both classes just through pointers; a source file that
// calls their methods needs the full headers.
class BWBundle;
class BWUIWidget;
} // namespace brightwork
} // namespace ember

// Heroes are held by value in one vector, while the derived lists hold ids. That way the lists
// survive a sort that moves the heroes, but nothing refreshes them when the heroes change.
class CharacterData : public IData
{
public:
    // One hero's pieces by equipment position.
    typedef std::map<unsigned int, HeroEquipEntry> EquipMap;
    // One hero's skills by skill id.
    typedef std::map<unsigned int, HeroSkillEntry> SkillMap;
    typedef std::vector<Hero> HeroList;
    // Holds the server's ids of owned heroes, to be resolved with GetHero.
    typedef std::vector<uint64_t> HeroIdList;
    // Holds hero table ids, used for heroes the player does not own. They are not interchangeable
    // with the ids in HeroIdList.
    typedef std::vector<unsigned int> ConfigIdList;
    typedef std::vector<Hero::AttributePair> AttributeList;
    // Raw bytes; this class only stores and zeroes them, and the code that fills a block decides
    // what lies in it.
    typedef unsigned char StatsBlock[40];
    // In order: gender, level, strength, strength limit, hero level limit and two words set to 0,
    // as SavePlayerLevel writes them.
    typedef unsigned int LevelBlock[7];

    ~CharacterData() override;

    // Hero store.
    void UpdateHero(const HeroRecord& record, int sortFlag, int attributesFlag);
    // Null for id 0 or an unknown hero. The pointer goes into the hero vector, so use it at once
    // and do not keep it over UpdateHero, SortHeroes or _Clear.
    Hero* GetHero(uint64_t heroId);
    // Heroes added since the last sort stand at the end.
    HeroList& GetHeroes() { return m_heroes; }
    size_t GetHeroCount() const { return m_heroes.size(); }
    bool OwnsHero(unsigned int cfgId) const;
    void UpdateHeroEquip(const HeroEquipEntry& entry);
    const HeroEquipEntry* GetHeroEquip(uint64_t heroId, unsigned int position) const;
    const EquipMap* GetHeroEquips(uint64_t heroId) const;
    void UpdateHeroSkill(const HeroSkillEntry& entry);
    const HeroSkillEntry* GetHeroSkill(uint64_t heroId, unsigned int skillId) const;
    // Null if nothing was ever stored for the hero, but an empty map after ClearHeroSkills, so
    // callers must handle both.
    const SkillMap* GetHeroSkills(uint64_t heroId) const;
    void ClearHeroSkills(uint64_t heroId);
    // Also orders the derived lists, so call it after RefreshHeroLists.
    void SortHeroes();
    // The result depends on the heroes, the hero table and the backpack counts. UpdateHero does
    // not call it, so the caller must do so when any of these changes.
    void RefreshHeroLists();
    void RecalculateHeroes();

    // Derived lists; rows other than 1, 2, 3 give null or 0.
    const HeroIdList* GetHeroesOfType(int row) const;
    size_t GetHeroCountOfType(int row) const;
    // Unowned heroes that may be recruited but for whom the backpack holds too few stones; with
    // enough stones they are in the recruitable list.
    const ConfigIdList& GetLockedHeroes() const { return m_locked; }
    size_t GetLockedHeroCount() const { return m_locked.size(); }
    const ConfigIdList* GetLockedHeroesOfType(int row) const;
    size_t GetLockedHeroCountOfType(int row) const;
    const ConfigIdList& GetRecruitableHeroes() const { return m_recruitable; }
    size_t GetRecruitableHeroCount() const { return m_recruitable.size(); }
    const ConfigIdList* GetRecruitableHeroesOfType(int row) const;
    size_t GetRecruitableHeroCountOfType(int row) const;
    // Returns positions in GetHeroes(), not ids.
    std::vector<int> GetHeroIndexesByStar(unsigned int low, unsigned int high) const;

    // Upgrade and level snapshots.
    AttributeList& GetUpgradeOldAttrs() { return m_oldAttrs; }
    // A reference to the array, so sizeof on the result gives 40 and callers can write the block
    // in place.
    StatsBlock& GetUpgradeOldStats() { return m_oldStats; }
    AttributeList& GetUpgradeNewAttrs() { return m_newAttrs; }
    StatsBlock& GetUpgradeNewStats() { return m_newStats; }
    // Takes the figures as they are now, so it must run before the level change is applied to the
    // leading actor, and SavePlayerLevelAfter once it has been.
    void SavePlayerLevelBefore() { SavePlayerLevel(m_levelBefore); }
    void SavePlayerLevelAfter() { SavePlayerLevel(m_levelAfter); }
    const LevelBlock& GetPlayerLevelBefore() const { return m_levelBefore; }
    // A sweep lowers the snapshot's strength by its cost before the reply comes.
    LevelBlock& GetPlayerLevelBefore() { return m_levelBefore; }
    const LevelBlock& GetPlayerLevelAfter() const { return m_levelAfter; }

    // Pending state.
    void SetClassUpPending(bool flag) { m_classUpPending = flag; }
    bool IsClassUpPending() const { return m_classUpPending; }
    // True only if this call opened the window. The pending flag is not changed here.
    bool ShowPendingClassUp();
    void SetNpcTalkPending(bool flag) { m_npcTalkPending = flag; }
    bool IsNpcTalkPending() const { return m_npcTalkPending; }
    // Takes its own reference and drops the one on the bundle held before, so callers keep
    // responsibility for theirs.
    void SetPendingNpcTalk(ember::brightwork::BWBundle* bundle);
    // Hands out the pointer without adding a reference; it is null until a bundle is set. Retain
    // it if it must outlive the next SetPendingNpcTalk.
    ember::brightwork::BWBundle* GetPendingNpcTalk() const { return m_pendingNpcTalk; }
    void SetCopyReplayPending(bool flag) { m_copyReplayPending = flag; }
    bool IsCopyReplayPending() const { return m_copyReplayPending; }
    void SetCopyReplayType(unsigned int kind) { m_copyReplayType = kind; }
    unsigned int GetCopyReplayType() const { return m_copyReplayType; }
    // True if the window was asked to open, which also ends the pending state.
    bool OpenPendingCopyReplay(int skipFlag);
    void SetSkillPointPrice(unsigned int price) { m_skillPointPrice = price; }
    unsigned int GetSkillPointPrice() const { return m_skillPointPrice; }
    void SetSkillPointAmount(unsigned int amount) { m_skillPointAmount = amount; }
    unsigned int GetSkillPointAmount() const { return m_skillPointAmount; }
    int NextLoadingTipIndex();
    bool SetPlayerResource(int type, unsigned int value);

    // Map lookups.
    unsigned int GetCurrentMapId() const;
    // 0 means that the table is missing or has no match.
    unsigned int GetMapNpc(unsigned int mapId, unsigned int npcId) const;
    // Resolves the map afresh on each call, so the same npcId can give another result once the
    // player changes maps.
    unsigned int GetCurrentMapNpc(unsigned int npcId) const { return GetMapNpc(GetCurrentMapId(), npcId); }

    // Attribute sums the hero model asks for; index above 24, id 0 or a missing table give 0.
    float GetEquipAttributeBonus(uint64_t heroId, unsigned int attribute) const;
    float GetSkillAttributeBonus(uint64_t heroId, unsigned int attribute) const;

    // Card pictures and texts.
    static std::string GetHeroFrameFile(unsigned int grade);
    static std::string GetHeroBackgroundFile(unsigned int grade);
    static std::string GetHeroClassFrameFile(unsigned int cfgId, unsigned int heroClass);
    static std::string GetHeroClassBackgroundFile(unsigned int cfgId, unsigned int heroClass);
    static void SetHeroBackgroundByGrade(ember::brightwork::BWUIWidget* widget, unsigned int grade);
    static void SetHeroCardBackground(ember::brightwork::BWUIWidget* widget, unsigned int cfgId, unsigned int heroClass);
    static void SetHeroCardFrame(ember::brightwork::BWUIWidget* widget, unsigned int cfgId, unsigned int heroClass);
    static void SetHeroCardPictures(unsigned int cfgId, unsigned int heroClass, ember::brightwork::BWUIWidget* background,
                                    ember::brightwork::BWUIWidget* frame);
    static std::string GetGoodsFrameFile(unsigned int goodsId);
    static void SetGoodsFrame(ember::brightwork::BWUIWidget* widget, unsigned int goodsId);
    static void SetGoodsBackground(ember::brightwork::BWUIWidget* widget, unsigned int goodsId);
    static std::string GetHeroNameWithClass(unsigned int cfgId, unsigned int heroClass);
    std::string GetHeroDisplayName(uint64_t heroId) const;
    static void ShowEquipStars(const HeroEquipEntry* entry, ember::brightwork::BWUIWidget* container, int hideFlag);
    static std::string GetEnchantLevelName(unsigned int star);
    static std::string GetEquipEnchantName(const HeroEquipEntry* entry);
    static std::string GetEquipPropertyText(const HeroEquipEntry* entry);
    static std::string GetGoodsPropertyText(unsigned int goodsId);
    static bool IsEquipEnchantMaxed(const HeroEquipEntry* entry);

    // Hint predicates: a missing table or backpack answers as for none.
    bool HasAllClassEquipment(uint64_t heroId) const;
    bool CanAnyHeroClassUp() const;
    bool CanAnyHeroStarUp() const;
    bool CanAnyHeroWearEquip() const;
    bool HasHeroHint() const;
    int FindHeroToClassUp() const;
    int FindHeroToStarUp() const;
    int FindHeroToWearEquip() const;
    int FindHeroAboveFirstLevel() const;
    int CountHeroesAboveFirstClass() const;
    int CountHeroesAboveTwoStars() const;
    int CountHeroesReadyForStarUp() const;
    int CountHeroesWithSkillUpgraded() const;
    bool IsHeroLevelCapped(uint64_t heroId) const;

    void _Clear() override;

private:
    // Shared by the before and after snapshots, so both blocks have the same layout and can be
    // compared word by word.
    void SavePlayerLevel(LevelBlock& block) const;
    bool CanStarUp(const Hero& hero) const;
    bool CanClassUp(const Hero& hero) const;
    bool CanWearEquip(const Hero& hero) const;
    bool AllRequiredPiecesWorn(const Hero& hero) const;
    Hero* FindHero(uint64_t heroId);
    const Hero* FindHero(uint64_t heroId) const;

    // Keyed by the server's hero id and filled independently of m_heroes, so an entry does not
    // prove that the hero is present.
    std::map<uint64_t, EquipMap> m_equips;
    std::map<uint64_t, SkillMap> m_skills;
    // The only store of Hero objects; its order changes with SortHeroes.
    HeroList m_heroes;
    // Index 0 is row 1. A hero whose table row is missing or whose stand is not 1 to 3 is in none
    // of the three.
    HeroIdList m_heroesByRow[3];
    // Each id here is also in exactly one of the m_lockedByRow lists, as RefreshHeroLists fills
    // both together; the recruitable lists pair up the same way.
    ConfigIdList m_locked;
    ConfigIdList m_lockedByRow[3];
    ConfigIdList m_recruitable;
    ConfigIdList m_recruitableByRow[3];
    AttributeList m_oldAttrs;
    StatsBlock m_oldStats = {};
    AttributeList m_newAttrs;
    StatsBlock m_newStats = {};
    LevelBlock m_levelBefore = {};
    LevelBlock m_levelAfter = {};
    bool m_classUpPending = false;
    bool m_npcTalkPending = false;
    // Holds a reference that is released on replacement and in the destructor.
    ember::brightwork::BWBundle* m_pendingNpcTalk = nullptr;
    // Starting at 0 counts as if tip 0 had just been shown.
    int m_lastTipIndex = 0;
    bool m_copyReplayPending = false;
    unsigned int m_copyReplayType = 0;
    unsigned int m_skillPointPrice = 0;
    unsigned int m_skillPointAmount = 0;
    bool m_tipSeeded = false;
};
