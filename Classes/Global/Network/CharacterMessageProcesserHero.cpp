// The hero replies and pushes of the character processer (type 7001): the hero, equipment and
// skill lists the game server pushes when the game is entered, and the answers to recruiting,
// star and class rises, wearing and enchanting equipment, skill levels and skill points.
#include "CharacterMessageProcesser.h"

#include <cstring>
#include <string>
#include <vector>

#include "Analytics.h"
#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "BackPackMessageProcesser.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "HeroConfig.h"
#include "HeroWire.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"
#include "RuneData.h"
#include "RuneMessageProcesser.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;

namespace {

// Answers the T registered in DynamicData. Callers test the pointer before using it, so a reply
// that arrives without its data object skips that part of the work.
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

// A counted list of fixed records at the cursor, cut to what the frame holds.
template <class T>
std::vector<T> ReadList(CBufferResolve& body)
{
    // The count word is read first and capped by sizeof(T), so a wrong count cannot size the
    // vector beyond the records in the frame. The struct has to match the wire layout exactly,
    // because ReadRecord fills it straight from the body.
    std::vector<T> out(body.CapCount(body.ReadU32(), sizeof(T)));
    for (T& record : out) {
        body.ReadRecord(record);
    }
    return out;
}

// Heroes cannot go through ReadList: ReadHeroRecord decodes them one by one, so the cap uses the
// record's size on the wire instead of sizeof(HeroRecord).
std::vector<HeroRecord> ReadHeroes(CBufferResolve& body)
{
    std::vector<HeroRecord> out(body.CapCount(body.ReadU32(), kHeroWireRecordSize));
    for (HeroRecord& record : out) {
        record = ReadHeroRecord(body);
    }
    return out;
}

// The result word; anything but success shows its error and ends the reply.
bool Succeeded(CBufferResolve& body)
{
    // Reading the word moves the cursor on, so after a success the caller goes on with the first
    // field behind the result.
    const uint32_t result = body.ReadU32();
    if (result != CharacterMessageProcesser::kResultSuccess) {
        ShowErrorCode(result);
        return false;
    }
    return true;
}

// A list that passes its table refuses the whole reply, before anything is applied.
bool Fits(size_t count, uint32_t bound, uint32_t code)
{
    // The bound itself still fits: with a bound of 100, a list of 100 records passes and one of
    // 101 is refused. The count tested is the capped one from the reader, not the number the
    // server wrote.
    if (count > bound) {
        BW_LOG_ERROR("Hero reply %u: %zu records, at most %u fit", code, count, bound);
        return false;
    }
    return true;
}

// A hero may lack some attribute pairs, and a missing one adds no entry at all. Positions in the
// list therefore depend on which pairs exist.
void Append(CharacterData::AttributeList& list, const Hero::AttributePair* pair)
{
    if (pair) {
        list.push_back(*pair);
    }
}

// Recomputes the hero and refills the "after" snapshot from it: pairs 3 and 4, then the star's 8
// or the class's 5 only when pair 4 exists, then 6, and the record's first 40 bytes.
void TakeAfterSnapshot(CharacterData& character, Hero& hero, bool star)
{
    // Both calculations come before the pairs are read, so that the snapshot shows the hero as it
    // stands after the update. The pairs are added in the same order as in TakeSnapshot of the
    // hero requests, which lets the before and after lists be compared. The snapshot is emptied on
    // each call, so when a reply carries several heroes the last one processed remains.
    hero.CalculateAttributes();
    hero.CalculatePower();
    CharacterData::AttributeList& after = character.GetUpgradeNewAttrs();
    after.clear();
    std::memset(character.GetUpgradeNewStats(), 0, sizeof(CharacterData::StatsBlock));
    Append(after, hero.GetAttribute3());
    Append(after, hero.GetAttribute4());
    if (hero.GetAttribute4()) {
        Append(after, star ? hero.GetAttribute8() : hero.GetAttribute5());
    }
    Append(after, hero.GetAttribute6());
    std::memcpy(character.GetUpgradeNewStats(), &hero.GetHeroRecord(), sizeof(CharacterData::StatsBlock));
}

// Used where the items only have to be stored. The class reply walks its items itself, because it
// has to compare each with the held count before updating it.
void UpdateItems(const std::vector<BackPackItem>& items)
{
    if (BackPackData* backpack = Data<BackPackData>()) {
        for (const BackPackItem& item : items) {
            backpack->UpdateItem(item);
        }
    }
}

// The new hero shown by the recruit window while the hero list is open, with its sound.
void ShowRecruitedHero(unsigned int cfgId)
{
    // With the hero list closed nothing is shown and no sound is played; the recruited hero has
    // already been stored by the caller.
    if (!GameControllerManager::IsOpened("HeroListWnd")) {
        return;
    }
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    const HeroRow* row = heroes ? heroes->GetHero(cfgId) : nullptr;
    if (!row) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("have_hero", 0);
    bundle->PutString("hero_name", row->name.c_str());
    bundle->PutUInt32("hero_view_id", row->view_id);
    bundle->PutUInt32("hero_star", row->allow_recruit);
    bundle->PutUInt32("hero_stone", 0);
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ShowHeroWnd", 0, bundle);
    if (!row->hero_se.empty()) {
        PlayEffect(row->hero_se.c_str(), false);
    }
}

} // namespace

