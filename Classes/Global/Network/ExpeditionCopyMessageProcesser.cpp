/*
 * Builds the expedition requests and applies the replies to the game's data. OnExpeditionMessage
 * reads the operation word and passes the same body on, so each handler carries on reading where
 * the last read stopped and must keep the order of the fields. No state is held here: results go
 * to the expedition, battle, character and backpack data and to the leading actor, and open
 * screens are told after the data is in place. Both award replies end in ApplyAward, which relies
 * on its callers' checks.
 */
#include "ExpeditionCopyMessageProcesser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Analytics.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "BattleMessageProcesser.h"
#include "ByteBuffer.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "BattleController.h"
#include "DynamicData.h"
#include "ExpeditionCopyController.h"
#include "FormationController.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "HeroRecords.h"
#include "LeadingActor.h"
#include "NetMessages.h"
#include "Network.h"
#include "ReplyDispatch.h"
#include "WireBody.h"

namespace {

// Wire size of one hero in an outcome reply; it caps the announced count by what the body can
// hold.
constexpr uint32_t kHeroRecordSize = 48;
constexpr uint32_t kSuccess = BattleMessageProcesser::kResultSuccess;
// An opponent record without its hero states: node, difficulty, three words, two texts, state, M.
constexpr uint32_t kOpponentWireMinimum = 5 * 4 + 2 * ExpeditionCopyMessageProcesser::kTextSize + 2 * 4;

template <class T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

LeadingActor* Actor()
{
    return CharacterManager::GetInstance()->GetLeadingActor();
}

// Reads a fixed-width text field. The full width is consumed however short the text is, so the
// next read starts at the next field. The text ends at the first 0 byte, or at the field's end
// when there is none.
std::string ReadText(CBufferResolve& body, uint32_t size)
{
    std::vector<char> field(size);
    body.ReadBytes(field.data(), size);
    return std::string(field.data(), strnlen(field.data(), size));
}

bool Send(const void* body, int32_t size)
{
    return SendMessageEx(ExpeditionCopyMessageProcesser::kRequestType, body, size);
}

// Both the start and the finish report name the level through this function, as the copy node's id
// in decimal, so the two can be matched.
std::string NodeText()
{
    return std::to_string(BattleHeroManager::GetInstance()->GetCopyNodeId());
}

} // namespace

