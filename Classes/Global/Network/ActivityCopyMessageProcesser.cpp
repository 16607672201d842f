/*
 * Sends the activity dungeon requests and applies their replies to the shared game data. All three
 * requests go out under the battle's request type, and the first word of the body tells them
 * apart. A fight runs from RequestBattle through OnBattleStart, which stores the strength and
 * enters the battle, to SendResult and OnResult, which books level, experience, silver, gold,
 * cooldowns and items. Replies are read through one forward cursor, so fields must be taken in
 * wire order even where their target is absent.
 */
#include "ActivityCopyMessageProcesser.h"

#include <cstring>
#include <string>
#include <vector>

#include "ActivityCopyData.h"
#include "ActivityDungeonController.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "BattleInfoData.h"
#include "BattleMessageProcesser.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CoolingData.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "FormationController.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LeadingActor.h"
#include "LevelExpConfig.h"
#include "Network.h"
#include "WireBody.h"

using ember::brightwork::BWNotificationCenter;

namespace {

// Can give null; the callers test the pointer before they use it.
template <class T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

// A char[N] field as a text that never runs past the field: one that fills it is cut at its width.
std::string ReadText(CBufferResolve& body, uint32_t size)
{
    std::vector<char> field(size);
    body.ReadBytes(field.data(), size);
    return std::string(field.data(), strnlen(field.data(), size));
}

void Post(const char* name)
{
    BWNotificationCenter::GetInstance()->PostNotification(name);
}

// Wire record of an activity dungeon without its difficulties: id, open flag, count, two words,
// picture.
constexpr uint32_t kCopyWireMinimum = 3 * 4 + 2 * 4 + ActivityCopyMessageProcesser::kTextSize;

} // namespace