// Entry point of every 7001 message. The operation word is read here, which leaves the cursor on
// the first byte behind it. The same reader is then passed by reference to the handler, which must
// read its fields in wire order. Without the processer the message is dropped.
void MsgHero::Process()
{
    CharacterMessageProcesser* processer =
        MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
    if (!processer) {
        return;
    }
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    const uint32_t operation = body.ReadU32();
    processer->OnHeroMessage(operation, body);
}

// Each handler checks its own result word where the operation has one; the three list pushes 7003,
// 7008 and 7010 have none and begin directly with their count.
void CharacterMessageProcesser::OnHeroMessage(uint32_t operation, CBufferResolve& body)
{
    switch (operation) {
    case kOpHeroList: OnHeroList(body); break;
    case kOpEquipEnchanted: OnEquipEnchant(body); break;
    case kOpHeroEquipList: OnHeroEquipList(body); break;
    case kOpHeroSkillList: OnHeroSkillList(body); break;
    case kOpHeroRecruited: OnHeroRecruited(body); break;
    case kOpHeroStarUpDone: OnHeroStarUp(body); break;
    case kOpHeroClassUpDone: OnHeroClassUp(body); break;
    case kOpWearEquipDone: OnHeroWearEquip(body); break;
    case kOpHeroSkillUpDone: OnHeroSkillUp(body); break;
    case kOpSkillPointsBought: OnSkillPointsBought(body); break;
    default: break;
    }
}

void CharacterMessageProcesser::OnHeroList(CBufferResolve& body)
{
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    // A count beyond the frame is cut to the records it holds.
    const uint32_t count = body.CapCount(body.ReadU32(), kHeroWireRecordSize);
    for (uint32_t i = 0; i < count; ++i) {
        character->UpdateHero(ReadHeroRecord(body), 1, 1);
    }
    // The lists are rebuilt once, after the last record, instead of once per hero. This also
    // happens for an empty push.
    character->RefreshHeroLists();
}

// Stores each equipment entry, then recalculates the heroes a single time, since their values
// should be worked out from the complete set. An empty push changes nothing and skips the
// recalculation.
void CharacterMessageProcesser::OnHeroEquipList(CBufferResolve& body)
{
    const std::vector<HeroEquipEntry> entries = ReadList<HeroEquipEntry>(body);
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    for (const HeroEquipEntry& entry : entries) {
        character->UpdateHeroEquip(entry);
    }
    if (!entries.empty()) {
        character->RecalculateHeroes();
    }
}

// Works like the equipment push: all skill entries are stored before the one recalculation, and an
// empty list causes none.
void CharacterMessageProcesser::OnHeroSkillList(CBufferResolve& body)
{
    const std::vector<HeroSkillEntry> entries = ReadList<HeroSkillEntry>(body);
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    for (const HeroSkillEntry& entry : entries) {
        character->UpdateHeroSkill(entry);
    }
    if (!entries.empty()) {
        character->RecalculateHeroes();
    }
}

