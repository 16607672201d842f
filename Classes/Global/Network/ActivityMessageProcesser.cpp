/*
 * Sends the activity requests and applies the activity replies to ActivityData, the leading actor,
 * the backpack and the hero data. One message type carries all operations: OnActivityMessage reads
 * the leading code and passes the same body on to the matching handler, which continues behind
 * that code. Most handlers check their data, read the result, store the fields in wire order and
 * then redraw the hub if it is open. Lists are capped by a record size before they are read, and
 * the count as sent may be stored beside them. Since the cursor only moves forward, a changed or
 * missing read shifts the fields behind it.
 */
#include "ActivityMessageProcesser.h"

#include <cstring>
#include <map>
#include <string>

#include "ActivityController.h"
#include "ActivityData.h"
#include "Analytics.h"
#include "BackPackData.h"
#include "BaseDataConfig.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "EMClock.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "HeroRecords.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"
#include "ReplyDispatch.h"
#include "RuneData.h"
#include "WireBody.h"

namespace {

// Text ids for the award toast and for the item name reported with a hero draw.
constexpr uint32_t kAwardToast = 20000152;
constexpr uint32_t kHeroDrawText = 20100284;
// An activity list record: three words, a 64-byte name and one word, 12 + 64 + 4 = 80 bytes.
constexpr uint32_t kRecordSize = 80;
// A growth plan record: one word, 64 skipped bytes, five words and 64 more skipped bytes, 4 + 64 +
// 20 + 64 = 152.
constexpr uint32_t kGrowthEntrySize = 152;

template <class T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

// The request type is the same for all operations; the first word of the body says which one is
// meant.
bool Send(const void* body, int32_t size)
{
    return SendMessageEx(ActivityMessageProcesser::kRequestType, body, size);
}

// A fixed char[N] field up to its first 0.
std::string ReadText(CBufferResolve& body, uint32_t size)
{
    // The buffer bounds the field: size must not exceed 640. A field without a 0 is taken at its
    // full width.
    char text[640] = {};
    body.ReadBytes(text, size);
    return std::string(text, strnlen(text, size));
}

// Reads the result word and shows the code of a refusal itself, so callers just return on false.
// It must be called once, with the cursor on that word.
bool ReadResult(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != ActivityMessageProcesser::kResultSuccess) {
        ShowErrorCode(result);
        return false;
    }
    return true;
}

// Null while the hub is not open. Callers look it up again rather than keep the pointer, as the
// screen can close between two uses.
ActivityController* OpenHub()
{
    return GameControllerManager::GetOpened<ActivityController>("ActivityWnd");
}

void Redraw()
{
    if (ActivityController* hub = OpenHub()) {
        hub->RefreshActivityPage();
    }
}

BaseDataConfig* BaseData()
{
    return GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
}

void PlayAwardSound(BaseDataConfig& base)
{
    PlayEffect(base.GetString("DEFAULT_TASK_AUDIO_EFFECT", ""), false);
}

// The cap uses sizeof(ActivityEntry) while each turn takes eight bytes, so the struct has to stay
// two packed words. The result can hold fewer entries than count.
std::vector<ActivityEntry> ReadEntries(CBufferResolve& body, uint32_t count)
{
    std::vector<ActivityEntry> entries;
    const uint32_t n = body.CapCount(count, sizeof(ActivityEntry));
    for (uint32_t i = 0; i < n; ++i) {
        ActivityEntry entry;
        entry.goodsId = body.ReadU32();
        entry.count = body.ReadU32();
        entries.push_back(entry);
    }
    return entries;
}

// Items at the cursor: count and records, each into the backpack.
void ApplyItems(CBufferResolve& body, BackPackData& backpack)
{
    // ReadRecord fills the struct straight from the wire, so the layout of BackPackItem is the
    // record's layout.
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(BackPackItem));
    for (uint32_t i = 0; i < n; ++i) {
        BackPackItem item;
        body.ReadRecord(item);
        backpack.UpdateItem(item);
    }
}

// Appends to the plan already held, so both callers clear it first; otherwise the old entries
// would stay in front of the new ones.
void ReadGrowthPlan(CBufferResolve& body, ActivityData& data)
{
    const uint32_t n = body.CapCount(body.ReadU32(), kGrowthEntrySize);
    for (uint32_t i = 0; i < n; ++i) {
        ActivityGiftEntry entry;
        entry.entryId = body.ReadU32();
        body.Skip(64);
        entry.level = body.ReadU32();
        entry.gold = body.ReadU32();
        entry.vipLevel = body.ReadU32();
        entry.fifthValue = body.ReadU32();
        entry.vipGold = body.ReadU32();
        body.Skip(64);
        data.m_growthPlan.push_back(entry);
    }
}

