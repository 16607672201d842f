/*
 * Builds the requests for copy fights, their results, sweeps, resets and purchases, and applies
 * the replies to the shared battle, copy, formation, character and backpack data.
 * CMsgBattle::Process finds the two processers and OnBattleMessage routes the body by its first
 * word, passing the activity codes to the other processer. Handlers share one cursor and depend on
 * wire order, so words without a use are skipped rather than ignored. A fight runs from
 * RequestBattle through OnBattleStart, which fills the battle data before the formation screen
 * enters the fight, to SendCopyResult and OnCopyResult, which works out the gains against the
 * values still held.
 */
#include "BattleMessageProcesser.h"

#include <cstring>
#include <string>
#include <vector>

#include "ActivityCopyMessageProcesser.h"
#include "Analytics.h"
#include "BWLog.h"
#include "EMCommon.h"
#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "BattleController.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "ByteBuffer.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CopyController.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "FormationController.h"
#include "FormationInfoData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "Hero.h"
#include "HeroRecords.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "LevelExpConfig.h"
#include "MapScene.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"
#include "WireBody.h"

using ember::brightwork::BWNotificationCenter;

namespace {

constexpr uint32_t kParticipantWireSize = 44;
constexpr uint32_t kSkillEntrySize = 8;
constexpr uint32_t kHeroRecordSize = 48;
constexpr uint32_t kResetItemText = 20100277;
constexpr uint32_t kBuyItemText = 20100276;
// The box over the formation screen when a start cannot be fielded.
constexpr uint32_t kUnusableStartText = 20000460;

template <class T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

LeadingActor* Actor()
{
    return CharacterManager::GetInstance()->GetLeadingActor();
}

void Post(const char* name)
{
    BWNotificationCenter::GetInstance()->PostNotification(name);
}

// Both the start and the finish of a level are reported under this text, so the two match only
// while the manager keeps the same node id between them.
std::string NodeText()
{
    return std::to_string(BattleHeroManager::GetInstance()->GetCopyNodeId());
}

std::string LanguageText(uint32_t id)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    // Without the language table the text is empty rather than null, so c_str() on it stays valid.
    return language ? language->GetFormatString(id) : std::string();
}

bool Send(const void* body, int32_t size)
{
    return SendMessageEx(BattleMessageProcesser::kRequestType, body, size);
}

// The purchases of a reset and of goods: the price is the gold paid, in double precision.
void ReportPurchase(LeadingActor& actor, uint32_t textId, uint32_t newGold)
{
    // Both values become doubles before the subtraction, so gold rising from 100 to 150 gives -50
    // and not an unsigned wrap. The actor must still hold the old gold here, which is why SetGold
    // comes last.
    const double price = static_cast<double>(actor.GetGold()) - static_cast<double>(newGold);
    AnalyticsBuy(LanguageText(textId).c_str(), 1, price);
    actor.SetGold(newGold);
}

// Reads one list, its count and then its entries, and leaves the cursor right behind it, so
// callers can read several lists in a row.
BattleInfoData::RewardList ReadRewards(CBufferResolve& body)
{
    BattleInfoData::RewardList list;
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(BattleRewardEntry));
    list.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        BattleRewardEntry entry;
        body.ReadRecord(entry);
        list.push_back(entry);
    }
    return list;
}

// The records carry new totals for UpdateItem. Nothing is sorted or posted here; refreshing the
// screens is left to the caller.
void ApplyItems(CBufferResolve& body, BackPackData& backpack)
{
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(BackPackItem));
    for (uint32_t i = 0; i < n; ++i) {
        BackPackItem item;
        body.ReadRecord(item);
        backpack.UpdateItem(item);
    }
}

template <class C>
C* OpenScreen(const char* window)
{
    return GameControllerManager::GetOpened<C>(window);
}

} // namespace

void BattleMessageProcesser::RefuseUnusableStart()
{
    BW_LOG_WARN("A battle start this client cannot field was refused.");
    ShowMessageBoxById(kUnusableStartText, nullptr, nullptr, nullptr, nullptr);
    if (auto* formation = OpenScreen<FormationController>("FormationWnd")) {
        // OnBattleStart gets here after a successful result, so there is no error code to hand
        // over and 0 goes instead.
        formation->OnFightRefused(0);
    }
}

