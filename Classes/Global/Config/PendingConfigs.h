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

// The scripted first fight's battle report.
class BattleReportConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("Report_NGFight_1.xml");
    }
};

// Dungeon sections, nodes, waves and monsters.
class CopyConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("copy_section.xml");
        RegisterConfigFile("copy_node.xml");
        RegisterConfigFile("copy_wave.xml");
        RegisterConfigFile("elite_copy_node.xml");
        RegisterConfigFile("tbl_monster.xml");
    }
};

// The newbie guide.
class NewbieGuideConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("newbieguide_cfg.xml");
    }
};

// The world screen.
class WorldConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("world.xml");
    }
};

// Newbie guide dialogues.
class NgDlgConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("ngdlgcfg.xml");
    }
};

// Expedition dungeons.
class ExpeditionCopyConfig : public PendingConfig
{
public:
    void _RegisterConfigFiles() override
    {
        RegisterConfigFile("expedition_copy.xml");
    }
};
