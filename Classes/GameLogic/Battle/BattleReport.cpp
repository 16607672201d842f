/*
 * Copies fighter values between the byte-offset battle record and the named report fields, and
 * rates a win by its losses. The way back writes fewer fields: attack, defence, ignore values and
 * skills are not put into the rebuilt record.
 */
#include "BattleReport.h"

#include <cstring>

namespace BattleReport {

namespace {

// The offset is in bytes and is not checked here, so it must leave 4 bytes inside the record.
void Put(BattleHeroInfo& info, uint32_t offset, uint32_t value)
{
    std::memcpy(info.record + offset, &value, 4);
}

} // namespace

BattleReportHero ReportHeroFromRecord(const BattleHeroInfo& record)
{
    BattleReportHero hero;
    hero.dbId = record.GetFighterId();
    hero.cfgId = record.GetHeroCfgId();
    hero.camp = record.GetCamp();
    hero.curHP = record.Word(24);
    hero.maxHP = record.Word(28);
    hero.curMP = record.Word(32);
    hero.maxMP = record.Word(36);
    // The grade stands for both.
    hero.star = record.Word(40);
    hero.heroClass = record.Word(40);
    hero.moveSpeed = record.Word(92);
    hero.atkSpeed = record.Word(96);
    hero.stand = record.Word(132);
    for (const BattleSkillEntry& skill : record.skills) {
        hero.skillIds.push_back(skill.skillId);
    }
    hero.phyAtk = record.Word(68);
    hero.phyDef = static_cast<int>(record.Word(76));
    hero.phyIgnore = record.Word(108);
    hero.magAtk = record.Word(72);
    hero.magDef = static_cast<int>(record.Word(80));
    hero.magIgnore = record.Word(112);
    return hero;
}

BattleHeroInfo RecordFromReportHero(const BattleReportHero& hero)
{
    BattleHeroInfo info;
    // The 64-bit id takes two words, low half first: 0x100000002 puts 2 at offset 0 and 1 at
    // offset 4.
    Put(info, 0, static_cast<uint32_t>(hero.dbId));
    Put(info, 4, static_cast<uint32_t>(hero.dbId >> 32));
    Put(info, 12, hero.cfgId);
    Put(info, 16, hero.camp);
    Put(info, 24, hero.curHP);
    Put(info, 28, hero.maxHP);
    Put(info, 32, hero.curMP);
    Put(info, 36, hero.maxMP);
    Put(info, 40, hero.star);
    Put(info, 92, hero.moveSpeed);
    Put(info, 96, hero.atkSpeed);
    Put(info, 132, hero.stand);
    return info;
}

uint32_t Stars(uint32_t livingCampOne, uint32_t campOneAtStart)
{
    // Of 5 starters, 5 living give 3 stars, 4 give 2 and 3 give 1.
    if (livingCampOne == campOneAtStart) {
        return 3;
    }
    return campOneAtStart - livingCampOne == 1 ? 2 : 1;
}

} // namespace BattleReport