void BattleMessageProcesser::RefuseResult(uint32_t result)
{
    // An open battle window takes the refusal itself; the plain error display is only for when
    // there is no such window.
    if (auto* battle = OpenScreen<BattleController>("BattleWnd")) {
        battle->OnResultRefused(result);
    } else {
        ShowErrorCode(result);
    }
}

bool BattleMessageProcesser::RequestBattle(uint32_t code, uint32_t nodeId, const uint64_t heroIds[5])
{
    // The layout is the code at 0, the node at 4 and five ids from 8, so the last id fills bytes
    // 40 to 47. A null heroIds sends five zeros, and the body keeps its 48 bytes.
    uint8_t body[48] = {};
    PutU32(body, 0, code);
    PutU32(body, 4, nodeId);
    for (int i = 0; i < 5; ++i) {
        PutU64(body, 8 + 8 * i, heroIds ? heroIds[i] : 0);
    }
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

bool BattleMessageProcesser::SendCopyResult(uint32_t code, uint32_t nodeClass, uint32_t nodeId, uint32_t stars)
{
    // The start's reply already set the strength left after paying for the fight: the level-up
    // window's "before" is the actor as it stands.
    if (CharacterData* character = Data<CharacterData>()) {
        character->SavePlayerLevelBefore();
    }
    // This is the network's shared buffer: the reset drops what an earlier request left, and the
    // send has to follow before another request fills it.
    ByteBuffer& buffer = Network::GetInstance()->GetByteBuffer();
    buffer.Reset();
    buffer.AppendU32(code);
    buffer.AppendU32(nodeClass);
    buffer.AppendU32(nodeId);
    buffer.AppendU32(stars);
    return Send(buffer.GetBuffer(), buffer.GetLength());
}

bool BattleMessageProcesser::RequestSweep(uint32_t code, uint32_t nodeId, uint32_t count)
{
    const uint32_t body[3] = { code, nodeId, count };
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

bool BattleMessageProcesser::RequestResetTimes(uint32_t nodeId)
{
    const uint32_t body[2] = { kOpResetTimes, nodeId };
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

bool BattleMessageProcesser::RequestBuy()
{
    const uint32_t code = kOpBuy;
    return Send(&code, static_cast<int32_t>(sizeof(code)));
}

void BattleMessageProcesser::OnBattleMessage(CBufferResolve& body, ActivityCopyMessageProcesser& activity)
{
    // Reading the code moves the cursor, so each handler starts at the word behind it. The pushed
    // and the requested battle start have the same layout and share a handler; unknown codes are
    // dropped.
    switch (body.ReadU32()) {
    case kOpBattleStartPush:
    case kOpBattleStart: OnBattleStart(body); break;
    case kOpCopyProgress: OnCopyProgress(body); break;
    case kOpResetTimesDone: OnResetTimes(body); break;
    case kOpFormations: OnFormations(body); break;
    case kOpCopyRewards: OnCopyResult(body); break;
    case kOpBattleDrops: OnBattleDrops(body); break;
    case kOpSweepResult: OnSweepResult(body); break;
    case kOpBuyDone: OnBuyResult(body); break;
    case kOpActivityCopies: activity.OnActivityCopies(body); break;
    case kOpActivityBattleStart: activity.OnBattleStart(body); break;
    case kOpActivityResult: activity.OnResult(body); break;
    default: break;
    }
}

void BattleMessageProcesser::RefuseFight(uint32_t result)
{
    ShowErrorCode(result);
    if (auto* formation = OpenScreen<FormationController>("FormationWnd")) {
        formation->OnFightRefused(result);
    }
}

// Reads from the battle word to the last formation slot and stores the parts as it goes. On false
// the cursor may stand in the middle of the body, so the caller must not read on, and the battle
// data may already be replaced. waveCount is valid either way, 1 at the least. keepFallen also
// stores fighters with 0 hit points.
bool BattleMessageProcesser::ReadBattleStart(CBufferResolve& body, bool logSkills, uint32_t& waveCount, bool keepFallen)
{
    waveCount = 1;
    BattleInfoData* battle = Data<BattleInfoData>();
    if (!battle) {
        return false;
    }
    battle->ClearBattle();
    battle->SetBattleWord(body.ReadU32());
    const uint32_t participants = body.ReadU32();
    battle->SetParticipantCount(participants);
    const uint32_t p = body.CapCount(participants, kParticipantWireSize);
    for (uint32_t i = 0; i < p; ++i) {
        // A full 44 bytes are taken for each participant and the entry is copied from their front,
        // so the cursor moves by the wire size even if the struct is smaller. BattleObjEntry must
        // never grow beyond 44 bytes, or the copy would read past this array.
        uint8_t wire[kParticipantWireSize];
        body.ReadBytes(wire, kParticipantWireSize);
        BattleObjEntry entry;
        std::memcpy(&entry, wire, sizeof(entry));
        battle->AddParticipant(entry);
    }
    const uint32_t heroes = body.ReadU32();
    battle->SetHeroCount(heroes);
    // A hero is a fixed record followed by as many skills as that record names. The fixed part is
    // therefore the smallest size a hero can have, and the skill count gets its own bound inside
    // the loop.
    const uint32_t h = body.CapCount(heroes, BattleHeroInfo::kRecordSize);
    // Highest wave index seen so far. Heroes in waves 0, 0 and 2 leave 2 here and give a wave
    // count of 3.
    uint32_t lastWave = 0;
    for (uint32_t i = 0; i < h; ++i) {
        BattleHeroInfo hero;
        body.ReadBytes(hero.record, BattleHeroInfo::kRecordSize);
        const uint32_t skills = body.CapCount(hero.GetSkillCount(), kSkillEntrySize);
        hero.skills.reserve(skills);
        for (uint32_t s = 0; s < skills; ++s) {
            BattleSkillEntry skill;
            body.ReadRecord(skill);
            if (logSkills) {
                ember::EMLog("==================The Skill Id Is : %d, The Skill Lv Is : %d", static_cast<int>(skill.skillId),
                      static_cast<int>(skill.skillLevel));
            }
            hero.skills.push_back(skill);
        }
        // A fighter without hit points is left out, but its wave still counts.
        if (hero.GetWave() > lastWave) {
            lastWave = hero.GetWave();
        }
        if (keepFallen || hero.GetHp() != 0) {
            battle->AddHero(hero);
        }
    }
    // The last wave's index plus one, held at its bound: index 0xFFFFFFFF would wrap the count to 0.
    waveCount = h == 0 ? 1 : lastWave == UINT32_MAX ? UINT32_MAX : lastWave + 1;

    GameMapManager* maps = GameMapManager::GetInstance();
    MapScene* scene = maps && maps->HasMapScene() ? maps->GetMapScene() : nullptr;
    FormationInfoData* formations = Data<FormationInfoData>();
    // The formation is stored only when the map scene, its layer 4 and the formation data all
    // exist. The fighters above are stored by then, but the slots are still unread.
    if (!scene || !scene->GetLayer(4) || !formations) {
        return false;
    }
    FormationInfo formation;
    const uint32_t f = body.CapCount(body.ReadU32(), sizeof(FormationSlot));
    for (uint32_t i = 0; i < f; ++i) {
        FormationSlot slot;
        body.ReadRecord(slot);
        formation.slots.push_back(slot);
    }
    // The whole list is filed under the type of its last slot, and an empty list under type 0.
    formation.type = formation.slots.empty() ? 0 : formation.slots.back().formationType;
    formations->SetFormation(formation.type, formation);
    return true;
}

void BattleMessageProcesser::OnBattleStart(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        RefuseFight(result);
        return;
    }
    AnalyticsStartLevel(NodeText().c_str());
    uint32_t waves = 1;
    if (!ReadBattleStart(body, true, waves)) {
        return;
    }
    // The strength lies behind the formation slots, so it can be read only after ReadBattleStart
    // has returned true. It is checked before the actor or the screen changes.
    const uint32_t strength = body.ReadU32();
    if (!UsableStrength(strength)) {
        RefuseUnusableStart();
        return;
    }
    if (LeadingActor* actor = Actor()) {
        actor->SetStrength(strength);
    }
    // Entering the fight comes last, when the fighters, the formation and the strength left are
    // all in place.
    if (auto* formation = OpenScreen<FormationController>("FormationWnd")) {
        formation->EnterBattle(waves);
    }
}

// Merges n node records into the progress: kind 0 goes to the normal nodes, kind 1 to the elite
// ones, and other kinds are read and dropped. With a null progress the records are still read, so
// the fields behind them stay in place.
void BattleMessageProcesser::ApplyProgress(CBufferResolve& body, uint32_t n, CopyInfoData* progress)
{
    n = body.CapCount(n, sizeof(CopyNodeProgress));
    for (uint32_t i = 0; i < n; ++i) {
        CopyNodeProgress record;
        body.ReadRecord(record);
        if (!progress || record.kind > 1) {
            continue;
        }
        if (record.kind == 0) {
            progress->UpdateNodeProgress(record.nodeId, record);
            // The latest node is the one with the highest id, and an equal id replaces it so that
            // its stored copy stays current. With 105 as the latest, a record for 103 updates only
            // its own node, while 105 or 106 also becomes the latest.
            if (progress->GetLatestNodeProgress().nodeId <= record.nodeId) {
                progress->SetLatestNodeProgress(record);
            }
        } else {
            progress->UpdateEliteNodeProgress(record.nodeId, record);
            if (progress->GetLatestEliteNodeProgress().nodeId <= record.nodeId) {
                progress->SetLatestEliteNodeProgress(record);
            }
        }
    }
}

void BattleMessageProcesser::OnCopyProgress(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    CopyInfoData* progress = Data<CopyInfoData>();
    if (!progress) {
        return;
    }
    // This reply replaces the progress, so the old records go first. The reset, result and sweep
    // replies merge into what is there instead.
    progress->Clear();
    const uint32_t n = body.ReadU32();
    progress->SetRecordCount(n);
    ApplyProgress(body, n, progress);
}

void BattleMessageProcesser::OnResetTimes(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    LeadingActor* actor = Actor();
    CopyInfoData* progress = Data<CopyInfoData>();
    if (!actor || !progress) {
        return;
    }
    // The word is the gold left after paying, from which ReportPurchase derives the price. The
    // changed node's records follow it, so these two statements cannot be swapped.
    ReportPurchase(*actor, kResetItemText, body.ReadU32());
    ApplyProgress(body, body.ReadU32(), progress);
    if (auto* copy = OpenScreen<CopyController>("CopyWnd")) {
        copy->RefreshSelectedNode();
    }
}

void BattleMessageProcesser::OnBuyResult(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    LeadingActor* actor = Actor();
    if (!actor) {
        return;
    }
    ReportPurchase(*actor, kBuyItemText, body.ReadU32());
    BackPackData* backpack = Data<BackPackData>();
    if (!backpack) {
        return;
    }
    ApplyItems(body, *backpack);
    if (auto* copy = OpenScreen<CopyController>("CopyWnd")) {
        copy->RefreshSelectedNode();
    }
}

void BattleMessageProcesser::OnFormations(CBufferResolve& body)
{
    FormationInfoData* formations = Data<FormationInfoData>();
    if (!formations) {
        return;
    }
    formations->ClearFormations();
    // One entry per type, with type t at index t - 1, so type 1 is at 0. Types without a slot in
    // the reply are stored as well, as empty formations.
    std::vector<FormationInfo> all(kFormationTypes);
    for (uint32_t type = 1; type <= kFormationTypes; ++type) {
        all[type - 1].type = type;
    }
    const uint32_t f = body.CapCount(body.ReadU32(), sizeof(FormationSlot));
    for (uint32_t i = 0; i < f; ++i) {
        FormationSlot slot;
        body.ReadRecord(slot);
        // The formation records cover types 1 to 203 only.
        if (slot.formationType == 0 || slot.formationType > kFormationTypes) {
            BW_LOG_WARN("Formation Place Of Type %u Skipped.", slot.formationType);
            continue;
        }
        all[slot.formationType - 1].slots.push_back(slot);
    }
    for (const FormationInfo& formation : all) {
        formations->SetFormation(formation.type, formation);
    }
}

void BattleMessageProcesser::ApplyRewardItems(CBufferResolve& body, BackPackData& backpack)
{
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(BackPackItem));
    for (uint32_t i = 0; i < n; ++i) {
        BackPackItem item;
        body.ReadRecord(item);
        const BackPackItem* held = backpack.GetItem(item.itemId);
        // A record carries the new total, so the gain needs the count held before UpdateItem. It
        // is copied out here because held may point at the very item being updated. With 3 held, a
        // total of 5 shows 2 gained; a new item counts from 0.
        const uint32_t before = held ? held->count : 0;
        backpack.UpdateItem(item);
        if (auto* battle = OpenScreen<BattleController>("BattleWnd")) {
            // The id is passed as its low and high halves. The difference is taken unsigned and
            // then cast, so a total that falls from 3 to 1 arrives as -2.
            battle->AddAwardEntry(static_cast<uint32_t>(item.itemId), static_cast<uint32_t>(item.itemId >> 32),
                                  item.goodsId, item.word12, item.word16,
                                  static_cast<int32_t>(static_cast<uint32_t>(item.count - before)));
        }
    }
}

void BattleMessageProcesser::OnCopyResult(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        // The upload's waiting window goes with the refusal, not at its own time-out.
        HideCommunicateWindow(kResultWaitMode);
        RefuseResult(result);
        return;
    }
    AnalyticsFinishLevel(NodeText().c_str());
    CopyInfoData* progress = Data<CopyInfoData>();
    LeadingActor* actor = Actor();
    BattleInfoData* battle = Data<BattleInfoData>();
    LevelExpConfig* levels = GameConfig::GetInstance()->GetConfig<LevelExpConfig>();
    if (!progress || !actor || !battle || !levels) {
        return;
    }
    battle->ClearResult();
    const uint32_t n = body.ReadU32();
    progress->SetRecordCount(n);
    ApplyProgress(body, n, progress);
    // A word without a use here; left unread, it would shift the level, experience and all that
    // follows by one word.
    body.Skip(4);
    // The old level and experience are taken before the setters below overwrite them, since the
    // gains are differences against them.
    const uint32_t level0 = actor->GetLevel();
    const uint32_t exp0 = actor->GetExp();
    const uint32_t level1 = body.ReadU32();
    const uint32_t exp1 = body.ReadU32();
    const uint32_t strength = body.ReadU32();
    body.Skip(4);
    const uint32_t silver = body.ReadU32();
    actor->SetLevel(level1);
    battle->SetPlayerLevelBefore(level0);
    battle->SetPlayerExpBefore(exp0);
    // At a level-up the difference wraps below zero, and adding what the old level required brings
    // it back. From level 5 with 80 experience to level 6 with 10, where level 5 takes 100, it is
    // 10 - 80 + 100 = 30.
    uint32_t gained = exp1 - exp0;
    if (level0 < level1) {
        gained += levels->GetPlayerExp(level0);
    }
    battle->SetPlayerExpGained(static_cast<int32_t>(gained));
    actor->SetExp(exp1);
    actor->SetStrength(strength);
    // The reply gives the silver total, so the gain must be worked out before SetSilver stores it.
    battle->SetSilverGained(static_cast<int32_t>(silver - actor->GetSilver()));
    actor->SetSilver(silver);
    battle->SetResultWord(body.ReadU32());

    CharacterData* character = Data<CharacterData>();
    if (character) {
        // Counterpart of the "before" copy made in SendCopyResult. It has to come after the
        // actor's new level, experience and strength are set.
        character->SavePlayerLevelAfter();
        if (level0 < level1) {
            character->SetClassUpPending(true);
        }
    }
    const uint32_t h = body.CapCount(body.ReadU32(), kHeroRecordSize);
    for (uint32_t i = 0; i < h; ++i) {
        HeroRecord record;
        body.ReadRecord(record);
        Hero* hero = character ? character->GetHero(record.dbId) : nullptr;
        if (!hero) {
            // One unowned hero must not lose the later heroes, the items, the gold and the win.
            BW_LOG_WARN("Copy Result Names Hero %llu, Which The Player Does Not Own.",
                           static_cast<unsigned long long>(record.dbId));
            continue;
        }
        const uint32_t l0 = hero->GetLevel();
        const uint32_t e0 = hero->GetExp();
        // Stays 0 if the record's level is below the held one. A hero at level 3 with 40
        // experience, where level 3 takes 60, who reaches level 4 with 5, has gained 60 - 40 + 5 =
        // 25.
        int32_t heroGained = 0;
        if (l0 < record.level) {
            heroGained = static_cast<int32_t>(levels->GetHeroExp(l0) - e0 + record.exp);
        } else if (l0 == record.level) {
            heroGained = static_cast<int32_t>(record.exp - e0);
        }
        battle->SetHeroExpGained(record.dbId, heroGained);
        battle->SetHeroLevelBefore(record.dbId, l0);
        // Comes after the gain and the old level are stored, because both are taken from the hero
        // as it was before this record.
        character->UpdateHero(record, 1, 1);
    }
    if (character) {
        // Done once after the loop, so the lists and the heroes' values reflect all updated
        // records together.
        character->RefreshHeroLists();
        character->RecalculateHeroes();
    }
    BackPackData* backpack = Data<BackPackData>();
    if (!backpack) {
        return;
    }
    // The gold follows the item records on the wire, so the items must be read completely first.
    ApplyRewardItems(body, *backpack);
    actor->SetGold(body.ReadU32());
    Post("on_objs_update");
    HideCommunicateWindow(kResultWaitMode);
    // Posted last, so listeners to the win find the result, the heroes, the items and the gold
    // already applied.
    Post("on_battle_win");
}