bool ActivityCopyMessageProcesser::RequestActivityCopies(uint32_t code, uint32_t mode)
{
    const uint32_t body[2] = { code, mode };
    return SendMessageEx(BattleMessageProcesser::kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

// The body is three words and five 64-bit hero ids: 12 + 5 * 8 = 52 bytes. A null heroIds sends
// five zeros.
bool ActivityCopyMessageProcesser::RequestBattle(uint32_t code, uint32_t formationType, uint32_t difficulty,
                                                 const uint64_t heroIds[5])
{
    uint8_t body[52] = {};
    PutU32(body, 0, code);
    PutU32(body, 4, formationType);
    PutU32(body, 8, difficulty);
    for (int i = 0; i < 5; ++i) {
        PutU64(body, 12 + 8 * i, heroIds ? heroIds[i] : 0);
    }
    return SendMessageEx(BattleMessageProcesser::kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

bool ActivityCopyMessageProcesser::SendResult(uint32_t code, uint32_t battleType, uint32_t difficulty, const char* text)
{
    // On the heap, because the body is 50,012 bytes: three words and the 50,000-byte text field.
    std::vector<uint8_t> body(kResultBodySize, 0);
    PutU32(body.data(), 0, code);
    PutU32(body.data(), 4, battleType);
    PutU32(body.data(), 8, difficulty);
    if (text) {
        // Copies at most 49,999 bytes, so the zeroed last byte of the field ends the text. A null
        // text leaves the whole field 0.
        std::memcpy(body.data() + 12, text, strnlen(text, kResultTextSize - 1));
    }
    // The start's reply already set the strength left after paying: the snapshot takes it as it is.
    if (CharacterData* character = Data<CharacterData>()) {
        character->SavePlayerLevelBefore();
    }
    return SendMessageEx(BattleMessageProcesser::kRequestType, body.data(), static_cast<int32_t>(body.size()));
}

void ActivityCopyMessageProcesser::OnActivityCopies(CBufferResolve& body)
{
    ActivityCopyData* activities = Data<ActivityCopyData>();
    if (!activities) {
        return;
    }
    // Cleared before the result is read, so a refusal leaves an empty list rather than the
    // previous one.
    activities->Clear();
    const uint32_t result = body.ReadU32();
    if (result != BattleMessageProcesser::kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    const uint32_t count = body.ReadU32();
    // Keeps the count as the server sent it; the loop runs to the capped n, so the stored list can
    // be shorter than this count.
    activities->SetCount(count);
    // The minimum is an entry without difficulties: 12 + 8 + 120 = 140 bytes. Entries vary in
    // length, so this bounds the count but does not give their size.
    const uint32_t n = body.CapCount(count, kCopyWireMinimum);
    for (uint32_t i = 0; i < n; ++i) {
        ActivityCopyInfo copy;
        copy.id = body.ReadU32();
        copy.open = body.ReadU32();
        // The difficulties lie in the middle of the entry, before its last two words and picture.
        // The reads in the loop must add up to kDifficultyWireSize, or the cap no longer fits
        // them.
        const uint32_t d = body.CapCount(body.ReadU32(), kDifficultyWireSize);
        for (uint32_t j = 0; j < d; ++j) {
            ActivityCopyNode node;
            node.word0 = body.ReadU32();
            node.difficulty = body.ReadU32();
            node.nodeId = body.ReadU32();
            node.text = ReadText(body, kTextSize);
            node.picture = ReadText(body, kTextSize);
            for (uint32_t& word : node.words) {
                word = body.ReadU32();
            }
            node.word268 = body.ReadU32();
            node.word272 = body.ReadU32();
            copy.nodes.push_back(node);
        }
        copy.word1 = body.ReadU32();
        copy.word2 = body.ReadU32();
        copy.picture = ReadText(body, kTextSize);
        activities->AddActivityCopy(copy);
    }
    // The reply is not matched to the mode that was asked for, so whichever of the two windows is
    // open is told.
    for (const char* window : { "CavernsOfTimeWnd", "HeroTrialWnd" }) {
        if (auto* screen = GameControllerManager::GetOpened<ActivityDungeonController>(window)) {
            screen->OnCopyInfoReceived();
        }
    }
}

// Reads the result, the battle start, the cooldowns and then the strength. The formation screen
// enters the battle last, after each earlier step has succeeded, with the wave count that
// ReadBattleStart filled in.
void ActivityCopyMessageProcesser::OnBattleStart(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != BattleMessageProcesser::kResultSuccess) {
        BattleMessageProcesser::RefuseFight(result);
        return;
    }
    uint32_t waves = 1;
    if (!BattleMessageProcesser::ReadBattleStart(body, false, waves)) {
        return;
    }
    const uint32_t c = body.ReadU32();
    if (c != 0) {
        CoolingData* cooling = Data<CoolingData>();
        if (!cooling) {
            return;
        }
        const uint32_t n = body.CapCount(c, sizeof(CoolingEntry));
        for (uint32_t i = 0; i < n; ++i) {
            CoolingEntry entry;
            body.ReadRecord(entry);
            cooling->UpdateCooling(entry);
        }
    }
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (!actor) {
        return;
    }
    const uint32_t strength = body.ReadU32();
    // Tested before it is stored, so a refused value does not reach the actor and the battle is
    // not entered.
    if (!BattleMessageProcesser::UsableStrength(strength)) {
        BattleMessageProcesser::RefuseUnusableStart();
        return;
    }
    actor->SetStrength(strength);
    if (auto* formation = GameControllerManager::GetOpened<FormationController>("FormationWnd")) {
        formation->EnterBattle(waves);
    }
}

void ActivityCopyMessageProcesser::OnResult(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != BattleMessageProcesser::kResultSuccess) {
        // The upload's waiting window goes with the refusal, not at its own time-out.
        HideCommunicateWindow(BattleMessageProcesser::kResultWaitMode);
        BattleMessageProcesser::RefuseResult(result);
        return;
    }
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    BattleInfoData* battle = Data<BattleInfoData>();
    // CopyInfoData is only tested for presence here; its contents are not used.
    if (!Data<CopyInfoData>() || !actor || !battle) {
        return;
    }
    battle->ClearResult();
    body.Skip(4);
    // The old level and experience are taken before the setters below overwrite them; the gain and
    // the level-up test need both.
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
    // Across a level rise the gain includes the rest of the old level, as for a dungeon fight.
    uint32_t gained = exp1 - exp0;
    LevelExpConfig* levels = GameConfig::GetInstance()->GetConfig<LevelExpConfig>();
    // Example: experience 80 at a level worth 100, then 30 at the next level. 30 - 80 wraps below
    // zero as unsigned, and adding 100 brings it back to 50, the true gain.
    if (level0 < level1 && levels) {
        gained += levels->GetPlayerExp(level0);
    }
    battle->SetPlayerExpGained(static_cast<int32_t>(gained));
    actor->SetExp(exp1);
    actor->SetStrength(strength);
    // The reply carries the new total, so the gain is the difference to the actor's old silver;
    // SetSilver has to come after this.
    battle->SetSilverGained(static_cast<int32_t>(silver - actor->GetSilver()));
    actor->SetSilver(silver);
    battle->SetResultWord(body.ReadU32());

    CoolingData* cooling = Data<CoolingData>();
    const uint32_t c = body.CapCount(body.ReadU32(), sizeof(CoolingEntry));
    for (uint32_t i = 0; i < c; ++i) {
        CoolingEntry entry;
        body.ReadRecord(entry);
        // The entry has been read even when there is no place for it, so the cursor still reaches
        // the reward items behind the list.
        if (cooling) {
            cooling->UpdateCooling(entry);
        }
    }
    CharacterData* character = Data<CharacterData>();
    if (!character) {
        return;
    }
    // Counterpart of the snapshot SendResult takes; it comes after the actor has received its new
    // values.
    character->SavePlayerLevelAfter();
    if (level0 < level1) {
        character->SetClassUpPending(true);
    }
    BackPackData* backpack = Data<BackPackData>();
    if (!backpack) {
        return;
    }
    // The items stand before the gold on the wire, so they must be consumed before the next word
    // is read as gold.
    BattleMessageProcesser::ApplyRewardItems(body, *backpack);
    actor->SetGold(body.ReadU32());
    // Observers of the win run last, with the actor and backpack updated and the waiting window
    // already asked to close.
    Post("on_objs_update");
    HideCommunicateWindow(BattleMessageProcesser::kResultWaitMode);
    Post("on_battle_win");
}