// What 9112 and 9116 share behind their award-taken word: sound, toast, silver, gold, items.
// Without the base-data table or the leading actor nothing happens.
template <class StoreTaken>
void ApplyAwardTaken(CBufferResolve& body, StoreTaken store)
{
    BaseDataConfig* base = BaseData();
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!base || !actor) {
        return;
    }
    PlayAwardSound(*base);
    ShowToastById(kAwardToast);
    // The caller's function decides where the award-taken word goes, as the month card and the
    // first recharge keep it in different places. The word is read here, so the silver and gold
    // behind it line up.
    store(body.ReadU32());
    actor->SetSilver(body.ReadU32());
    actor->SetGold(body.ReadU32());
    // The items are the last part of the reply, so nothing behind them is lost when there is no
    // backpack; the page is then not redrawn either.
    if (BackPackData* backpack = Data<BackPackData>()) {
        ApplyItems(body, *backpack);
        Redraw();
    }
}

} // namespace

// Sends the bare code: a body of four bytes, for operations without an argument.
bool ActivityMessageProcesser::SendOperation(uint32_t code)
{
    return Send(&code, static_cast<int32_t>(sizeof(code)));
}

bool ActivityMessageProcesser::SendOperationWithValue(uint32_t code, uint32_t value)
{
    const uint32_t body[2] = { code, value };
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

bool ActivityMessageProcesser::SendTriple(uint32_t code, uint32_t activityId, uint32_t value)
{
    const uint32_t body[3] = { code, activityId, value };
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

// Takes the operation code off the body, so each handler starts at its own first field, the result
// word. An unknown code is ignored.
void ActivityMessageProcesser::OnActivityMessage(CBufferResolve& body)
{
    switch (body.ReadU32()) {
    case 9108: OnActivityList(body); break;
    case 9110: OnMonthCardInfo(body); break;
    case 9112: OnMonthCardAwardTaken(body); break;
    case 9114: OnFirstRechargeInfo(body); break;
    case 9116: OnFirstRechargeAwardTaken(body); break;
    case 9118: OnGrowthPlanInfo(body); break;
    case 9120: OnGrowthPlanAwardTaken(body); break;
    case 9122: OnMonthCardAwardTable(body); break;
    // The three timed pages share one layout and one handler; the number picks the block. The
    // kinds do not follow the codes: 9124 is kind 5, 9128 kind 4 and 9136 kind 6, and the taken
    // replies below use the same pairs.
    case 9124: OnTimedAwardPage(body, 5); break;
    case 9128: OnTimedAwardPage(body, 4); break;
    case 9136: OnTimedAwardPage(body, 6); break;
    case 9126: OnTimedAwardTaken(body, 5); break;
    case 9130: OnTimedAwardTaken(body, 4); break;
    case 9138: OnTimedAwardTaken(body, 6); break;
    case 9132: OnHeroDrawPage(body); break;
    case 9134: OnHeroDrawResult(body); break;
    case 9142: OnBroadcastPage(body); break;
    case 9144: OnEliteAwardPage(body); break;
    default: break;
    }
}

void ActivityMessageProcesser::OnActivityList(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    if (!data) {
        return;
    }
    // Reset before the result is read, so a refused request leaves no old list behind.
    data->Reset();
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        // The screen that would take the waiting window down does not open.
        HideCommunicateWindow(kListWaitMode);
        ShowErrorCode(result);
        return;
    }
    data->m_count = body.ReadU32();
    // With an announced count of 5 and room for only 3 records, m_count stays 5 while the list
    // gets 3 entries. Loops over the list should go by its own size.
    const uint32_t n = body.CapCount(data->m_count, kRecordSize);
    for (uint32_t i = 0; i < n; ++i) {
        ActivityNotice notice;
        notice.kind = body.ReadU32();
        notice.activityId = body.ReadU32();
        notice.state = body.ReadU32();
        notice.name = ReadText(body, 64);
        notice.viewed = body.ReadU32();
        data->m_list.push_back(notice);
    }
    // The window opens after the list is filled, so it finds the data when it starts.
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ActivityWnd", 1, nullptr);
}

void ActivityMessageProcesser::OnMonthCardInfo(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    // The data is tested first: without it the result is not read and no error is shown.
    if (!data || !ReadResult(body)) {
        return;
    }
    ActivityItem& card = data->m_monthCard;
    card.leftDays = body.ReadU32();
    card.awardTaken = body.ReadU32();
    card.thirdValue = body.ReadU32();
    card.awardCount = body.ReadU32();
    card.awards = ReadEntries(body, card.awardCount);
    Redraw();
}

void ActivityMessageProcesser::OnMonthCardAwardTaken(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !ReadResult(body)) {
        return;
    }
    ApplyAwardTaken(body, [data](uint32_t taken) { data->m_monthCard.awardTaken = taken; });
}

