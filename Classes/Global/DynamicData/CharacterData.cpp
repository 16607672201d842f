/*
 * Stores the owned heroes, their equipment and skills, and builds the row, locked and recruitable
 * lists from them. The update methods drop records that carry a zero id and otherwise replace what
 * is stored under the same key. Equipment and skills sit in maps by hero id apart from the heroes,
 * so they can arrive before their hero does. RefreshHeroLists rebuilds the lists in table or
 * storage order and SortHeroes puts them in display order, so a rebuild needs a sort after it. The
 * remaining methods open pending windows, set player resources and look up the current map.
 */
#include "CharacterData.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "BWBundle.h"
#include "BackPackData.h"
#include "CharacterManager.h"
#include "LeadingActor.h"
#include "DynamicData.h"
#include "EMClock.h"
#include "GameRandom.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameMapManager.h"
#include "HeroConfig.h"
#include "LevelExpConfig.h"
#include "MapConfig.h"
#include "UpHeroClassController.h"

using ember::brightwork::BWBundle;

namespace {

HeroConfig* Heroes()
{
    return GameConfig::GetInstance()->GetConfig<HeroConfig>();
}

BackPackData* Backpack()
{
    return DynamicData::GetInstance()->GetData<BackPackData>();
}

int RowIndex(int row)
{
    // Rows 1, 2 and 3 become array indexes 0, 1 and 2; other values give -1, which callers must
    // test before indexing.
    return row >= 1 && row <= 3 ? row - 1 : -1;
}

// The stone order as a key: heroes whose stones reach their star-up amount first, more stones
// first; the others, and those without a star row, table or backpack, after them and equal.
std::tuple<int, long long> StoneKey(unsigned int heroId, HeroConfig* heroes, BackPackData* backpack)
{
    const HeroStarRow* row = heroes && backpack ? heroes->GetHeroStar(heroId, heroes->GetMinStar(heroId)) : nullptr;
    if (row) {
        unsigned int count = backpack->GetItemCount(row->next_star_req_item_id);
        if (count >= row->next_star_req_item_amount) {
            // Negated so that an ascending compare puts the larger count first. With 10 stones
            // needed, 30 give (0, -30), 12 give (0, -12) and 9 fall through to (1, 0). The count
            // is widened before the minus sign, since negating an unsigned value would wrap.
            return std::make_tuple(0, -static_cast<long long>(count));
        }
    }
    return std::make_tuple(1, 0LL);
}

} // namespace

CharacterData::~CharacterData()
{
    // Gives back the reference taken in SetPendingNpcTalk.
    EM_SAFE_RELEASE(m_pendingNpcTalk);
}

Hero* CharacterData::FindHero(uint64_t heroId)
{
    // Id 0 means no hero, and UpdateHero never stores one under it.
    if (heroId == 0) {
        return nullptr;
    }
    for (Hero& hero : m_heroes) {
        if (hero.GetDbId() == heroId) {
            return &hero;
        }
    }
    return nullptr;
}

const Hero* CharacterData::FindHero(uint64_t heroId) const
{
    // The cast lets both overloads share one search; it is sound because the search changes
    // nothing.
    return const_cast<CharacterData*>(this)->FindHero(heroId);
}

void CharacterData::UpdateHero(const HeroRecord& record, int sortFlag, int attributesFlag)
{
    if (record.dbId == 0 || record.secondId == 0 || record.cfgId == 0) {
        return;
    }
    // A known hero is updated where it stands. A new one is appended, which may move the whole
    // vector and leave earlier Hero pointers dangling.
    if (Hero* hero = FindHero(record.dbId)) {
        hero->UpdateRecord(record);
    } else {
        m_heroes.push_back(Hero(record));
    }
    if (sortFlag == 1) {
        SortHeroes();
    }
    // The sort moves heroes, so the stored one is found again.
    Hero* stored = FindHero(record.dbId);
    if (!stored) {
        return;
    }
    // Attributes are recalculated only on request, the power every time, and the power comes
    // second as in RecalculateHeroes.
    if (attributesFlag == 1) {
        stored->CalculateAttributes();
    }
    stored->CalculatePower();
}

Hero* CharacterData::GetHero(uint64_t heroId)
{
    return FindHero(heroId);
}

bool CharacterData::OwnsHero(unsigned int cfgId) const
{
    if (cfgId == 0) {
        return false;
    }
    for (const Hero& hero : m_heroes) {
        // Compares the hero table id, not the server's id for the single hero that FindHero uses.
        if (hero.GetCfgId() == cfgId) {
            return true;
        }
    }
    return false;
}

