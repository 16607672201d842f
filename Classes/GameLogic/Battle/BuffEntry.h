// One timed skill effect on a fighter, as the fighter's buff list keeps it: filled from a
// skill_effect.xml row and the caster's skill level when the effect starts, run down by the
// battle's buff step. Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct BuffEntry
{
    float elapsed = 0.0f;  // seconds the entry has run
    float duration = 0.0f; // milliseconds
    int32_t effectType = 0;
    int32_t value = 0;
    bool expired = false;
    int32_t texturePosition = 0;
    uint64_t casterId = 0;
    int32_t dataType = 0;
    int32_t scope = 0;
    int32_t buffSize = 100;
    std::string textureId;
};