void ActivityMessageProcesser::OnFirstRechargeInfo(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !ReadResult(body)) {
        return;
    }
    // Built aside and assigned as a whole, so nothing of the previous award remains.
    ActivityAward award;
    for (std::string& text : award.texts) {
        text = ReadText(body, 64);
    }
    award.progress = body.ReadU32();
    award.target = body.ReadU32();
    for (uint32_t& value : award.values) {
        value = body.ReadU32();
    }
    award.awardCount = body.ReadU32();
    award.awards = ReadEntries(body, award.awardCount);
    data->m_firstRecharge = award;
    Redraw();
}

void ActivityMessageProcesser::OnFirstRechargeAwardTaken(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !ReadResult(body)) {
        return;
    }
    // values[1] is the award-taken word of this page; OnFirstRechargeInfo fills it as the second
    // word behind progress and target.
    ApplyAwardTaken(body, [data](uint32_t taken) { data->m_firstRecharge.values[1] = taken; });
}

void ActivityMessageProcesser::OnGrowthPlanInfo(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !ReadResult(body)) {
        return;
    }
    data->ClearGrowthPlan();
    ReadGrowthPlan(body, *data);
    Redraw();
}

// Cannot use ApplyAwardTaken: this reply carries the whole new plan where the others have one
// award-taken word, and only then silver, gold and items.
void ActivityMessageProcesser::OnGrowthPlanAwardTaken(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !ReadResult(body)) {
        return;
    }
    BaseDataConfig* base = BaseData();
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // Tested before the plan is cleared, so an early return leaves the old plan in place.
    if (!base || !actor) {
        return;
    }
    PlayAwardSound(*base);
    ShowToastById(kAwardToast);
    data->ClearGrowthPlan();
    ReadGrowthPlan(body, *data);
    actor->SetSilver(body.ReadU32());
    actor->SetGold(body.ReadU32());
    if (BackPackData* backpack = Data<BackPackData>()) {
        ApplyItems(body, *backpack);
        Redraw();
    }
}

// Clears the table before checking the result, so after a refusal it is empty. The rows vary in
// length, as each carries its own award list; at the end only the hub's award list is refreshed,
// not the page.
void ActivityMessageProcesser::OnMonthCardAwardTable(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    if (!data) {
        return;
    }
    data->ClearMonthCardAwardTable();
    if (!ReadResult(body)) {
        return;
    }
    // Each row is at least its three words.
    const uint32_t rows = body.CapCount(body.ReadU32(), 12);
    for (uint32_t i = 0; i < rows; ++i) {
        ActivityGoal goal;
        goal.vipLevel = body.ReadU32();
        goal.secondValue = body.ReadU32();
        goal.awardCount = body.ReadU32();
        goal.awards = ReadEntries(body, goal.awardCount);
        data->m_monthCardAwards.push_back(goal);
    }
    if (ActivityController* hub = OpenHub()) {
        hub->RefreshAwardList();
    }
}

void ActivityMessageProcesser::OnTimedAwardPage(CBufferResolve& body, uint32_t kind)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !ReadResult(body)) {
        return;
    }
    // The kind comes from the dispatch and can have no block; the rest of the reply is then
    // dropped.
    ActivityBlock* block = data->GetBlock(kind);
    if (!block) {
        return;
    }
    // Without this, emplace below would keep the award states of the previous page.
    block->Reset();
    block->serverValue = body.ReadU32();
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    // The local time of arrival is kept next to the server's value, so the time passed since the
    // reply can be worked out later.
    block->receivedAt = now.tv_sec;
    for (std::string& text : block->texts) {
        text = ReadText(body, 64);
    }
    block->startTime = body.ReadU32();
    block->endTime = body.ReadU32();
    block->itemCount = body.ReadU32();
    // The item layout depends on the kind. ReadItems has to stop exactly behind the items, because
    // the next word is taken as the number of award states.
    block->ReadItems(body, kind);
    const uint32_t states = body.CapCount(body.ReadU32(), 8);
    for (uint32_t i = 0; i < states; ++i) {
        const uint32_t key = body.ReadU32();
        const uint32_t state = body.ReadU32();
        // Eight bytes a pair. If a key comes twice, emplace keeps the first state.
        block->awardStates.emplace(key, state);
    }
    Redraw();
}