void CharacterData::UpdateHeroEquip(const HeroEquipEntry& entry)
{
    if (entry.equipId == 0 || entry.secondId == 0 || entry.heroId == 0 || entry.goodsId == 0) {
        return;
    }
    // Copies: the packed entry's fields may sit at unaligned addresses.
    const uint64_t heroId = entry.heroId;
    const unsigned int position = entry.position;
    // The first piece creates the hero's map; a later entry for the same position replaces the
    // earlier one.
    m_equips[heroId][position] = entry;
}

const HeroEquipEntry* CharacterData::GetHeroEquip(uint64_t heroId, unsigned int position) const
{
    // Positions run from 0 to 5.
    if (position > 5) {
        return nullptr;
    }
    const EquipMap* equips = GetHeroEquips(heroId);
    if (!equips) {
        return nullptr;
    }
    auto found = equips->find(position);
    return found == equips->end() ? nullptr : &found->second;
}

const CharacterData::EquipMap* CharacterData::GetHeroEquips(uint64_t heroId) const
{
    // Id 0 is turned into end(), so one test covers both no id and no entry. Using find matters as
    // well: operator[] would add an empty map and could not be called in a const method.
    auto found = heroId ? m_equips.find(heroId) : m_equips.end();
    return found == m_equips.end() ? nullptr : &found->second;
}

void CharacterData::UpdateHeroSkill(const HeroSkillEntry& entry)
{
    if (entry.skillDbId == 0 || entry.secondId == 0 || entry.heroId == 0 || entry.skillId == 0) {
        return;
    }
    // Copied out of the entry for the same reason as in UpdateHeroEquip.
    const uint64_t heroId = entry.heroId;
    const unsigned int skillId = entry.skillId;
    m_skills[heroId][skillId] = entry;
}

const HeroSkillEntry* CharacterData::GetHeroSkill(uint64_t heroId, unsigned int skillId) const
{
    // A null result does not tell a hero without any skills from one that lacks just this skill.
    const SkillMap* skills = GetHeroSkills(heroId);
    if (!skills) {
        return nullptr;
    }
    auto found = skills->find(skillId);
    return found == skills->end() ? nullptr : &found->second;
}

const CharacterData::SkillMap* CharacterData::GetHeroSkills(uint64_t heroId) const
{
    auto found = heroId ? m_skills.find(heroId) : m_skills.end();
    return found == m_skills.end() ? nullptr : &found->second;
}

void CharacterData::ClearHeroSkills(uint64_t heroId)
{
    if (heroId != 0) {
        // Leaves an empty map under the id, creating it if needed, so GetHeroSkills returns an
        // empty map afterwards and not null.
        m_skills[heroId].clear();
    }
}

void CharacterData::SortHeroes()
{
    // Moves the Hero objects themselves, so a pointer from GetHero may refer to a different hero
    // afterwards. Heroes with equal order values may come out in any order, as std::sort is not
    // stable.
    std::sort(m_heroes.begin(), m_heroes.end(),
              [](const Hero& a, const Hero& b) { return a.GetOrderValue() > b.GetOrderValue(); });
    // An id whose hero is missing goes last, so the order stays a strict weak one.
    auto combatKey = [this](uint64_t id) {
        const Hero* hero = FindHero(id);
        // Order values 500 and 300 give (0, -500) and (0, -300), so the stronger comes first; a
        // missing hero gives (1, 0) and follows both.
        return hero ? std::make_tuple(0, -static_cast<long long>(hero->GetOrderValue())) : std::make_tuple(1, 0LL);
    };
    for (HeroIdList& list : m_heroesByRow) {
        std::sort(list.begin(), list.end(),
                  [&combatKey](uint64_t a, uint64_t b) { return combatKey(a) < combatKey(b); });
    }
    HeroConfig* heroes = Heroes();
    BackPackData* backpack = Backpack();
    // The table and the backpack are fetched once for all the sorts below. If either is null every
    // key is equal, which is still a valid order.
    auto stoneOrder = [heroes, backpack](unsigned int a, unsigned int b) {
        return StoneKey(a, heroes, backpack) < StoneKey(b, heroes, backpack);
    };
    std::sort(m_locked.begin(), m_locked.end(), stoneOrder);
    for (ConfigIdList& list : m_lockedByRow) {
        std::sort(list.begin(), list.end(), stoneOrder);
    }
}