// The body is three words and five 64-bit ids: 12 + 5 * 8 = 52 bytes, with slot 2 at offset 12 +
// 16 = 28. A null heroIds sends five zero ids; otherwise it must point to five values.
bool ExpeditionCopyMessageProcesser::RequestBattle(uint32_t nodeId, uint32_t difficulty, const uint64_t heroIds[5])
{
    uint8_t body[52] = {};
    PutU32(body, 0, kOpBattle);
    PutU32(body, 4, nodeId);
    PutU32(body, 8, difficulty);
    for (int i = 0; i < 5; ++i) {
        PutU64(body, 12 + 8 * i, heroIds ? heroIds[i] : 0);
    }
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

// Writes into the network's shared buffer, because the two lists make the length variable. The
// written flag stops at the first append that fails, so a partly written request is never sent;
// the buffer is reset instead and the caller gets false.
bool ExpeditionCopyMessageProcesser::SendBattleResult(uint32_t nodeId, uint32_t difficulty, uint32_t stars,
                                                      const std::vector<ExpeditionHeroState>& own,
                                                      const std::vector<ExpeditionHeroState>& opponents)
{
    ByteBuffer& buffer = Network::GetInstance()->GetByteBuffer();
    buffer.Reset();
    bool written = buffer.AppendU32(kOpBattleResult) && buffer.AppendU32(nodeId) && buffer.AppendU32(difficulty)
                   && buffer.AppendU32(stars) && buffer.AppendU32(static_cast<uint32_t>(own.size()));
    // Own fighters go out as whole ExpeditionHeroState records, so that struct's memory layout is
    // the wire layout: changing its fields changes the protocol.
    for (size_t i = 0; written && i < own.size(); ++i) {
        written = buffer.Append(&own[i], static_cast<int32_t>(sizeof(ExpeditionHeroState))) != nullptr;
    }
    written = written && buffer.AppendU32(static_cast<uint32_t>(opponents.size()));
    // Only hp and mana are sent for an opponent, 8 bytes each. Five opponents take 4 + 5 * 8 = 44
    // bytes with their count, and their order in the list is all that identifies them.
    for (size_t i = 0; written && i < opponents.size(); ++i) {
        written = buffer.AppendU32(opponents[i].hp) && buffer.AppendU32(opponents[i].mana);
    }
    if (!written) {
        BW_LOG_ERROR("Expedition Result Of %u And %u Fighters Does Not Fit One Request.",
                     static_cast<unsigned>(own.size()), static_cast<unsigned>(opponents.size()));
        buffer.Reset();
        return false;
    }
    return Send(buffer.GetBuffer(), buffer.GetLength());
}

bool ExpeditionCopyMessageProcesser::RequestNodeAward(uint32_t nodeId, uint32_t difficulty)
{
    const uint32_t body[3] = { kOpNodeAward, nodeId, difficulty };
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

bool ExpeditionCopyMessageProcesser::RequestTakeAward(uint32_t nodeId)
{
    const uint32_t body[2] = { kOpTakeAward, nodeId };
    return Send(body, static_cast<int32_t>(sizeof(body)));
}

// The first word selects the handler, and an unknown operation is ignored. No handler may read
// that word again.
void ExpeditionCopyMessageProcesser::OnExpeditionMessage(CBufferResolve& body)
{
    switch (body.ReadU32()) {
    case kOpOpponents: OnOpponents(body); break;
    case kOpBattleStart: OnBattleStart(body); break;
    case kOpBattleOutcome: OnBattleResult(body); break;
    case kOpNodeAwardShown: OnNodeAward(body); break;
    case kOpAwardTaken: OnTakeAward(body); break;
    case kOpFigures: OnFigures(body); break;
    default: break;
    }
}

void ExpeditionCopyMessageProcesser::OnOpponents(CBufferResolve& body)
{
    ExpeditionCopyInfoData* expedition = Data<ExpeditionCopyInfoData>();
    if (!expedition) {
        return;
    }
    const uint32_t result = body.ReadU32();
    if (result != kSuccess) {
        ShowErrorCode(result);
        return;
    }
    // Cleared only after the result check, so an error reply leaves the known opponents in place.
    expedition->ClearEnemies();
    const uint32_t n = body.CapCount(body.ReadU32(), kOpponentWireMinimum);
    for (uint32_t i = 0; i < n; ++i) {
        ExpeditionEnemyInfo enemy;
        enemy.nodeId = body.ReadU32();
        enemy.difficulty = body.ReadU32();
        for (uint32_t& word : enemy.words) {
            word = body.ReadU32();
        }
        enemy.firstText = ReadText(body, kTextSize);
        enemy.secondText = ReadText(body, kTextSize);
        enemy.state = body.ReadU32();
        enemy.heroCount = body.ReadU32();
        // heroCount keeps the number the server announced, while heroes receives only what the
        // body can hold. Loops over the fighters should go by heroes.size(), as OnBattleResult
        // does.
        const uint32_t m = body.CapCount(enemy.heroCount, sizeof(ExpeditionHeroState));
        for (uint32_t j = 0; j < m; ++j) {
            ExpeditionHeroState state;
            body.ReadRecord(state);
            enemy.heroes.push_back(state);
        }
        expedition->AddEnemy(enemy);
    }
}

void ExpeditionCopyMessageProcesser::OnBattleStart(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kSuccess) {
        BattleMessageProcesser::RefuseFight(result);
        return;
    }
    // Reported after the result check, so a refused fight does not count as a started level.
    AnalyticsStartLevel(NodeText().c_str());
    uint32_t waves = 1;
    // ReadBattleStart consumes the start data from the same body and fills in waves. The strength
    // word comes right after that data, so it cannot be read any earlier.
    if (!BattleMessageProcesser::ReadBattleStart(body, false, waves)) {
        return;
    }
    const uint32_t strength = body.ReadU32();
    // Checked before it reaches the actor, so an unusable value never replaces the player's
    // strength.
    if (!BattleMessageProcesser::UsableStrength(strength)) {
        BattleMessageProcesser::RefuseUnusableStart();
        return;
    }
    LeadingActor* actor = Actor();
    if (actor) {
        actor->SetStrength(strength);
    }
    ExpeditionCopyInfoData* expedition = Data<ExpeditionCopyInfoData>();
    if (!actor || !expedition) {
        return;
    }
    const uint32_t nodeId = body.ReadU32();
    const uint32_t difficulty = body.ReadU32();
    const uint32_t state = body.ReadU32();
    // The reply names its opponent by node and difficulty together. When the list has no such
    // entry the state is dropped and the fight still opens.
    if (ExpeditionEnemyInfo* enemy = expedition->FindEnemy(nodeId, difficulty)) {
        enemy->state = state;
    }
    // The battle is entered from the formation screen; with that screen closed, the data above is
    // still updated but no battle is entered here.
    if (auto* formation = GameControllerManager::GetOpened<FormationController>("FormationWnd")) {
        formation->EnterBattle(waves);
    }
}

void ExpeditionCopyMessageProcesser::OnBattleResult(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kSuccess) {
        HideCommunicateWindow(BattleMessageProcesser::kResultWaitMode);
        BattleMessageProcesser::RefuseResult(result);
        return;
    }
    AnalyticsFinishLevel(NodeText().c_str());
    BattleInfoData* battle = Data<BattleInfoData>();
    if (!battle) {
        return;
    }
    // One word before the win flag is not used, but it must be passed over to keep the later reads
    // aligned.
    body.Skip(4);
    const uint32_t won = body.ReadU32();
    // Clearing comes before the setters below, so it cannot wipe what this reply fills in.
    battle->ClearResult();
    // The reply changes neither the player's level nor experience: the win's bar stands at them.
    if (LeadingActor* actor = Actor()) {
        battle->SetPlayerLevelBefore(actor->GetLevel());
        battle->SetPlayerExpBefore(actor->GetExp());
    }
    battle->SetSilverGained(0);
    battle->SetResultWord(won);
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    // H = 0 skips only the heroes; the opponent's new state, the figures and the win still apply.
    const uint32_t h = body.CapCount(body.ReadU32(), kHeroRecordSize);
    for (uint32_t i = 0; i < h; ++i) {
        HeroRecord record;
        // The record is read in full before the ownership check, so a skipped hero still leaves
        // the body at the start of the next one.
        body.ReadRecord(record);
        if (!character->GetHero(record.dbId)) {
            // One unowned hero must not lose the later heroes, the opponent and the win.
            BW_LOG_WARN("Expedition Result Names Hero %llu, Which The Player Does Not Own.",
                        static_cast<unsigned long long>(record.dbId));
            continue;
        }
        character->UpdateHero(record, 1, 1);
    }
    // Done once after the loop rather than per hero, and not at all when the reply carried no
    // heroes.
    if (h != 0) {
        character->RefreshHeroLists();
        character->RecalculateHeroes();
    }
    ExpeditionCopyInfoData* expedition = Data<ExpeditionCopyInfoData>();
    if (!expedition) {
        return;
    }
    // These five words are read before the lookup because the list of pairs follows them. The
    // figures are stored only when the opponent is found.
    const uint32_t nodeId = body.ReadU32();
    const uint32_t difficulty = body.ReadU32();
    const uint32_t state = body.ReadU32();
    const uint32_t first = body.ReadU32();
    const uint32_t second = body.ReadU32();
    if (ExpeditionEnemyInfo* enemy = expedition->FindEnemy(nodeId, difficulty)) {
        enemy->state = state;
        expedition->SetFirstFigure(first);
        expedition->SetSecondFigure(second);
        // Each pair takes 8 bytes: the first word is the mana to keep, the second is passed over.
        // With five fighters and six pairs, the sixth is read and dropped.
        const uint32_t p = body.CapCount(body.ReadU32(), 8);
        for (uint32_t i = 0; i < p; ++i) {
            const uint32_t mana = body.ReadU32();
            body.Skip(4);
            // Pairs beyond the opponent's fighters have no state to go to.
            if (i < enemy->heroes.size()) {
                enemy->heroes[i].mana = mana;
            }
        }
    }
    HideCommunicateWindow(BattleMessageProcesser::kResultWaitMode);
    // Posted last, so listeners find the heroes, the opponent and the figures already updated.
    if (won != 0) {
        ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_battle_win");
    }
}

