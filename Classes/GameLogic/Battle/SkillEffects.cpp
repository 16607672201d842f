/*
 * Works out what an effect does to a fighter's record, without touching the stage. MakeBuffEntry
 * fixes an effect's figures at the caster's level. ApplyAttributeEffect later applies or takes
 * back that value: shields and immunities are set directly, maximum life goes through
 * ApplyMaxLife, and the other attributes share one path through AttributeOffset. Data type 1 is a
 * flat amount and 2 a percentage. Taking back works from the record's current word, not from a
 * saved one, so it must be given the value and data type that were applied.
 */
#include "SkillEffects.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "BattleHero.h"
#include "SkillConfig.h"

namespace SkillEffects {

namespace {

constexpr uint32_t kLifeOffset = 24;
constexpr uint32_t kMaxLifeOffset = 28;
constexpr uint32_t kLifeStealOffset = 104;

// Float to an unsigned word: nothing below 0, nothing above the word (both undefined in C++).
uint32_t ToUnsigned(double f)
{
    // Written as a negated test so that NaN also gives 0.
    if (!(f > 0.0)) {
        return 0;
    }
    if (f >= 4294967296.0) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(f);
}

int32_t ToSigned(double f)
{
    // NaN fails this test and gives the lower bound, unlike SkillDamage's Saturated, which counts
    // it as 0.
    if (!(f > -2147483648.0)) {
        return std::numeric_limits<int32_t>::min();
    }
    if (f >= 2147483648.0) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(f);
}

// A result below 1 becomes 0.
uint32_t Floored(int64_t r)
{
    if (r < 1) {
        return 0;
    }
    return r > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(r);
}

// Keeps the low 32 bits, so one above INT32_MAX becomes INT32_MIN instead of being held at the
// bound.
int32_t Wrapped(int64_t r)
{
    return static_cast<int32_t>(static_cast<uint32_t>(r));
}

// A flat gain raises both words: 300 of 1000 with 200 becomes 500 of 1200. A percentage keeps the
// share of life: with 20 it becomes 360 of 1200. Taking either back lowers the maximum and only
// caps the life, so 360 of 1200 goes back to 360 of 1000.
void ApplyMaxLife(BattleHero& hero, int32_t value, bool apply, int32_t dataType, double k)
{
    const uint32_t life = hero.GetInfo().Word(kLifeOffset);
    const uint32_t maxLife = hero.GetInfo().Word(kMaxLifeOffset);
    uint32_t newLife = life, newMax = maxLife;
    if (apply && dataType == 1) {
        // A negative value beyond either word stops that one at 0 instead of wrapping it.
        newLife = static_cast<uint32_t>(std::max<int64_t>(0, int64_t(life) + value));
        newMax = static_cast<uint32_t>(std::max<int64_t>(0, int64_t(maxLife) + value));
    } else if (apply && dataType == 2) {
        newMax = ToUnsigned(static_cast<double>(maxLife) * k);
        newLife = ToUnsigned(static_cast<double>(LifeRatio(life, maxLife)) * static_cast<double>(newMax));
    } else if (!apply && dataType == 1) {
        // Taking back as much as the maximum or more leaves nothing, never a wrapped word.
        if (int64_t(maxLife) - value <= 0) {
            newLife = newMax = 0;
        } else {
            newMax = static_cast<uint32_t>(int64_t(maxLife) - value);
            newLife = std::min(life, newMax);
        }
    } else if (!apply && dataType == 2) {
        // A value of −100 or less makes k 0 or negative, which cannot be divided back.
        if (k <= 0.0) {
            newLife = newMax = 0;
        } else {
            newMax = ToUnsigned(static_cast<double>(maxLife) / k);
            newLife = std::min(life, newMax);
        }
    } else {
        return;
    }
    hero.SetRecordWord(kMaxLifeOffset, newMax);
    hero.SetRecordWord(kLifeOffset, newLife);
}

} // namespace

BuffEntry MakeBuffEntry(const SkillEffectRow& effect, uint32_t level, uint64_t casterId)
{
    BuffEntry entry;
    // Base 5 with growth 1 lasts 8 at level 3. The value grows the same way but in float, and its
    // fraction is cut off.
    entry.duration = static_cast<float>(effect.base_time + level * effect.growup_time);
    entry.effectType = static_cast<int32_t>(effect.effect_type);
    entry.value = ToSigned(effect.base_data + static_cast<float>(level) * effect.growup_data);
    entry.texturePosition = static_cast<int32_t>(effect.texture_position);
    entry.casterId = casterId;
    entry.dataType = effect.data_type;
    entry.scope = static_cast<int32_t>(effect.scope);
    entry.buffSize = static_cast<int32_t>(effect.buff_size);
    entry.textureId = effect.texture_id;
    return entry;
}

// The flag marks the two defence words, which may go below 0. Code 43 is signed too but is not
// flagged, because ApplyAttributeEffect handles it before looking at the flag. The offset is left
// untouched when the code is unknown.
bool AttributeOffset(int32_t code, uint32_t& offset, bool& isSigned)
{
    isSigned = false;
    switch (code) {
    case 11: offset = 68; return true;
    case 12: offset = 76; isSigned = true; return true;
    case 13: offset = 108; return true;
    case 15: offset = 100; return true;
    case 21: offset = 72; return true;
    case 22: offset = 80; isSigned = true; return true;
    case 32: offset = 56; return true;
    case 33: offset = 60; return true;
    case 41: offset = 116; return true;
    case 43: offset = kLifeStealOffset; return true;
    case 44: offset = 88; return true;
    case 53: offset = 96; return true;
    case 54: offset = 92; return true;
    default: return false;
    }
}

bool ApplyAttributeEffect(BattleHero& hero, int32_t code, int32_t value, bool apply, int32_t dataType)
{
    // In double: a percentage taken back restores the word (500 × 1.2 ÷ 1.2 is 500, not 499).
    const double k = static_cast<double>(value) / 100.0 + 1.0;
    switch (code) {
    // A shield is replaced, not added to, and taking any shield buff back clears it whatever its
    // value.
    case 14: hero.SetPhysicalShield(apply ? value : 0); return true;
    case 24: hero.SetMagicShield(apply ? value : 0); return true;
    case 16: hero.SetPhysicalImmune(apply ? 1 : 0); return true;
    case 26: hero.SetMagicImmune(apply ? 1 : 0); return true;
    case kMaxLifeCode: ApplyMaxLife(hero, value, apply, dataType, k); return true;
    default: break;
    }
    uint32_t offset = 0;
    bool isSigned = false;
    if (!AttributeOffset(code, offset, isSigned)) {
        return false;
    }
    if (dataType != 1 && dataType != 2) {
        // True means the code belongs here, not that something changed. ApplySkillEffect then
        // looks no further.
        return true;
    }
    const uint32_t word = hero.GetInfo().Word(offset);
    uint32_t result = word;
    if (code == 43) {
        // The life-steal ratio is signed and has no floor.
        const int32_t a = static_cast<int32_t>(word);
        if (dataType == 1) {
            result = static_cast<uint32_t>(Wrapped(apply ? int64_t(a) + value : int64_t(a) - value));
        } else if (apply) {
            result = ToUnsigned(static_cast<double>(a) * k);
        } else {
            result = k <= 0.0 ? 0 : ToUnsigned(static_cast<double>(a) / k);
        }
    } else if (isSigned) {
        const int32_t a = static_cast<int32_t>(word);
        if (dataType == 1) {
            // A flat change may push a defence below 0: 30 with −50 gives −20, and taking that
            // back gives 30 again. Taking 50 back from 30 stops at 0.
            result = apply ? static_cast<uint32_t>(Wrapped(int64_t(a) + value)) : Floored(int64_t(a) - value);
        } else if (apply) {
            result = static_cast<uint32_t>(ToSigned(static_cast<double>(a) * k));
        } else {
            result = k <= 0.0 ? 0 : static_cast<uint32_t>(ToSigned(static_cast<double>(a) / k));
        }
    } else {
        if (dataType == 1) {
            // These words are never negative, so 100 with −150 applied gives 0.
            result = Floored(apply ? int64_t(word) + value : int64_t(word) - value);
        } else if (apply) {
            result = ToUnsigned(static_cast<double>(word) * k);
        } else {
            result = k <= 0.0 ? 0 : ToUnsigned(static_cast<double>(word) / k);
        }
    }
    hero.SetRecordWord(offset, result);
    return true;
}

// A positive d pushes camp 1 towards lower x and camp 2 towards higher x; a negative one pulls the
// other way. For camp 1 at 100 with c at 300, 50 gives 50 and −80 gives 180. Other camps stay
// where they are.
float KnockBackX(uint32_t camp, float x, float c, int32_t d)
{
    const float gap = x > c ? x - c : c - x;
    // A pull longer than the gap is cut to half of it: −250 over a gap of 200 becomes −100, so the
    // fighter stops midway. The 64-bit negation covers INT32_MIN.
    if (d < 0 && gap < static_cast<float>(-static_cast<int64_t>(d))) {
        d = -static_cast<int32_t>(gap / 2.0f);
    }
    if (camp == 1) {
        // Reached when the fighter already stands beyond c: from 400 with c at 300, a pull of −50
        // would lead to 450, so it is put at 295. Camp 2 mirrors this with c + 5.
        if (d < 0 && x - static_cast<float>(d) > c) {
            return c - 5.0f;
        }
        return x - static_cast<float>(d);
    }
    if (camp == 2) {
        if (d < 0 && x + static_cast<float>(d) < c) {
            return c + 5.0f;
        }
        return x + static_cast<float>(d);
    }
    return x;
}

float LifeRatio(uint32_t life, uint32_t maxLife)
{
    // A maximum of 0 gives 0 instead of a division by zero, so such a fighter counts as having no
    // life left.
    return maxLife == 0 ? 0.0f : static_cast<float>(life) / static_cast<float>(maxLife);
}

} // namespace SkillEffects
