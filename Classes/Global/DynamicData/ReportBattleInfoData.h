// The battle report holder: the fighters of a recorded battle as they stood at the start, each
// with its actions (times, states, targets), and the timed events of the whole battle. The battle
// replays it (the scripted first fight comes from the configuration) or records a real fight into
// it, and a debug button writes it out as XML. A report survives logout and restart. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IData.h"

// One action of a fighter.
struct BattleReportEvent
{
    // The action's number in the fighter's sequence.
    unsigned int index = 0;
    // Seconds from the start of the battle.
    float time = 0.0f;
    // The fighter state the action enters.
    unsigned int state = 0;
    int num = 0;
    bool played = false;
    uint64_t targetId = 0;
    std::vector<uint64_t> targetIds;
    std::string fileName;
};

// One fighter as it stood at the start.
struct BattleReportHero
{
    uint64_t dbId = 0;
    unsigned int cfgId = 0;
    unsigned int camp = 0;
    unsigned int curHP = 0;
    unsigned int maxHP = 0;
    unsigned int curMP = 0;
    unsigned int maxMP = 0;
    unsigned int star = 0;
    unsigned int heroClass = 0;
    unsigned int moveSpeed = 0;
    unsigned int atkSpeed = 0;
    unsigned int stand = 0;
    float posX = 0.0f;
    float posY = 0.0f;
    // Set by the replay once all of the fighter's actions have been played.
    bool finished = false;
    std::vector<BattleReportEvent> events;
    // The events' positions ordered by index (then position), so that a replay finds each action
    // without walking the list from its start; it covers the events while its size is theirs.
    std::vector<uint32_t> eventOrder;
    std::vector<unsigned int> skillIds;
    // Written only.
    unsigned int phyAtk = 0;
    int phyDef = 0;
    unsigned int phyIgnore = 0;
    unsigned int magAtk = 0;
    int magDef = 0;
    unsigned int magIgnore = 0;
};

// One timed event of the whole battle (a guide dialogue and the like).
struct BattleReportTimeEvent
{
    float time = 0.0f;
    bool played = false;
    int dlgIndex = 0;
    // -1: no control index for the guide's current step.
    int data = -1;
    std::string name;
};

class ReportBattleInfoData : public IData
{
public:
    // Where WriteReportXml puts the report, below the writable root.
    static constexpr const char* kReportPath = "Assets/Resources/PackSrc/Config/Report/Repotr_11111.xml";

    ReportBattleInfoData() { Reset(); }
    ~ReportBattleInfoData() override = default;

    // A report survives logout and restart.
    void _Clear() override {}

    void Reset();
    void SetHeroes(const std::vector<BattleReportHero>& heroes) { m_heroes = heroes; }
    void SetTimeEvents(const std::vector<BattleReportTimeEvent>& events) { m_timeEvents = events; }
    const std::vector<BattleReportHero>& GetHeroes() const { return m_heroes; }
    const std::vector<BattleReportTimeEvent>& GetTimeEvents() const { return m_timeEvents; }
    // A recorded battle: its fighters are added as each wave starts, their actions as they happen.
    void AddHero(const BattleReportHero& hero) { m_heroes.push_back(hero); }
    // Appends the action to the first fighter with the id, its index the list's length; false when
    // there is no such fighter.
    bool AppendEvent(uint64_t heroId, const BattleReportEvent& event);
    // Where the first fighter with the id stood when the wave began.
    void SetHeroPosition(uint64_t heroId, float x, float y);

    // The fighter's first unplayed action of that index due by the time; null when none.
    BattleReportEvent* FindEvent(uint64_t heroId, unsigned int index, float time);
    // The first unplayed timed event due by the time; null when none.
    BattleReportTimeEvent* FindTimeEvent(float time);
    // The first fighter with the id; false or 0 when there is none.
    void SetHeroFinished(uint64_t heroId, bool finished);
    bool IsHeroFinished(uint64_t heroId) const;
    unsigned int GetEventCount(uint64_t heroId) const;
    // Before a replay: every action of every fighter unplayed.
    void ResetPlayedFlags();

    // The report as indented XML: the fighters and their actions (timed events are not written).
    std::string ReportXmlText() const;
    // Writes ReportXmlText to kReportPath below the writable root, making the folders; false (and
    // a log line) when the file cannot be written.
    bool WriteReportXml() const;

private:
    BattleReportHero* FindHero(uint64_t heroId);
    const BattleReportHero* FindHero(uint64_t heroId) const;

    std::vector<BattleReportHero> m_heroes;
    std::vector<BattleReportTimeEvent> m_timeEvents;
};