void ActivityMessageProcesser::OnTimedAwardTaken(CBufferResolve& body, uint32_t kind)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !ReadResult(body)) {
        return;
    }
    BaseDataConfig* base = BaseData();
    ActivityBlock* block = data->GetBlock(kind);
    if (!base || !block) {
        return;
    }
    PlayAwardSound(*base);
    ShowToastById(kAwardToast);
    // Read in a statement of its own: C++ does not fix the order in which arguments are evaluated,
    // so two reads inside one call could swap key and state.
    const uint32_t key = body.ReadU32();
    block->SetAwardState(key, body.ReadU32());
    // The three totals are read into locals before the actor is looked up, so the cursor reaches
    // the items even without an actor. Their order is strength, gold, silver, unlike the silver
    // and gold of the other award replies.
    const uint32_t strength = body.ReadU32();
    const uint32_t gold = body.ReadU32();
    const uint32_t silver = body.ReadU32();
    if (LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor()) {
        actor->SetStrength(strength);
        actor->SetGold(gold);
        actor->SetSilver(silver);
    }
    // Every record the frame holds is applied: no fixed room bounds the list.
    if (BackPackData* backpack = Data<BackPackData>()) {
        ApplyItems(body, *backpack);
    }
    Redraw();
}

void ActivityMessageProcesser::OnHeroDrawPage(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !ReadResult(body)) {
        return;
    }
    ActivityBlock& block = data->m_heroDrawBlock;
    // Reset first, so fields this page does not carry keep nothing from an earlier reply.
    block.Reset();
    for (std::string& text : block.texts) {
        text = ReadText(body, 64);
    }
    block.startTime = body.ReadU32();
    block.endTime = body.ReadU32();
    block.heroId = body.ReadU32();
    block.heroSecondValue = body.ReadU32();
    block.drawPrice = body.ReadU32();
    block.freeDraws = body.ReadU32();
    Redraw();
}

// Applies a draw in wire order: totals, five values for the opening effect, items, heroes, skills
// and runes. The effect is played at the very end, when the drawn things are already in the data.
void ActivityMessageProcesser::OnHeroDrawResult(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !ReadResult(body)) {
        return;
    }
    BaseDataConfig* base = BaseData();
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!base || !actor) {
        return;
    }
    PlayAwardSound(*base);
    const uint32_t freeDraws = body.ReadU32();
    const uint32_t strength = body.ReadU32();
    const uint32_t gold = body.ReadU32();
    const uint32_t silver = body.ReadU32();
    // Held until the end, as PlayBoxOpen takes them after all the lists have been applied.
    uint32_t r[5];
    for (uint32_t& value : r) {
        value = body.ReadU32();
    }
    actor->SetSilver(silver);
    // In double precision: a rise gives a negative price, which reports nothing.
    const double price = static_cast<double>(actor->GetGold()) - static_cast<double>(gold);
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    AnalyticsBuy(language ? language->GetFormatString(kHeroDrawText).c_str() : "", 1, price);
    actor->SetGold(gold);
    actor->SetStrength(strength);
    data->m_heroDrawBlock.freeDraws = freeDraws;

    BackPackData* backpack = Data<BackPackData>();
    if (backpack) {
        ApplyItems(body, *backpack);
    } else {
        // Steps over the item records, capped count times record size, so the hero count behind
        // them is still read from its own place.
        body.Skip(body.CapCount(body.ReadU32(), sizeof(BackPackItem)) * uint32_t(sizeof(BackPackItem)));
    }
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    // Heroes go in before their skills, in wire order, so a skill entry finds the hero it belongs
    // to already handed over.
    const uint32_t heroes = body.CapCount(body.ReadU32(), sizeof(HeroRecord));
    for (uint32_t i = 0; i < heroes; ++i) {
        HeroRecord record;
        body.ReadRecord(record);
        character->UpdateHero(record, 1, 1);
    }
    const uint32_t skills = body.CapCount(body.ReadU32(), sizeof(HeroSkillEntry));
    for (uint32_t i = 0; i < skills; ++i) {
        HeroSkillEntry entry;
        body.ReadRecord(entry);
        character->UpdateHeroSkill(entry);
    }
    // A drawn hero was computed before its skills arrived; its passive ones add to its attributes.
    if (skills > 0) {
        character->RecalculateHeroes();
    }
    RuneData* runes = Data<RuneData>();
    if (!runes) {
        return;
    }
    // The last list of the reply, so the missing RuneData above could end the handler without
    // leaving anything unread that is needed.
    const uint32_t count = body.CapCount(body.ReadU32(), sizeof(RuneRecord));
    for (uint32_t i = 0; i < count; ++i) {
        RuneRecord record;
        body.ReadRecord(record);
        runes->UpdateRune(record);
    }
    if (ActivityController* hub = OpenHub()) {
        hub->RefreshActivityPage();
        // The redraw may have closed the screen.
        if ((hub = OpenHub())) {
            hub->PlayBoxOpen(r[0], r[1], r[2], r[3], r[4]);
        }
    }
}

