// The scripted first fight ("Report_NGFight_1.xml"), read as a battle report: the fighters with
// their actions and the timed events. Every parse hands its lists to the report holder, so the
// replay finds the fight whatever the load did after. Main thread only.
#pragma once

#include <vector>

#include "IConfig.h"
#include "ReportBattleInfoData.h"

class BattleReportConfig : public IConfig
{
public:
    ~BattleReportConfig() override = default;

    const std::vector<BattleReportHero>& GetHeroes() const { return m_heroes; }
    const std::vector<BattleReportTimeEvent>& GetTimeEvents() const { return m_timeEvents; }

    void _ClearConfigFileDatas() override
    {
        m_heroes.clear();
        m_timeEvents.clear();
    }
    void _RegisterConfigFiles() override { RegisterConfigFile("Report_NGFight_1.xml"); }
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    // The fighters until the first with dbId 0; false for such a one or for none at all.
    bool ReadHeroes(const char* path, const ember::brightwork::BWXmlUtil::Element* root);
    // The timed events; false when the root holds no TIMEEVENT.
    bool ReadTimeEvents(const ember::brightwork::BWXmlUtil::Element* root);

    std::vector<BattleReportHero> m_heroes;
    std::vector<BattleReportTimeEvent> m_timeEvents;
};