void ExpeditionCopyMessageProcesser::OnNodeAward(CBufferResolve& body)
{
    ExpeditionCopyInfoData* expedition = Data<ExpeditionCopyInfoData>();
    // ApplyAward uses the expedition, the actor and the backpack without checking them, so their
    // absence has to be caught here.
    if (!expedition || !Actor() || !Data<BackPackData>()) {
        return;
    }
    const uint32_t result = body.ReadU32();
    if (result != kSuccess) {
        ShowErrorCode(result);
        return;
    }
    uint32_t* block = expedition->GetFirstAward();
    // The whole block is zeroed first because only words 0 to 8 arrive; without this, later words
    // would keep values from an earlier award.
    std::fill(block, block + ExpeditionCopyInfoData::kAwardWords, 0u);
    for (int i = 0; i < 9; ++i) {
        block[i] = body.ReadU32();
    }
    ApplyAward(body, true);
}

void ExpeditionCopyMessageProcesser::OnTakeAward(CBufferResolve& body)
{
    ExpeditionCopyInfoData* expedition = Data<ExpeditionCopyInfoData>();
    if (!expedition || !Actor() || !Data<BackPackData>()) {
        return;
    }
    const uint32_t result = body.ReadU32();
    if (result != kSuccess) {
        ShowErrorCode(result);
        return;
    }
    uint32_t* block = expedition->GetSecondAward();
    std::fill(block, block + ExpeditionCopyInfoData::kAwardWords, 0u);
    // The six words fill these slots in exactly this order: the fifth word goes to slot 9 and the
    // sixth to slot 10. The remaining slots stay 0 from the fill above.
    for (int index : { 1, 2, 3, 4, 9, 10 }) {
        block[index] = body.ReadU32();
    }
    ApplyAward(body, false);
}

