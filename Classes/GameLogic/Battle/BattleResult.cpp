/*
 * Picks the request that reports a finished battle and gathers what it needs. SendWin and SendLoss
 * choose a sender by battle type; the sender looks up its processer, shows the waiting window and
 * passes on the processer's answer. Node id, copy type and difficulties are read from
 * BattleHeroManager at that moment, so they must still describe the finished battle when a result
 * is sent.
 */
#include "BattleResult.h"

#include "ActivityCopyMessageProcesser.h"
#include "ArenaMessageProcesser.h"
#include "BWLog.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "BattleMessageProcesser.h"
#include "CopyConfig.h"
#include "DynamicData.h"
#include "ExpeditionCopyMessageProcesser.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "MessageProcesserManager.h"

namespace BattleResult {

namespace {

template <class T>
T* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<T>();
}

// Gives 0 when there is no battle data; SendArena still sends its request then, with 0 as the
// opponent.
uint64_t Opponent(uint32_t playerCamp)
{
    BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
    return battle ? battle->FindOpponent(playerCamp) : 0;
}

void Wait()
{
    ShowCommunicateWindow(kWaitMode, kWaitSeconds);
}

bool SendArena(uint32_t stars, uint32_t playerCamp)
{
    ArenaMessageProcesser* arena = Processer<ArenaMessageProcesser>();
    if (!arena) {
        BW_LOG_ERROR("Arena Result Not Sent: No Processer.");
        return false;
    }
    // Shown only once the processer is known to exist, so a result that cannot be sent does not
    // open the waiting window. The other senders keep the same order.
    Wait();
    return arena->SendBattleResult(Opponent(playerCamp), stars);
}

bool SendExpedition(uint32_t stars, const std::vector<ExpeditionHeroState>& own,
                    const std::vector<ExpeditionHeroState>& enemies)
{
    ExpeditionCopyMessageProcesser* expedition = Processer<ExpeditionCopyMessageProcesser>();
    if (!expedition) {
        BW_LOG_ERROR("Expedition Result Not Sent: No Processer.");
        return false;
    }
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    Wait();
    return expedition->SendBattleResult(manager->GetCopyNodeId(), manager->GetExpeditionDifficulty(), stars, own,
                                        enemies);
}

bool SendCopy(uint32_t stars)
{
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    CopyConfig* copies = GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<CopyConfig>() : nullptr;
    if (!copies) {
        return false;
    }
    const uint32_t nodeId = manager->GetCopyNodeId();
    // The copy type decides which table the node id is looked up in, and the row found supplies
    // the class sent along. Without a row nothing is sent.
    const CopyNodeRow* row = manager->GetCopyType() == 1 ? copies->GetEliteCopyNode(nodeId) : copies->GetCopyNode(nodeId);
    BattleMessageProcesser* battle = Processer<BattleMessageProcesser>();
    if (!row || !battle) {
        BW_LOG_ERROR("Copy Result Of Node %u Not Sent: No Row Or Processer.", nodeId);
        return false;
    }
    Wait();
    return battle->SendCopyResult(kCopyResultCode, row->node_class, nodeId, stars);
}

bool SendActivity(uint32_t battleType)
{
    ActivityCopyMessageProcesser* activity = Processer<ActivityCopyMessageProcesser>();
    if (!activity) {
        BW_LOG_ERROR("Activity Result Not Sent: No Processer.");
        return false;
    }
    Wait();
    return activity->SendResult(kActivityResultCode, battleType, BattleHeroManager::GetInstance()->GetActivityDifficulty(),
                                "");
}

} // namespace

// BattleManager.cpp holds the same list in IsEliteType to choose the node table on entry. A type
// added only there could be entered, but its win would find no sender here.
bool IsActivityCopy(uint32_t battleType)
{
    return battleType == 101 || battleType == 102 || (battleType >= 201 && battleType <= 203);
}

bool SendWin(uint32_t battleType, uint32_t stars, uint32_t playerCamp, const std::vector<ExpeditionHeroState>& own,
             const std::vector<ExpeditionHeroState>& enemies)
{
    // The types tested are disjoint, so their order is free. The two state lists are used only by
    // type 3, and the activity request carries no stars.
    if (battleType == 1) {
        return SendCopy(stars);
    }
    if (battleType == 4) {
        return SendArena(stars, playerCamp);
    }
    if (IsActivityCopy(battleType)) {
        return SendActivity(battleType);
    }
    if (battleType == 3) {
        return SendExpedition(stars, own, enemies);
    }
    return false;
}

bool SendLoss(uint32_t battleType, uint32_t playerCamp, const std::vector<ExpeditionHeroState>& own,
              const std::vector<ExpeditionHeroState>& enemies)
{
    // Zero stars is what marks a loss, since the same senders serve wins. Dungeon and activity
    // types fall through to false without a waiting window.
    if (battleType == 4) {
        return SendArena(0, playerCamp);
    }
    if (battleType == 3) {
        return SendExpedition(0, own, enemies);
    }
    return false;
}

} // namespace BattleResult
