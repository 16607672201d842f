// The result requests of a decided battle, by battle type: the dungeon copy's (8012 with the node's
// class), the arena's (the opponent from the participants), the expedition's (with both camps'
// states) and the activity copies' (8021). Each shows the waiting indicator first. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ExpeditionCopyInfoData.h"

namespace BattleResult {

constexpr int kWaitMode = 14;
constexpr float kWaitSeconds = 30.0f;
constexpr uint32_t kCopyResultCode = 8012;
constexpr uint32_t kActivityResultCode = 8021;

// The request a won battle (or the debug pass, 3 stars) sends; false when nothing was sent (a
// type without one, a missing table, row or processer).
bool SendWin(uint32_t battleType, uint32_t stars, uint32_t playerCamp, const std::vector<ExpeditionHeroState>& own,
             const std::vector<ExpeditionHeroState>& enemies);
// A lost or timed-out battle: the arena and the expedition send 0 stars; other types nothing.
bool SendLoss(uint32_t battleType, uint32_t playerCamp, const std::vector<ExpeditionHeroState>& own,
              const std::vector<ExpeditionHeroState>& enemies);
// Whether the battle type is one of the activity copies (101, 102, 201 to 203).
bool IsActivityCopy(uint32_t battleType);

} // namespace BattleResult
