// The dungeon fight's side of the protocol: requests under type 8000 (fight, result, sweep, reset,
// purchase) and the replies and pushes under 8001 (battle start, progress, formations, rewards,
// drops, sweeps), applied to the battle, progress, formation, character and backpack data and the
// leading actor. The activity dungeon codes of the same types go to ActivityCopyMessageProcesser.
// Stateless. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class ActivityCopyMessageProcesser;
class BackPackData;
class CBufferResolve;
class CopyInfoData;

class BattleMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 8000;
    static constexpr uint16_t kReplyType = 8001;
    static constexpr uint32_t kOpBattleStartPush = 8003;
    static constexpr uint32_t kOpCopyProgress = 8005;
    static constexpr uint32_t kOpResetTimes = 8006;
    static constexpr uint32_t kOpResetTimesDone = 8007;
    static constexpr uint32_t kOpFormations = 8009;
    static constexpr uint32_t kOpBattle = 8010;
    static constexpr uint32_t kOpBattleStart = 8011;
    static constexpr uint32_t kOpCopyResult = 8012;
    static constexpr uint32_t kOpCopyRewards = 8013;
    static constexpr uint32_t kOpBattleDrops = 8014;
    static constexpr uint32_t kOpSweep = 8015;
    static constexpr uint32_t kOpSweepResult = 8016;
    static constexpr uint32_t kOpActivityCopies = 8018;
    static constexpr uint32_t kOpActivityBattleStart = 8020;
    static constexpr uint32_t kOpActivityResult = 8022;
    static constexpr uint32_t kOpBuy = 8029;
    static constexpr uint32_t kOpBuyDone = 8030;
    static constexpr uint32_t kResultSuccess = 10000;
    static constexpr uint32_t kFormationTypes = 203;
    // Waiting mode of a won fight's result upload.
    static constexpr int kResultWaitMode = 14;

    // Requests; each sends one message and shows no waiting window itself.
    bool RequestBattle(uint32_t code, uint32_t nodeId, const uint64_t heroIds[5]);
    // Always sent: only the lowering of the level snapshot's strength needs the node and the
    // character data.
    bool SendCopyResult(uint32_t code, uint32_t nodeClass, uint32_t nodeId, uint32_t stars);
    bool RequestSweep(uint32_t code, uint32_t nodeId, uint32_t count);
    bool RequestResetTimes(uint32_t nodeId);
    bool RequestBuy();

    // The names the screens call.
    bool RequestCopyBattle(uint32_t nodeId, const uint64_t heroIds[5]) { return RequestBattle(kOpBattle, nodeId, heroIds); }
    bool RequestRushCopyNode(uint32_t nodeId, uint32_t count) { return RequestSweep(kOpSweep, nodeId, count); }
    bool RequestBuyNodeTimes(uint32_t nodeId) { return RequestResetTimes(nodeId); }
    bool RequestBuyRushTickets() { return RequestBuy(); }

    // Routes one 8001 body by its operation code; the activity codes go to the activity processer.
    void OnBattleMessage(CBufferResolve& body, ActivityCopyMessageProcesser& activity);
    void OnBattleStart(CBufferResolve& body);
    void OnCopyProgress(CBufferResolve& body);
    void OnResetTimes(CBufferResolve& body);
    void OnFormations(CBufferResolve& body);
    void OnCopyResult(CBufferResolve& body);
    void OnBattleDrops(CBufferResolve& body);
    void OnSweepResult(CBufferResolve& body);
    void OnBuyResult(CBufferResolve& body);

    // What the three battle starts share (8011, 8020, 19006), from the battle word on: the battle
    // data's fighters, the wave count and the formation. False when it stopped before the formation
    // (no battle data, map scene, battle layer or formation data); the cursor then lies anywhere.
    // keepFallen appends the fighters without hit points too (the arena's start).
    static bool ReadBattleStart(CBufferResolve& body, bool logSkills, uint32_t& waveCount, bool keepFallen = false);
    // n progress records at the cursor into the progress data (read and dropped without it).
    static void ApplyProgress(CBufferResolve& body, uint32_t n, CopyInfoData* progress);
    // The item count and records at the cursor into the backpack, each with a reward line on the
    // open battle screen; the list is always consumed.
    static void ApplyRewardItems(CBufferResolve& body, BackPackData& backpack);
    // The refused fight releases the formation screen, which waits for the reply.
    static void RefuseFight(uint32_t result);
    // A start this client cannot field (fighters that do not fit their waves, a strength word no
    // character holds): the formation screen stays, released, under a box that says so.
    static void RefuseUnusableStart();
    // Whether a start's strength word is one a character can hold; one at or above 2^31 would show
    // as a count of billions.
    static bool UsableStrength(uint32_t strength) { return strength <= 0x7FFFFFFFu; }
    // A refused result: on the battle screen its lose window says why, elsewhere a toast.
    static void RefuseResult(uint32_t result);
};
