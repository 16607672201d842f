/*
 * Builds the arena's requests and turns the arena's replies into stored data and notifications.
 * Each request is a little-structured body that opens with its code and goes out through Send. A
 * reply enters at MsgArenaOperateResult::Process and is routed by OnArenaMessage, whose handlers
 * read the rest of the body strictly in field order, as the reads share one cursor. Results land
 * in ArenaData and the other data objects before a notification is posted, so a listener finds the
 * new values. Fight start and fight result share their work with BattleMessageProcesser.
 */
#include "ArenaMessageProcesser.h"

#include <cstdio>
#include <cstring>

#include "Analytics.h"
#include "ArenaData.h"
#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BWRichParser.h"
#include "BackPackData.h"
#include "BattleInfoData.h"
#include "BattleMessageProcesser.h"
#include "ByteBuffer.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "FormationController.h"
#include "FormationInfoData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "Hero.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "NetMessages.h"
#include "Network.h"
#include "ReplyDispatch.h"
#include "WireBody.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;

namespace {

// ReportPurchase looks these ids up in LanguageConfig to name the purchase in the analytics
// report.
constexpr uint32_t kBuyChallengesText = 20100278;
constexpr uint32_t kClearCoolDownText = 20100279;

// May yield null, so every handler checks the pointer before it writes.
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

bool Send(const void* body, int32_t size)
{
    return SendMessageEx(ArenaMessageProcesser::kRequestType, body, size);
}

// Serves requests without arguments: the body is just the four bytes of the code.
bool SendCode(uint32_t code)
{
    return Send(&code, static_cast<int32_t>(sizeof(code)));
}

// Consumes the result word that follows the reply code. On any other value than success it shows
// the error and returns false, and the caller must then read no further fields.
bool ReadResult(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != ArenaMessageProcesser::kResultSuccess) {
        ShowErrorCode(result);
        return false;
    }
    return true;
}

// Writes 40 bytes from the offset, so the body needs that much room. A null list is allowed and is
// sent as five zero ids.
void PutHeroIds(uint8_t* body, size_t offset, const uint64_t heroIds[5])
{
    for (int i = 0; i < 5; ++i) {
        PutU64(body, offset + 8 * i, heroIds ? heroIds[i] : 0);
    }
}

// The gold paid, in double precision: a rise gives a negative price, which reports nothing.
void ReportPurchase(LeadingActor& actor, uint32_t textId, uint32_t newGold)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    // Must come before SetGold, which overwrites the old amount: 500 held and 450 reported gives a
    // price of 50.
    const double price = static_cast<double>(actor.GetGold()) - static_cast<double>(newGold);
    AnalyticsBuy(language ? language->GetFormatString(textId).c_str() : "", 1, price);
    actor.SetGold(newGold);
}

// Fills the record's raw bytes straight from the body, so T must offer a bytes array with room for
// its kRecordSize.
template <class T>
T ReadArenaRecord(CBufferResolve& body)
{
    T record;
    body.ReadBytes(record.bytes, T::kRecordSize);
    return record;
}

void ApplyCoolings(CBufferResolve& body)
{
    // The count is read and passed through CapCount with the entry size before it drives the loop,
    // so the number on the wire is not used as it stands.
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(CoolingEntry));
    CoolingData* cooling = Data<CoolingData>();
    if (!cooling) {
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        CoolingEntry entry;
        body.ReadRecord(entry);
        cooling->UpdateCooling(entry);
    }
}

// Reads a text field of fixed width. The size must not exceed the 64 bytes of the local array; the
// callers pass 40 and 32. A text that fills its field has no terminator, which is why strnlen
// bounds the length.
std::string ReadText(CBufferResolve& body, uint32_t size)
{
    char text[64] = {};
    body.ReadBytes(text, size);
    return std::string(text, strnlen(text, size));
}

} // namespace

// Takes the ids in the order of the vector and always gives five. Three slots fill the first three
// places and leave two zeros; slots after the fifth are dropped.
std::array<uint64_t, 5> ArenaMessageProcesser::MakeHeroIdList(const std::vector<FormationSlot>& slots)
{
    std::array<uint64_t, 5> ids = {};
    for (size_t i = 0; i < ids.size() && i < slots.size(); ++i) {
        ids[i] = slots[i].heroId;
    }
    return ids;
}