// Applies the part both award replies share, starting right after their award words. The
// expedition, actor and backpack must exist. Totals from the server replace the local ones, and
// gains are worked out as the difference from the old values.
void ExpeditionCopyMessageProcesser::ApplyAward(CBufferResolve& body, bool nodeAward)
{
    ExpeditionCopyInfoData* expedition = Data<ExpeditionCopyInfoData>();
    LeadingActor* actor = Actor();
    BackPackData* backpack = Data<BackPackData>();
    expedition->GetAwardItems().clear();
    expedition->SetCoinFigure(body.ReadU32());
    actor->SetGold(body.ReadU32());
    const uint32_t silver = body.ReadU32();
    // The gain needs the actor's old total, so it is taken before SetSilver. With 1000 held and
    // 1200 in the reply, the gain is 200.
    expedition->SetSilverGained(static_cast<int32_t>(silver - actor->GetSilver()));
    actor->SetSilver(silver);
    actor->SetExpeditionCurrency(body.ReadU32());
    actor->SetStrength(body.ReadU32());
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(BackPackItem));
    for (uint32_t i = 0; i < n; ++i) {
        BackPackItem item;
        body.ReadRecord(item);
        // The held count must be looked up before UpdateItem replaces it. Holding 5 with 8 in the
        // reply shows 3 gained; an item not held yet shows its whole count.
        const BackPackItem* held = backpack->GetItem(item.itemId);
        ExpeditionCopyNode entry;
        entry.goodsId = item.goodsId;
        entry.count = static_cast<int32_t>(item.count - (held ? held->count : 0));
        expedition->GetAwardItems().push_back(entry);
        backpack->UpdateItem(item);
    }
    // Only the node award carries this extra word, and it follows the items, so it cannot be read
    // before the loop ends.
    if (nodeAward) {
        expedition->SetFirstFigure(body.ReadU32());
    }
    // The screen is told last, when the award data is complete, with 0 for a node award and 1 for
    // a taken award.
    if (auto* screen = GameControllerManager::GetOpened<ExpeditionCopyController>("ExpeditionCopyWnd")) {
        screen->OnAwardResult(nodeAward ? 0u : 1u);
    }
}

void ExpeditionCopyMessageProcesser::OnFigures(CBufferResolve& body)
{
    if (ExpeditionCopyInfoData* expedition = Data<ExpeditionCopyInfoData>()) {
        // Read in its own statement to fix the order: the first word is the first figure. This
        // message has no result word.
        const uint32_t first = body.ReadU32();
        expedition->SetFirstFigure(first);
        expedition->SetSecondFigure(body.ReadU32());
    }
}

void CMsgExpeditionCopy::Process()
{
    ProcessReply(*this, &ExpeditionCopyMessageProcesser::OnExpeditionMessage);
}