// Reads the whole reply before applying any of it: silver, equipment, heroes, items. The reads
// must keep this order because each list begins where the one before it ended.
void CharacterMessageProcesser::OnEquipEnchant(CBufferResolve& body)
{
    if (!Succeeded(body)) {
        return;
    }
    const uint32_t silver = body.ReadU32();
    const std::vector<HeroEquipEntry> equips = ReadList<HeroEquipEntry>(body);
    const std::vector<HeroRecord> heroes = ReadHeroes(body);
    const std::vector<BackPackItem> items = ReadList<BackPackItem>(body);
    // The silver in the reply is the new balance, not the price, so it is set and not subtracted.
    // It is applied even when the character or backpack data is missing, in which case the method
    // ends below without the success notification.
    if (LeadingActor* actor = Actor()) {
        actor->SetSilver(silver);
        Post("on_money_changed");
    }
    CharacterData* character = Data<CharacterData>();
    if (!character || !Data<BackPackData>()) {
        return;
    }
    // Equipment goes in before the heroes, so that the recalculation in the next loop runs after
    // the new entries have been stored.
    for (const HeroEquipEntry& entry : equips) {
        character->UpdateHeroEquip(entry);
    }
    for (const HeroRecord& record : heroes) {
        character->UpdateHero(record, 1, 1);
        // The hero is looked up again by its id because the recalculation has to work on the
        // stored hero, not on the record from the wire.
        if (Hero* hero = character->GetHero(record.dbId)) {
            hero->CalculateAttributes();
            hero->CalculatePower();
        }
    }
    UpdateItems(items);
    Post("on_equip_enchant_success");
}

// Applies a recruit reply in steps: silver and items first, then the heroes, their skills and
// their runes, and last the lists and values built from them. All five fields are read up front,
// so leaving early cannot put the cursor out of step.
void CharacterMessageProcesser::OnHeroRecruited(CBufferResolve& body)
{
    if (!Succeeded(body)) {
        return;
    }
    const uint32_t silver = body.ReadU32();
    const std::vector<BackPackItem> items = ReadList<BackPackItem>(body);
    const std::vector<HeroRecord> heroes = ReadHeroes(body);
    const std::vector<HeroSkillEntry> skills = ReadList<HeroSkillEntry>(body);
    const std::vector<RuneRecord> runes = ReadList<RuneRecord>(body);
    if (LeadingActor* actor = Actor()) {
        actor->SetSilver(silver);
        Post("on_character_property_changed");
    }
    UpdateItems(items);
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    // Each hero is stored before its window is opened. The window takes its contents from the
    // hero's configuration row, found by cfgId, and not from the record.
    for (const HeroRecord& record : heroes) {
        character->UpdateHero(record, 1, 1);
        ShowRecruitedHero(record.cfgId);
    }
    for (const HeroSkillEntry& entry : skills) {
        character->UpdateHeroSkill(entry);
    }
    // Without skill entries the reply ends here: heroes and items are already stored, but the
    // rune, list and notification steps below do not run.
    if (skills.empty()) {
        return;
    }
    MessageProcesserManager::GetInstance()->GetProcesser<RuneMessageProcesser>();
    if (RuneData* runeData = Data<RuneData>()) {
        for (const RuneRecord& rune : runes) {
            runeData->UpdateRuneRecord(&rune);
        }
    }
    // These wait until heroes, skills and runes are all in, and the notification comes last so
    // that its listeners find the finished state.
    character->RefreshHeroLists();
    character->RecalculateHeroes();
    Post("on_hero_num_changed");
}