bool ArenaMessageProcesser::RequestArenaInfo() { return SendCode(14003); }
bool ArenaMessageProcesser::BuyChallenges() { return SendCode(14005); }
bool ArenaMessageProcesser::RequestRankList() { return SendCode(14009); }
bool ArenaMessageProcesser::ClearCoolDown() { return SendCode(14013); }
bool ArenaMessageProcesser::RequestFightRecords() { return SendCode(14015); }
bool ArenaMessageProcesser::ChangeTargets() { return SendCode(14017); }

bool ArenaMessageProcesser::Challenge(uint64_t opponentId, const uint64_t heroIds[5])
{
    // 4 bytes of code, 40 of hero ids and 8 of opponent id make 52. The offsets below depend on
    // this layout.
    uint8_t body[52] = {};
    PutU32(body, 0, 14007);
    PutHeroIds(body, 4, heroIds);
    PutU64(body, 44, opponentId);
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

bool ArenaMessageProcesser::SaveDefenceFormation(const uint64_t heroIds[5])
{
    // The code and the five hero ids: 4 + 40 = 44 bytes.
    uint8_t body[44] = {};
    PutU32(body, 0, 14011);
    PutHeroIds(body, 4, heroIds);
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

bool ArenaMessageProcesser::RequestCharDetail(uint64_t characterId)
{
    uint8_t body[12] = {};
    PutU32(body, 0, 14020);
    PutU64(body, 4, characterId);
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

// Builds its body in the network's shared buffer instead of a local array, so the Reset is needed
// to drop whatever an earlier message left there.
bool ArenaMessageProcesser::SendBattleResult(uint64_t participantId, uint32_t stars)
{
    ByteBuffer& buffer = Network::GetInstance()->GetByteBuffer();
    buffer.Reset();
    buffer.AppendU32(14022);
    // The id goes in as two halves, low one first: 0x100000002 is passed as 2 and then 1.
    buffer.AppendU64(static_cast<uint32_t>(participantId), static_cast<uint32_t>(participantId >> 32));
    buffer.AppendU32(stars);
    return Send(buffer.GetBuffer(), buffer.GetLength());
}

bool ArenaMessageProcesser::Revenge(uint64_t opponentId, uint64_t recordId, const uint64_t heroIds[5])
{
    // Same start as a challenge, with the record id added behind the opponent: 4 + 40 + 8 + 8 = 60
    // bytes.
    uint8_t body[60] = {};
    PutU32(body, 0, 14024);
    PutHeroIds(body, 4, heroIds);
    PutU64(body, 44, opponentId);
    PutU64(body, 52, recordId);
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

void ArenaMessageProcesser::OnArenaMessage(CBufferResolve& body)
{
    // Reading the code here moves the cursor on, so each handler starts at the field after it.
    switch (body.ReadU32()) {
    case 14004: OnArenaInfo(body); break;
    case 14006: OnChallengesBought(body); break;
    case 14008: OnFightStart(body); break;
    case 14010: OnRankList(body); break;
    case 14012: OnDefenceSaved(body); break;
    case 14014: OnCoolDownCleared(body); break;
    case 14016: OnFightRecords(body); break;
    case 14018: OnNewTargets(body); break;
    case 14021: OnCharDetail(body); break;
    // Both directions use 14022: SendBattleResult sends it as its request code too, while the
    // other replies with a request here answer with the request's code plus one.
    case 14022: OnBattleResult(body); break;
    case 14023: OnRedPoint(body); break;
    default: break;
    }
}

// Makes one numbered line of rich text per award. Numbers follow the place in the input, so goods
// without a config row leave a gap: with the second of three unknown, the lines read 1 and 3.
// Without a GoodsConfig the text is empty.
std::string ArenaMessageProcesser::BuildAwardText(const std::vector<std::pair<uint32_t, uint32_t>>& awards)
{
    std::string text;
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    if (!goods) {
        return text;
    }
    for (size_t i = 0; i < awards.size(); ++i) {
        const GoodsRow* row = goods->GetGoods(awards[i].first);
        if (!row) {
            continue;
        }
        char line[kAwardLineRoom];
        // Each line names its goods beside the icon: a picture and a count alone do not say what is paid.
        const std::string name = ember::brightwork::BWRichParser::EscapeText(row->name);
        const int length = std::snprintf(line, sizeof(line), "  %d.    <img src='%s' scale='0.4'/>  %s X%d <br/>",
                                         static_cast<int>(i + 1), row->tex.c_str(), name.c_str(),
                                         static_cast<int>(awards[i].second));
        // A cut line would break its tag: it is left out, and the next keeps its own number.
        if (length < 0 || static_cast<size_t>(length) >= sizeof(line)) {
            BW_LOG_WARN("Arena Award Line %d Of Goods %u Is Too Long.", static_cast<int>(i + 1), awards[i].first);
            continue;
        }
        // Stops at the first line that would bring the text to kAwardTextRoom, so the text stays
        // shorter than that and ends on a whole line.
        if (text.size() + static_cast<size_t>(length) >= kAwardTextRoom) {
            BW_LOG_WARN("Arena Award Text Full At Line %d.", static_cast<int>(i + 1));
            break;
        }
        text.append(line, static_cast<size_t>(length));
    }
    return text;
}

void ArenaMessageProcesser::OnArenaInfo(CBufferResolve& body)
{
    ArenaData* arena = Data<ArenaData>();
    if (!arena) {
        return;
    }
    // Runs before the result is known, so an error leaves reset data for the redraw rather than
    // the previous values.
    arena->ResetInfo();
    if (ReadResult(body)) {
        arena->SetCurrentRank(body.ReadU32());
        arena->SetBestRank(body.ReadU32());
        std::vector<std::pair<uint32_t, uint32_t>> awards;
        const uint32_t a = body.CapCount(body.ReadU32(), 8);
        for (uint32_t i = 0; i < a; ++i) {
            // Held in a variable first because C++ does not fix the order in which arguments are
            // evaluated; two reads in one call could swap id and count.
            const uint32_t goodsId = body.ReadU32();
            awards.emplace_back(goodsId, body.ReadU32());
        }
        arena->SetAwardText(BuildAwardText(awards));
        const uint32_t t = body.CapCount(body.ReadU32(), ArenaTarget::kRecordSize);
        for (uint32_t i = 0; i < t; ++i) {
            arena->AddTarget(ReadArenaRecord<ArenaTarget>(body));
        }
        arena->SetRemainChallengeTimes(body.ReadU32());
        arena->SetDefencePower(body.ReadU32());
        const uint32_t used = body.ReadU32();
        arena->SetPurchases(used, body.ReadU32());
    }
    // The arena screen redraws from the data after an error too.
    Post("on_arena_all_info_back_success");
}

// ReadResult stands last in the check, so without arena data or an actor nothing is read and no
// error is shown. The new gold comes before the challenge counts in the body.
void ArenaMessageProcesser::OnChallengesBought(CBufferResolve& body)
{
    ArenaData* arena = Data<ArenaData>();
    LeadingActor* actor = Actor();
    if (!arena || !actor || !ReadResult(body)) {
        return;
    }
    ReportPurchase(*actor, kBuyChallengesText, body.ReadU32());
    arena->SetRemainChallengeTimes(body.ReadU32());
    const uint32_t used = body.ReadU32();
    arena->SetPurchases(used, body.ReadU32());
    Post("on_arena_all_info_back_success");
}

// Does not use ReadResult, because a refused fight is handed to BattleMessageProcesser. The battle
// data has to be read first, since the cooling entries follow it in the same body, and they are
// applied before the formation screen enters the battle.
void ArenaMessageProcesser::OnFightStart(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        BattleMessageProcesser::RefuseFight(result);
        return;
    }
    uint32_t waves = 1;
    if (!BattleMessageProcesser::ReadBattleStart(body, false, waves, true)) {
        return;
    }
    const uint32_t coolings = body.ReadU32();
    CoolingData* cooling = Data<CoolingData>();
    if (cooling && coolings != 0) {
        const uint32_t n = body.CapCount(coolings, sizeof(CoolingEntry));
        for (uint32_t i = 0; i < n; ++i) {
            CoolingEntry entry;
            body.ReadRecord(entry);
            cooling->UpdateCooling(entry);
        }
    }
    if (auto* formation = GameControllerManager::GetOpened<FormationController>("FormationWnd")) {
        formation->EnterBattle(waves);
    }
}

void ArenaMessageProcesser::OnRankList(CBufferResolve& body)
{
    ArenaData* arena = Data<ArenaData>();
    if (!arena || !ReadResult(body)) {
        return;
    }
    // Cleared only after a successful result, so an error keeps the list already stored.
    arena->ClearRankList();
    const uint32_t n = body.CapCount(body.ReadU32(), ArenaTarget::kRecordSize);
    for (uint32_t i = 0; i < n; ++i) {
        arena->AddRankEntry(ReadArenaRecord<ArenaTarget>(body));
    }
    Post("on_arena_rank_list_data_back_success");
}

// Rebuilds the formation from the slots the server returns and stores it under its type. Without
// FormationInfoData it leaves at once, with the window still open and nothing posted.
void ArenaMessageProcesser::OnDefenceSaved(CBufferResolve& body)
{
    FormationInfoData* formations = Data<FormationInfoData>();
    if (!formations) {
        return;
    }
    if (ReadResult(body)) {
        ArenaData* arena = Data<ArenaData>();
        CharacterData* character = Data<CharacterData>();
        FormationInfo formation;
        uint32_t power = 0;
        const uint32_t f = body.CapCount(body.ReadU32(), sizeof(FormationSlot));
        for (uint32_t i = 0; i < f; ++i) {
            FormationSlot slot;
            body.ReadRecord(slot);
            formation.slots.push_back(slot);
            // An empty slot, with hero id 0, or a hero not found adds no power, yet the slot stays
            // in the formation.
            Hero* hero = character && slot.heroId != 0 ? character->GetHero(slot.heroId) : nullptr;
            if (hero) {
                power += hero->GetPower();
            }
            if (arena) {
                // Stores the running total after each slot, so the last pass leaves the sum:
                // powers 300, none and 200 store 300, 300 and 500.
                arena->SetDefencePower(power);
            }
        }
        // The last slot decides the type; an empty list gives type 0, as back() must not be called
        // on it.
        formation.type = formation.slots.empty() ? 0 : formation.slots.back().formationType;
        formations->SetFormation(formation.type, formation);
    }
    // Kept after an error too: the arena screen redraws from the data.
    GameControllerManager::GetInstance()->CloseControllerWithEffect("FormationWnd", 1);
    Post("on_arena_formation_defence_save_success");
}

void ArenaMessageProcesser::OnCoolDownCleared(CBufferResolve& body)
{
    ArenaData* arena = Data<ArenaData>();
    LeadingActor* actor = Actor();
    if (!arena || !actor || !ReadResult(body)) {
        return;
    }
    // Gold comes first in the body and the cooling list after it, so ApplyCoolings has to follow.
    ReportPurchase(*actor, kClearCoolDownText, body.ReadU32());
    ApplyCoolings(body);
    Post("on_arena_all_info_back_success");
}

void ArenaMessageProcesser::OnFightRecords(CBufferResolve& body)
{
    ArenaData* arena = Data<ArenaData>();
    if (!arena || !ReadResult(body)) {
        return;
    }
    arena->ClearFightRecords();
    const uint32_t n = body.CapCount(body.ReadU32(), ArenaFightRecord::kRecordSize);
    for (uint32_t i = 0; i < n; ++i) {
        arena->AddFightRecord(ReadArenaRecord<ArenaFightRecord>(body));
    }
    Post("on_arena_fight_record_data_back_success");
}

void ArenaMessageProcesser::OnNewTargets(CBufferResolve& body)
{
    // The result is read before the data is looked up, so an error is shown even when there is no
    // ArenaData.
    if (!ReadResult(body)) {
        return;
    }
    ArenaData* arena = Data<ArenaData>();
    if (!arena) {
        return;
    }
    arena->ClearTargets();
    const uint32_t n = body.CapCount(body.ReadU32(), ArenaTarget::kRecordSize);
    for (uint32_t i = 0; i < n; ++i) {
        arena->AddTarget(ReadArenaRecord<ArenaTarget>(body));
    }
    Post("on_arena_change_fight_targets_success");
}

// Reads the fixed fields, then the hero entries, and passes everything on in a bundle. The heroes
// go in as pointers under the keys heroList0, heroList1 and so on, so they are valid only as long
// as m_heroCopies keeps the entries.
void ArenaMessageProcesser::OnCharDetail(CBufferResolve& body)
{
    if (!ReadResult(body)) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    const uint64_t id = body.ReadU64();
    const std::string avatar = ReadText(body, 40);
    const std::string nick = ReadText(body, 32);
    const uint32_t level = body.ReadU32();
    const uint64_t rank = body.ReadU64();
    const uint32_t wins = body.ReadU32();
    const uint32_t capacity = body.ReadU32();
    const uint32_t heroes = body.ReadU32();
    // The processer owns these copies until the next detail or its own end, so a reply that
    // arrives after the detail screen closed frees them too; the screen copies what it shows.
    std::vector<std::array<uint8_t, kHeroEntrySize>> copies(body.CapCount(heroes, kHeroEntrySize));
    for (size_t i = 0; i < copies.size(); ++i) {
        body.ReadBytes(copies[i].data(), kHeroEntrySize);
        // Large enough for any int: 8 letters, up to 11 characters of number and the terminator
        // make 20.
        char key[24];
        std::snprintf(key, sizeof(key), "heroList%d", static_cast<int>(i));
        bundle->PutPointer(key, copies[i].data());
    }
    // Swapping vectors exchanges their storage without moving elements, so the pointers already in
    // the bundle stay valid. The previous entries are freed when this function returns.
    m_heroCopies.swap(copies);
    bundle->PutUInt64("db_id", id);
    bundle->PutString("avatar", avatar.c_str());
    bundle->PutString("nick", nick.c_str());
    bundle->PutUInt32("lv", level);
    bundle->PutUInt64("rank", rank);
    bundle->PutUInt32("win_num", wins);
    bundle->PutUInt32("capacity", capacity);
    bundle->PutUInt32("hero_num", heroes);
    BWNotificationCenter::GetInstance()->PostNotification("on_arena_char_detail_back_success", bundle);
}

void ArenaMessageProcesser::OnBattleResult(CBufferResolve& body)
{
    // Taken down on every path: an error would otherwise leave it up for its whole time-out.
    HideCommunicateWindow(kResultWaitMode);
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        BattleMessageProcesser::RefuseResult(result);
        return;
    }
    BattleInfoData* battle = Data<BattleInfoData>();
    if (!Actor() || !battle) {
        return;
    }
    // One word lies between the result and the win flag and is not used; without the skip it would
    // be read as the flag.
    body.Skip(4);
    const uint32_t won = body.ReadU32();
    // Has to precede the setters and ApplyRewardItems, so that the old fight's result is gone
    // before the new one is filled in.
    battle->ClearResult();
    // An arena fight pays no experience: the win's bar stands at the player's level and experience.
    battle->SetPlayerLevelBefore(Actor()->GetLevel());
    battle->SetPlayerExpBefore(Actor()->GetExp());
    battle->SetSilverGained(0);
    battle->SetResultWord(won);
    BackPackData* backpack = Data<BackPackData>();
    if (!backpack) {
        return;
    }
    // The goods a win pays go to the backpack and onto the result's award grid, as a dungeon's do.
    BattleMessageProcesser::ApplyRewardItems(body, *backpack);
    // Posted last, when the result and its goods are in place. A lost fight posts nothing here.
    if (won != 0) {
        Post("on_battle_win");
    }
}

// This reply carries no result word: the value follows the code directly and is stored as it
// comes.
void ArenaMessageProcesser::OnRedPoint(CBufferResolve& body)
{
    ArenaData* arena = Data<ArenaData>();
    if (!arena) {
        return;
    }
    arena->SetRedPoint(body.ReadU32());
    Post("on_arena_red_point");
}

// Gives the shared reply dispatch this message and OnArenaMessage as the member that handles its
// body.
void MsgArenaOperateResult::Process()
{
    ProcessReply(*this, &ArenaMessageProcesser::OnArenaMessage);
}
