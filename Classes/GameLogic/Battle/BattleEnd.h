// The end of a wave and of a battle on the stage: the fighters' last states, their buffs' changes
// taken back and every flying and effect node gone; the star rating; the result actions after the
// two seconds (stars to the battle screen, the request of the battle type, the loss and time-out
// notices, the failed level for analytics); the debug pass; the guide's dialog before the next wave.
// The battle layer's StopWave, OnBattleWin, OnBattleLose, OnBattleTimeout and ForceWin use these.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ExpeditionCopyInfoData.h"

class BattleController;
class BattleStage;

namespace BattleEnd {

constexpr uint32_t kResultLose = 1;
constexpr uint32_t kResultWin = 2;
constexpr uint32_t kResultTimeout = 3;

// Camp 1 fighters with life left against the camp 1 fighters of the first wave.
uint32_t RateStars(const BattleStage& stage, uint32_t ownHeroesAtStart);
// The fighters' side of a wave's end: life left waits (in a replay only its view), the dead lie;
// running buffs are taken back; flying and effect nodes go with their bundles.
void StopFighters(BattleStage& stage, bool replay);
void OnBattleWin(const BattleStage& stage, uint32_t ownHeroesAtStart, const std::vector<ExpeditionHeroState>& own,
                 const std::vector<ExpeditionHeroState>& enemies);
// result: 1 lose, 3 time-out.
void OnBattleLost(uint32_t result, const std::vector<ExpeditionHeroState>& own,
                  const std::vector<ExpeditionHeroState>& enemies);
// After the result action: a dungeon copy not won reports its node as a failed level.
void ReportFailedLevel(uint32_t result);
// The debug pass: 3 stars and the win request; false when the request could not go.
bool ForceWin(const std::vector<ExpeditionHeroState>& own, const std::vector<ExpeditionHeroState>& enemies);
// Enemies beaten with more waves to come: the first copy's guide speaks, then "on_battle_go_next".
void AnnounceNextWave(uint32_t waveIndex);

} // namespace BattleEnd
