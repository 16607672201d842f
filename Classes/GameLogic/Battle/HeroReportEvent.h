// One time-stamped step of a fighter as the battle report receives it: the fighter's id, the event
// kind (1 wait, 2 run, 3 attack, 5 unique skill, 6 dead, 7 life change, 8 new mana, 9, 13 and 14
// hit effects), its number, an effect file, the battle time and the targets. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HeroReportEvent
{
    uint64_t heroId = 0;
    int32_t state = 0;
    int32_t num = 0;
    std::string fileName;
    float time = 0.0f;
    std::vector<uint64_t> targets;
    uint64_t targetId = 0;
};