void ActivityMessageProcesser::OnBroadcastPage(CBufferResolve& body)
{
    ActivityData* data = Data<ActivityData>();
    if (!data || !ReadResult(body)) {
        return;
    }
    // Replaced by a fresh object, so the entries are not appended to those of an earlier page.
    data->m_broadcast = ActivityBroadcast();
    data->m_broadcast.title = ReadText(body, 64);
    const uint32_t n = body.CapCount(body.ReadU32(), ActivityBroadcastEntry::kRecordSize);
    for (uint32_t i = 0; i < n; ++i) {
        ActivityBroadcastEntry entry;
        // Entries are kept as raw bytes of kRecordSize, not split into fields here.
        body.ReadBytes(entry.bytes, ActivityBroadcastEntry::kRecordSize);
        data->m_broadcast.entries.push_back(entry);
    }
    Redraw();
}

// Joins two lists of the reply: the details are first gathered by key, then each row receives the
// details whose keys lie in its range. The rows hold copies, so the map can go at the end.
void ActivityMessageProcesser::OnEliteAwardPage(CBufferResolve& body)
{
    if (!ReadResult(body)) {
        return;
    }
    ActivityData* data = Data<ActivityData>();
    if (!data) {
        return;
    }
    EliteAwardInfo& info = data->m_eliteAwards;
    info = EliteAwardInfo();
    body.Skip(64);
    info.title = ReadText(body, 64);
    info.description = ReadText(body, 64);
    info.startTime = body.ReadU32();
    info.endTime = body.ReadU32();
    std::map<uint32_t, EliteAwardDetail> details;
    const uint32_t d = body.CapCount(body.ReadU32(), EliteAwardDetail::kRecordSize);
    for (uint32_t i = 0; i < d; ++i) {
        EliteAwardDetail detail;
        body.ReadBytes(detail.bytes, EliteAwardDetail::kRecordSize);
        // The first word of a detail is its key. A second detail with the same key is dropped, as
        // emplace keeps the first.
        details.emplace(detail.GetU32(0), detail);
    }
    // Rows are fixed records of 372 bytes; the cap and the read below must use the same number.
    const uint32_t rows = body.CapCount(body.ReadU32(), 372);
    for (uint32_t i = 0; i < rows; ++i) {
        EliteAwardEntry entry;
        body.ReadBytes(entry.row.bytes, 372);
        // Walks the stored keys of the range, not every number in it: a range up to the largest
        // key would otherwise run 2^32 steps.
        if (entry.GetFirstKey() <= entry.GetLastKey()) {
            // Both ends of the range count. With stored keys 2, 3, 5 and 9 and the range 3 to 5,
            // the walk starts at 3 and stops before 9, giving 3 and 5. A reversed range has to be
            // kept out by the test above, since the start could then lie behind end and the loop
            // would miss it.
            const auto end = details.upper_bound(entry.GetLastKey());
            for (auto it = details.lower_bound(entry.GetFirstKey()); it != end; ++it) {
                entry.details.push_back(it->second);
            }
        }
        info.entries.push_back(entry);
    }
    Redraw();
}

// Entry point of an activity reply; the body is handled from its operation code on.
void CMsgActivity::Process()
{
    ProcessReply(*this, &ActivityMessageProcesser::OnActivityMessage);
}