// Completes what RequestHeroStarUp began: that request filled the "before" snapshot, and this
// reply updates the hero and fills "after". The waiting window is hidden before the result is
// tested, so a refused request does not leave it standing.
void CharacterMessageProcesser::OnHeroStarUp(CBufferResolve& body)
{
    HideCommunicateWindow(kStarUpWaitMode);
    if (!Succeeded(body)) {
        return;
    }
    const uint32_t silver = body.ReadU32();
    const std::vector<BackPackItem> items = ReadList<BackPackItem>(body);
    // Both lists are checked before silver, items or heroes are touched, so a reply that is too
    // long leaves the player's data as it was.
    if (!Fits(items.size(), kMaxStarUpItems, kOpHeroStarUpDone)) {
        return;
    }
    const std::vector<HeroRecord> heroes = ReadHeroes(body);
    if (!Fits(heroes.size(), kMaxStarUpHeroes, kOpHeroStarUpDone)) {
        return;
    }
    CharacterData* character = Data<CharacterData>();
    if (character) {
        character->SetPlayerResource(100, silver);
    }
    UpdateItems(items);
    if (character) {
        for (const HeroRecord& record : heroes) {
            character->UpdateHero(record, 1, 1);
            Hero* hero = character->GetHero(record.dbId);
            if (!hero) {
                // A hero that cannot be found after its update ends the loop, and the records
                // behind it are not applied. Items and silver stay applied and the notification is
                // still posted.
                break;
            }
            TakeAfterSnapshot(*character, *hero, true);
        }
    }
    Post("on_hero_star_changed");
}

// Completes RequestHeroClassUp. Besides updating the hero and its "after" snapshot, it works out
// which items were gained, as the bonus list, and replaces the hero's skills.
void CharacterMessageProcesser::OnHeroClassUp(CBufferResolve& body)
{
    HideCommunicateWindow(kClassUpWaitMode);
    if (!Succeeded(body)) {
        return;
    }
    // The skip is computed from the capped count, so it stays within the frame: 3 records move the
    // cursor 120 bytes, to the count of the hero list.
    body.Skip(body.CapCount(body.ReadU32(), kClassUpSkippedSize) * kClassUpSkippedSize);
    const std::vector<HeroRecord> heroes = ReadHeroes(body);
    if (!Fits(heroes.size(), kMaxClassUpHeroes, kOpHeroClassUpDone)) {
        return;
    }
    const std::vector<HeroSkillEntry> skills = ReadList<HeroSkillEntry>(body);
    if (!Fits(skills.size(), kMaxClassUpSkills, kOpHeroClassUpDone)) {
        return;
    }
    const std::vector<BackPackItem> items = ReadList<BackPackItem>(body);
    if (BackPackData* backpack = Data<BackPackData>()) {
        // The bonus list and its kind are reset first, so gains left from an earlier award cannot
        // mix with this one.
        backpack->ClearBonusItems();
        backpack->SetBonusKind(0);
        for (const BackPackItem& item : items) {
            // The records carry new totals, so the old count has to be taken before UpdateItem
            // overwrites it. With 3 held and a record of 5, the bonus entry says 2 while the
            // backpack is set to 5. An item not held yet counts from 0, so its whole count is a
            // gain.
            const BackPackItem* held = backpack->GetItem(item.itemId);
            // A record whose count did not rise (a spent or unchanged item) is no bonus: the award
            // list would show it as a gain of nothing, and unsigned a fall would wrap to billions.
            const unsigned int before = held ? held->count : 0;
            if (item.count > before) {
                BackPackItem gain = item;
                gain.count = item.count - before;
                backpack->GetBonusItems().push_back(gain);
            }
            backpack->UpdateItem(item);
        }
        // The kind becomes 1 only when at least one item rose; a reply that only spends items
        // leaves it at 0.
        if (!backpack->GetBonusItems().empty()) {
            backpack->SetBonusKind(1);
        }
    }
    CharacterData* character = Data<CharacterData>();
    if (character) {
        for (const HeroRecord& record : heroes) {
            // The old skills are removed because the reply brings the hero's skills anew. They are
            // stored after this loop; storing them earlier would let the clearing wipe them out.
            character->ClearHeroSkills(record.dbId);
            character->UpdateHero(record, 1, 1);
            Hero* hero = character->GetHero(record.dbId);
            if (!hero) {
                break;
            }
            TakeAfterSnapshot(*character, *hero, false);
        }
        for (const HeroSkillEntry& entry : skills) {
            character->UpdateHeroSkill(entry);
        }
    }
    Post("on_hero_class_changed");
}

