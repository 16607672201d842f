// The VIP levels ("vip.xml"): recharge experience, privileges and description of each level, keyed
// by the level (level 0 included). Main thread only.
#pragma once

#include <map>
#include <string>

#include "IConfig.h"

struct VipRow
{
    unsigned int id = 0;
    unsigned int level = 0;
    unsigned int exp = 0;
    unsigned int mopCard = 0;
    unsigned int buyStrength = 0;
    unsigned int midas = 0;
    unsigned int eliteCopyReset = 0;
    unsigned int arenaFightTimes = 0;
    unsigned int autoMopFunc = 0;
    unsigned int bindMagic = 0;
    unsigned int expeditionTimes = 0;
    unsigned int arenaCoolingReset = 0;
    unsigned int goblinStoreForever = 0;
    unsigned int blackStoreForever = 0;
    unsigned int singleMopFunc = 0;
    std::string dscp;
};

class VipConfig : public IConfig
{
public:
    // The row of a VIP level, or null; valid until the table is cleared.
    const VipRow* GetVip(unsigned int level) const;

    void _ClearConfigFileDatas() override { m_rows.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("vip.xml"); }
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::map<unsigned int, VipRow> m_rows;
};
