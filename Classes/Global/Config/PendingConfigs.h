// The tables whose records come with their screens: each already registers its files, so the
// registry's file count and the loading progress cover every file from the first build, and reads
// them without keeping anything until its parser arrives. Main thread only.
#pragma once

#include "IConfig.h"

// A table that counts its files and keeps no records yet.
class PendingConfig : public IConfig
{
public:
    void _ClearConfigFileDatas() override {}
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override { return true; }
};

// Random names and the name filter.
class CharacterNameConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("NameFilter.txt");
        RegisterConfigFile("rand_name.xml");
    }
};

// Heroes, stars, classes and initial attributes.
class HeroConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("hero.xml");
        RegisterConfigFile("hero_star.xml");
        RegisterConfigFile("hero_class.xml");
        RegisterConfigFile("hero_init_attr.xml");
    }
};

// Level experience.
class LevelExpConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("level_exp.xml");
    }
};

// Skills, fight order, skill effects and levels.
class SkillConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("skill.xml");
        RegisterConfigFile("hero_fight_order.xml");
        RegisterConfigFile("skill_effect.xml");
        RegisterConfigFile("skill_lv.xml");
    }
};

// Maps, their NPCs and portals.
class MapConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("map.xml");
        RegisterConfigFile("map_npc.xml");
        RegisterConfigFile("map_portal.xml");
    }
};

// Equipment compounds and properties.
class EquipConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("equipment_compound.xml");
        RegisterConfigFile("equipment_property.xml");
    }
};

// Goods.
class GoodsConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("obj.xml");
    }
};

// Enchanting.
class EquipEnchantConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("enchanting_star.xml");
        RegisterConfigFile("equipment_enchanting.xml");
    }
};

// Tasks.
class TaskConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("task_cfg.xml");
    }
};

// Runes.
class RuneConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("rune_property.xml");
        RegisterConfigFile("rune_open.xml");
        RegisterConfigFile("rune_extra.xml");
    }
};

// Talents and talent point buying.
class TalentConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("talent.xml");
        RegisterConfigFile("buy_talent_point.xml");
    }
};

// NPCs.
class NpcConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("npc.xml");
    }
};

// VIP levels.
class VipConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("vip.xml");
    }
};

// Talent point prices.
class TalentPriceConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("talent_point_price.xml");
    }
};
