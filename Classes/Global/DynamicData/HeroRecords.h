// The hero records as the game server sends them, kept byte for byte: one owned hero, one
// equipment piece a hero wears and one of its skills (little-endian, packed).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct HeroRecord
{
    uint64_t dbId = 0;
    unsigned int cfgId = 0;
    uint64_t secondId = 0;
    unsigned int star = 0;
    unsigned int heroClass = 0;
    unsigned int level = 0;
    unsigned int exp = 0;
    unsigned int combat = 0;
    unsigned int gauge1 = 0;
    unsigned int gauge2 = 0;
};

struct HeroEquipEntry
{
    uint64_t equipId = 0;
    uint64_t secondId = 0;
    uint64_t heroId = 0;
    unsigned int position = 0;
    unsigned int goodsId = 0;
    unsigned int enchantStar = 0;
    unsigned int enchantExp = 0;
};

struct HeroSkillEntry
{
    uint64_t skillDbId = 0;
    uint64_t secondId = 0;
    uint64_t heroId = 0;
    unsigned int skillId = 0;
    unsigned int level = 0;
};
#pragma pack(pop)

static_assert(sizeof(HeroRecord) == 48, "HeroRecord is the 48-byte wire record");
static_assert(sizeof(HeroEquipEntry) == 40, "HeroEquipEntry is the 40-byte wire record");
static_assert(sizeof(HeroSkillEntry) == 32, "HeroSkillEntry is the 32-byte wire record");
