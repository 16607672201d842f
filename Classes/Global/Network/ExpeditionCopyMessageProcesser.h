// The expedition's side of the protocol: requests under type 19001 (fight, result, award node,
// taking the award) and the replies and pushes under 19002 (opponents, battle start, outcome,
// awards, figures), applied to the expedition, battle, character and backpack data and the leading
// actor. Stateless. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ExpeditionCopyInfoData.h"
#include "IMessageProcesser.h"

class CBufferResolve;

class ExpeditionCopyMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 19001;
    static constexpr uint16_t kReplyType = 19002;
    static constexpr uint32_t kOpOpponents = 19004;
    static constexpr uint32_t kOpBattle = 19005;
    static constexpr uint32_t kOpBattleStart = 19006;
    static constexpr uint32_t kOpBattleResult = 19007;
    static constexpr uint32_t kOpBattleOutcome = 19008;
    static constexpr uint32_t kOpNodeAward = 19009;
    static constexpr uint32_t kOpNodeAwardShown = 19010;
    static constexpr uint32_t kOpTakeAward = 19011;
    static constexpr uint32_t kOpAwardTaken = 19012;
    static constexpr uint32_t kOpFigures = 19013;
    static constexpr uint32_t kTextSize = 64;

    bool RequestBattle(uint32_t nodeId, uint32_t difficulty, const uint64_t heroIds[5]);
    // stars: 0 lost or timed out, 1 to 3 won, 3 passed. The opponents' states go without their ids.
    // False (nothing sent) when the lists do not fit one request.
    bool SendBattleResult(uint32_t nodeId, uint32_t difficulty, uint32_t stars,
                          const std::vector<ExpeditionHeroState>& own,
                          const std::vector<ExpeditionHeroState>& opponents);
    bool RequestNodeAward(uint32_t nodeId, uint32_t difficulty);
    bool RequestTakeAward(uint32_t nodeId);

    // The names the expedition screens call.
    bool RequestStartFight(uint32_t nodeId, uint32_t difficulty, const uint64_t heroIds[5])
    {
        return RequestBattle(nodeId, difficulty, heroIds);
    }
    bool RequestOpenBox(uint32_t nodeId, uint32_t difficulty) { return RequestNodeAward(nodeId, difficulty); }
    bool RequestOpenGoldBox(uint32_t nodeId) { return RequestTakeAward(nodeId); }

    void OnExpeditionMessage(CBufferResolve& body);
    void OnOpponents(CBufferResolve& body);
    void OnBattleStart(CBufferResolve& body);
    void OnBattleResult(CBufferResolve& body);
    void OnNodeAward(CBufferResolve& body);
    void OnTakeAward(CBufferResolve& body);
    void OnFigures(CBufferResolve& body);

private:
    // 19010 and 19012 after their award words: money, items, and the open screen told.
    void ApplyAward(CBufferResolve& body, bool nodeAward);
};
