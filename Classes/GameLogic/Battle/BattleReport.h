// A fighter between its battle record and its battle report entry: what a recorded wave keeps of
// each fighter, and the record a replay rebuilds a fighter from (no skills: the report already
// holds what they did). Also the star rating of a won battle. Main thread only.
#pragma once

#include <cstdint>

#include "BattleInfoData.h"
#include "ReportBattleInfoData.h"

namespace BattleReport {

// Position 0, 0; the heroes' preparation sets it from the view.
BattleReportHero ReportHeroFromRecord(const BattleHeroInfo& record);
BattleHeroInfo RecordFromReportHero(const BattleReportHero& hero);
// 3 when every camp 1 fighter of the first wave still lives, 2 when one fell, else 1.
uint32_t Stars(uint32_t livingCampOne, uint32_t campOneAtStart);

} // namespace BattleReport