void CharacterData::RefreshHeroLists()
{
    // Cleared before the table is checked, so a missing table leaves the lists empty and not
    // stale.
    for (int i = 0; i < 3; ++i) {
        m_heroesByRow[i].clear();
        m_lockedByRow[i].clear();
        m_recruitableByRow[i].clear();
    }
    m_locked.clear();
    m_recruitable.clear();
    HeroConfig* heroes = Heroes();
    if (!heroes) {
        return;
    }
    // A copy, because owned heroes are erased from it below and the config's own map must stay
    // whole.
    HeroConfig::HeroMap remaining = heroes->GetHeroMap();
    for (const Hero& hero : m_heroes) {
        const HeroRow* config = heroes->GetHero(hero.GetCfgId());
        int row = config ? RowIndex(config->stand) : -1;
        if (row < 0) {
            continue; // stand 0 stays among the unowned, where it is skipped too
        }
        m_heroesByRow[row].push_back(hero.GetDbId());
        // What is left after this loop are the heroes the player does not own, plus those without
        // a valid row. Erasing an id twice is harmless.
        remaining.erase(hero.GetCfgId());
    }
    BackPackData* backpack = Backpack();
    for (const auto& entry : remaining) {
        const HeroRow& hero = entry.second;
        int row = RowIndex(hero.stand);
        // Such heroes appear in neither the locked nor the recruitable lists.
        if (row < 0 || hero.allow_recruit == 0) {
            continue;
        }
        // allow_recruit does double duty: 0 bars recruiting, and any other value is the star level
        // whose row gives the stones needed.
        const HeroStarRow* star = heroes->GetHeroStar(hero.hero_id, hero.allow_recruit);
        // Reaching the amount exactly is enough: with 10 needed, 10 held makes the hero
        // recruitable and 9 leaves it locked. Without a backpack or a star row the hero counts as
        // locked.
        if (backpack && star && backpack->GetItemCount(star->next_star_req_item_id) >= star->next_star_req_item_amount) {
            m_recruitable.push_back(hero.hero_id);
            m_recruitableByRow[row].push_back(hero.hero_id);
        } else {
            m_locked.push_back(hero.hero_id);
            m_lockedByRow[row].push_back(hero.hero_id);
        }
    }
}

void CharacterData::RecalculateHeroes()
{
    for (Hero& hero : m_heroes) {
        hero.CalculateAttributes();
        hero.CalculatePower();
    }
}

const CharacterData::HeroIdList* CharacterData::GetHeroesOfType(int row) const
{
    int index = RowIndex(row);
    return index < 0 ? nullptr : &m_heroesByRow[index];
}

size_t CharacterData::GetHeroCountOfType(int row) const
{
    const HeroIdList* list = GetHeroesOfType(row);
    return list ? list->size() : 0;
}

const CharacterData::ConfigIdList* CharacterData::GetLockedHeroesOfType(int row) const
{
    int index = RowIndex(row);
    return index < 0 ? nullptr : &m_lockedByRow[index];
}

size_t CharacterData::GetLockedHeroCountOfType(int row) const
{
    const ConfigIdList* list = GetLockedHeroesOfType(row);
    return list ? list->size() : 0;
}

const CharacterData::ConfigIdList* CharacterData::GetRecruitableHeroesOfType(int row) const
{
    int index = RowIndex(row);
    return index < 0 ? nullptr : &m_recruitableByRow[index];
}

size_t CharacterData::GetRecruitableHeroCountOfType(int row) const
{
    const ConfigIdList* list = GetRecruitableHeroesOfType(row);
    return list ? list->size() : 0;
}

std::vector<int> CharacterData::GetHeroIndexesByStar(unsigned int low, unsigned int high) const
{
    std::vector<int> indexes;
    // Both bounds are included, so 2 and 3 pick heroes of two or three stars; low above high gives
    // an empty result. The indexes point into m_heroes and are out of date after the next sort.
    for (size_t i = 0; low <= high && i < m_heroes.size(); ++i) {
        unsigned int star = m_heroes[i].GetStar();
        if (low <= star && star <= high) {
            indexes.push_back(static_cast<int>(i));
        }
    }
    return indexes;
}

void CharacterData::SavePlayerLevel(LevelBlock& block) const
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // Without an actor the block keeps its former contents.
    if (!actor) {
        return;
    }
    block[0] = static_cast<unsigned int>(actor->GetGender());
    block[1] = actor->GetLevel();
    block[2] = actor->GetStrength();
    // If the level table is missing, only the first three words are refreshed and the other four
    // keep what they held.
    if (LevelExpConfig* levels = GameConfig::GetInstance()->GetConfig<LevelExpConfig>()) {
        block[3] = levels->GetStrengthLimit(actor->GetLevel());
        block[4] = levels->GetHeroLevelLimit(actor->GetLevel());
        block[5] = 0;
        block[6] = 0;
    }
}