// Wearing equipment shows no waiting window, so there is none to hide here. The items go through
// the backpack processer's ApplyItems instead of the local UpdateItems.
void CharacterMessageProcesser::OnHeroWearEquip(CBufferResolve& body)
{
    if (!Succeeded(body)) {
        return;
    }
    const std::vector<BackPackItem> items = ReadList<BackPackItem>(body);
    const std::vector<HeroEquipEntry> equips = ReadList<HeroEquipEntry>(body);
    const std::vector<HeroRecord> heroes = ReadHeroes(body);
    MessageProcesserManager::GetInstance()->GetProcesser<BackPackMessageProcesser>()->ApplyItems(
        items.data(), uint32_t(items.size()));
    if (CharacterData* character = Data<CharacterData>()) {
        for (const HeroEquipEntry& entry : equips) {
            character->UpdateHeroEquip(entry);
        }
        for (const HeroRecord& record : heroes) {
            character->UpdateHero(record, 1, 1);
        }
    }
    Post("on_hero_wear_equip_success");
}

// Applies the new silver and skill point balances, the raised skill, the changed heroes and the
// cooling entries. Each part is skipped on its own when its data object is missing, and the
// notification is posted in any case after a success.
void CharacterMessageProcesser::OnHeroSkillUp(CBufferResolve& body)
{
    HideCommunicateWindow(kSkillUpWaitMode);
    if (!Succeeded(body)) {
        return;
    }
    const uint32_t silver = body.ReadU32();
    const uint32_t points = body.ReadU32();
    HeroSkillEntry skill;
    // Exactly one skill record stands here, without a count in front of it, unlike the lists that
    // follow.
    body.ReadRecord(skill);
    const std::vector<HeroRecord> heroes = ReadHeroes(body);
    const std::vector<CoolingEntry> coolings = ReadList<CoolingEntry>(body);
    if (LeadingActor* actor = Actor()) {
        actor->SetSilver(silver);
        actor->SetSkillPoint(points);
    }
    if (CharacterData* character = Data<CharacterData>()) {
        character->UpdateHeroSkill(skill);
        for (const HeroRecord& record : heroes) {
            character->UpdateHero(record, 1, 1);
        }
    }
    if (CoolingData* cooling = Data<CoolingData>()) {
        for (const CoolingEntry& entry : coolings) {
            cooling->UpdateCooling(entry);
        }
    }
    Post("on_hero_skill_level_up");
}

// Both numbers in the reply are new balances. The price and the gain therefore have to be derived
// from the actor's old values, which is why those are read first and overwritten only at the end.
void CharacterMessageProcesser::OnSkillPointsBought(CBufferResolve& body)
{
    HideCommunicateWindow(kBuySkillPointsWaitMode);
    if (!Succeeded(body)) {
        return;
    }
    const uint32_t gold = body.ReadU32();
    const uint32_t points = body.ReadU32();
    LeadingActor* actor = Actor();
    if (!actor) {
        return;
    }
    const uint32_t goldBefore = actor->GetGold();
    const uint32_t pointsBefore = actor->GetSkillPoint();
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const std::string item = language ? language->GetFormatString(kSkillPointsItemText) : std::string();
    // The subtraction is done in double so that it keeps its sign: 500 gold before and 450 after
    // gives a price of 50, while a balance that rose gives a negative number instead of wrapping
    // around as unsigned.
    AnalyticsBuy(item.c_str(), 1, static_cast<double>(goldBefore) - static_cast<double>(gold));
    // The test keeps the unsigned difference from wrapping: going from 3 to 13 points announces
    // 10, and an unchanged or lower balance shows no toast.
    if (points > pointsBefore) {
        const std::string text = language ? language->GetFormatString(kSkillPointsGainedText, points - pointsBefore)
                                          : std::string();
        ShowToast(text.c_str());
    }
    actor->SetGold(gold);
    actor->SetSkillPoint(points);
}
