// The run of one fighter's buff entries: started when stored, a second more at every clock step,
// the periodic effect 47 again at each, the change taken back once an entry's time is up. The
// battle layer's buff step runs it for its fighters with itself as the hooks (effects through the
// battle hero manager, effect armatures on the layer, report events). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "BuffEntry.h"

class BattleHero;

namespace BuffTimers {

// Effect type applied at every step of its entry, the starting one included.
constexpr int32_t kPeriodicEffect = 47;

class Hooks
{
public:
    virtual ~Hooks() = default;
    // The entry's change in its applying or removing form.
    virtual void ApplyEffect(BattleHero& hero, const BuffEntry& entry, bool apply, int32_t dataType, int32_t scope,
                             const std::string& name) = 0;
    // The entry has started: its armature, when it shows one.
    virtual void StartArmature(BattleHero& hero, const BuffEntry& entry) = 0;
    // The entry has ended: the fighter's armatures of its name go.
    virtual void EndArmatures(BattleHero& hero, const BuffEntry& entry) = 0;
};

// Advances the fighter's entries of effectType (0: all) by dt. A dt of 0 starts entries; with a
// caster id only that caster's entry starts (the one just stored), never its neighbours again.
// Expired entries are left alone until a new entry replaces them.
void Step(BattleHero& hero, float dt, int32_t effectType, uint64_t casterId, Hooks& hooks);

// Before an entry is stored over its (effect type, caster): the change of the running entry it
// replaces is taken back, so a refreshed buff does not add up with itself.
void TakeBackReplaced(BattleHero& hero, const BuffEntry& incoming, Hooks& hooks);

} // namespace BuffTimers