void BattleMessageProcesser::OnBattleDrops(CBufferResolve& body)
{
    BattleInfoData* battle = Data<BattleInfoData>();
    if (!battle) {
        return;
    }
    // Read in its own statement: C++ does not fix the order in which arguments are evaluated, so
    // two reads inside one call could swap the id and the list.
    const uint64_t enemy = body.ReadU64();
    battle->SetEnemyDrops(enemy, ReadRewards(body));
}

void BattleMessageProcesser::OnSweepResult(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    BattleInfoData* battle = Data<BattleInfoData>();
    if (!battle) {
        return;
    }
    battle->ClearSweep();
    // A sweep is at least its number and its entry count.
    const uint32_t sweeps = body.CapCount(body.ReadU32(), 8);
    for (uint32_t i = 0; i < sweeps; ++i) {
        const uint32_t number = body.ReadU32();
        battle->SetSweepDrops(number, ReadRewards(body));
    }
    // Each extra list is at least its own count of 4 bytes, even when empty. Unlike the sweeps
    // above, these carry no number and are filed by their position.
    const uint32_t extras = body.CapCount(body.ReadU32(), 4);
    for (uint32_t i = 0; i < extras; ++i) {
        battle->SetSweepExtraDrops(i, ReadRewards(body));
    }
    const uint32_t gains = body.CapCount(body.ReadU32(), sizeof(BattleDropEntry));
    for (uint32_t i = 0; i < gains; ++i) {
        // Kept apart from the second read for the same reason as the enemy id in OnBattleDrops:
        // argument order is not fixed.
        const uint32_t exp = body.ReadU32();
        battle->AddSweepGain(exp, body.ReadU32());
    }
    BackPackData* backpack = Data<BackPackData>();
    if (!backpack) {
        return;
    }
    ApplyItems(body, *backpack);
    LeadingActor* actor = Actor();
    if (!actor) {
        return;
    }
    // From here the words come as experience, silver, gold, level and strength, all of them new
    // totals. The order of these reads is the wire order.
    actor->SetExp(body.ReadU32());
    actor->SetSilver(body.ReadU32());
    actor->SetGold(body.ReadU32());
    const uint32_t level1 = body.ReadU32();
    // Must be read before SetLevel, as the comparison further down needs the level from before the
    // sweep.
    const uint32_t level0 = actor->GetLevel();
    actor->SetLevel(level1);
    actor->SetStrength(body.ReadU32());
    body.Skip(4);
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    character->SavePlayerLevelAfter();
    if (level0 < level1) {
        character->SetClassUpPending(true);
    }
    Post("on_character_property_changed");
    CopyInfoData* progress = Data<CopyInfoData>();
    if (!progress) {
        return;
    }
    // The node records are the last part of the body. They are applied before the copy screen
    // refreshes its selected node, which would otherwise show the old progress.
    ApplyProgress(body, body.ReadU32(), progress);
    if (auto* copy = OpenScreen<CopyController>("CopyWnd")) {
        copy->ShowRushResult();
        copy->RefreshSelectedNode();
    }
    Post("on_rush_copynode_success");
    Post("on_hero_equipment_num_changed");
}

void CMsgBattle::Process()
{
    MessageProcesserManager* manager = MessageProcesserManager::GetInstance();
    BattleMessageProcesser* battle = manager->GetProcesser<BattleMessageProcesser>();
    ActivityCopyMessageProcesser* activity = manager->GetProcesser<ActivityCopyMessageProcesser>();
    // Both processers are required for any code, even one that only one of them handles; without
    // either, the message is dropped.
    if (!battle || !activity) {
        return;
    }
    // The resolver is a local object, pointed at this message before the first read, so the cursor
    // belongs to this one call.
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    battle->OnBattleMessage(body, *activity);
}
