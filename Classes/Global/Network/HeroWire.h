// The 48-byte hero record as it travels in the hero and backpack messages, read into the hero
// data's record. Main thread only.
#pragma once

#include <cstdint>

#include "CBufferResolve.h"
#include "HeroRecords.h"

static constexpr uint32_t kHeroWireRecordSize = 48;

inline HeroRecord ReadHeroRecord(CBufferResolve& body)
{
    HeroRecord hero;
    hero.dbId = body.ReadU64();
    hero.cfgId = body.ReadU32();
    hero.secondId = body.ReadU64();
    hero.star = body.ReadU32();
    hero.heroClass = body.ReadU32();
    hero.level = body.ReadU32();
    hero.exp = body.ReadU32();
    hero.combat = body.ReadU32();
    hero.gauge1 = body.ReadU32();
    hero.gauge2 = body.ReadU32();
    return hero;
}
