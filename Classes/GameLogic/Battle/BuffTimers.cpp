#include "BuffTimers.h"

#include <vector>

#include "BattleHero.h"

namespace BuffTimers {

void Step(BattleHero& hero, float dt, int32_t effectType, uint64_t casterId, Hooks& hooks)
{
    // A copy: the hooks may write entries back while the list is walked.
    const std::vector<BuffEntry> entries = hero.GetActiveEffects();
    for (BuffEntry entry : entries) {
        if (effectType != 0 && entry.effectType != effectType) {
            continue;
        }
        // An expired entry reads elapsed 0 again; it must neither restart nor tick on.
        if (entry.expired) {
            continue;
        }
        if (entry.elapsed >= entry.duration / 1000.0f) {
            // Taken back in the form it was applied (a percentage stays a percentage).
            hooks.ApplyEffect(hero, entry, false, entry.dataType, 0, std::string());
            entry.elapsed = 0.0f;
            entry.value = 0;
            entry.expired = true;
            hooks.EndArmatures(hero, entry);
            hero.AddActiveEffect(entry);
            continue;
        }
        if (dt == 0.0f && casterId != 0 && entry.casterId != casterId) {
            continue;
        }
        if (dt == 0.0f) {
            hooks.ApplyEffect(hero, entry, true, entry.dataType, entry.scope, entry.textureId);
            hooks.StartArmature(hero, entry);
        }
        if (entry.effectType == kPeriodicEffect) {
            hooks.ApplyEffect(hero, entry, true, 1, 0, std::string());
        }
        entry.elapsed += dt;
        hero.AddActiveEffect(entry);
    }
}

void TakeBackReplaced(BattleHero& hero, const BuffEntry& incoming, Hooks& hooks)
{
    for (const BuffEntry& entry : hero.GetActiveEffects()) {
        if (entry.effectType == incoming.effectType && entry.casterId == incoming.casterId) {
            if (!entry.expired) {
                const BuffEntry old = entry;
                hooks.ApplyEffect(hero, old, false, old.dataType, 0, std::string());
            }
            return;
        }
    }
}

} // namespace BuffTimers