bool CharacterData::ShowPendingClassUp()
{
    if (!m_classUpPending) {
        return false;
    }
    ember::brightwork::BWUIController* controller = GameControllerManager::GetInstance()->GetController("UpHeroClassWnd");
    UpHeroClassController* window = dynamic_cast<UpHeroClassController*>(controller);
    // The cast yields null both for a missing controller and for one of another type. A window
    // already open is left alone and reported as not opened.
    if (!window || window->IsActive()) {
        return false;
    }
    // The flag stays set: the window clears it once it has shown both level snapshots.
    window->SetMode(2);
    return window->OpenDefault();
}

void CharacterData::SetPendingNpcTalk(BWBundle* bundle)
{
    // Retain comes before release: if the same bundle is passed again, releasing first could free
    // it while it is still needed.
    EM_SAFE_RETAIN(bundle);
    EM_SAFE_RELEASE(m_pendingNpcTalk);
    m_pendingNpcTalk = bundle;
}

bool CharacterData::OpenPendingCopyReplay(int skipFlag)
{
    // A non-zero skipFlag only postpones: the replay stays pending for a later call.
    if (skipFlag != 0 || !m_copyReplayPending) {
        return false;
    }
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("replay_copy_type", m_copyReplayType);
    GameControllerManager::GetInstance()->OpenController("CopyWnd", bundle);
    // Cleared so that each request opens the window once; the type stays as it was.
    m_copyReplayPending = false;
    return true;
}

int CharacterData::NextLoadingTipIndex()
{
    // Seeds the generator on the first call only; seeding again within the same second would
    // repeat the sequence.
    if (!m_tipSeeded) {
        ember::emTimeval now;
        ember::EMClock::gettimeofday(&now, nullptr);
        GameRandom::Seed(static_cast<uint32_t>(now.tv_sec));
        m_tipSeeded = true;
    }
    int index = m_lastTipIndex;
    // Draws again until the index differs from the last one, giving 0 to 43. As the last index
    // starts at 0, the very first tip is never number 0.
    while (index == m_lastTipIndex) {
        index = static_cast<int>(GameRandom::Next() % 44);
    }
    m_lastTipIndex = index;
    return index;
}

bool CharacterData::SetPlayerResource(int type, unsigned int value)
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // The result tells whether the type is known, not whether a value was set: type 100 without an
    // actor returns true, while 103 returns false.
    switch (type) {
    case 100:
        if (actor) actor->SetSilver(value);
        return true;
    case 101:
        if (actor) actor->SetGold(value);
        return true;
    case 102:
        if (actor) actor->SetThirdResource(value);
        return true;
    case 104:
        if (actor) actor->SetStrength(value);
        return true;
    default:
        return false;
    }
}

unsigned int CharacterData::GetCurrentMapId() const
{
    // The map manager's shown map is set only where something sets it; otherwise the map scene's
    // entered map, then the map the leading actor's record names, so the dungeon chapters of the
    // map the player stands on open.
    GameMapManager* maps = GameMapManager::GetInstance();
    if (maps->GetShownMapId() != 0) {
        return maps->GetShownMapId();
    }
    // The scene's id is signed, so it is tested before the cast; -1 would otherwise become
    // 4294967295.
    if (maps->HasMapScene() && maps->GetMapScene()->GetMapId() > 0) {
        return static_cast<unsigned int>(maps->GetMapScene()->GetMapId());
    }
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    return actor ? actor->GetMapId() : 0;
}

unsigned int CharacterData::GetMapNpc(unsigned int mapId, unsigned int npcId) const
{
    MapConfig* maps = GameConfig::GetInstance()->GetConfig<MapConfig>();
    std::vector<unsigned int> ids;
    if (!maps || !maps->FindMapNpcIds(mapId, npcId, ids) || ids.empty()) {
        return 0;
    }
    // Several ids may match; the first one found is used, and 0 stands for none.
    return ids.front();
}

void CharacterData::_Clear()
{
    // The loading tip state is left alone, so the generator is not seeded twice and the next tip
    // still differs from the last.
    m_heroes.clear();
    m_equips.clear();
    m_skills.clear();
    for (int i = 0; i < 3; ++i) {
        m_heroesByRow[i].clear();
        m_lockedByRow[i].clear();
        m_recruitableByRow[i].clear();
    }
    m_locked.clear();
    m_recruitable.clear();
    m_oldAttrs.clear();
    m_newAttrs.clear();
    // These members are true arrays, so sizeof gives the full block size and not that of a
    // pointer.
    std::memset(m_oldStats, 0, sizeof(m_oldStats));
    std::memset(m_newStats, 0, sizeof(m_newStats));
    std::memset(m_levelBefore, 0, sizeof(m_levelBefore));
    std::memset(m_levelAfter, 0, sizeof(m_levelAfter));
    m_classUpPending = false;
}
