/*
 * Turns the scripted fight's XML into a list of fighters, with their actions nested inside, and a
 * list of timed events, then hands both to the ReportBattleInfoData holder. Two readers walk the
 * same root one after the other, and each skips the elements meant for the other. The member lists
 * are shared between them and outlive the parse, so they are emptied only once new bytes have
 * parsed.
 */
#include "BattleReportConfig.h"

#include <cstring>

#include "ConfigRecords.h"
#include "DynamicData.h"

using ember::brightwork::BWXmlUtil;

namespace {

const char* const kSkillNames[5] = {"skillId_1", "skillId_2", "skillId_3", "skillId_4", "skillId_5"};
const char* const kTargetNames[5] = {"target_1", "target_2", "target_3", "target_4", "target_5"};

// The type test keeps out children that are not elements, such as text; the name must match in
// case too.
bool IsNamed(const BWXmlUtil::Element* node, const char* name)
{
    return node->type() == rapidxml::node_element && std::strcmp(node->name(), name) == 0;
}

} // namespace

bool BattleReportConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    if (!path || std::strcmp(path, "Report_NGFight_1.xml") != 0) {
        return false;
    }
    bool parsed = false;
    BWXmlUtil::Document document;
    // Bytes that do not parse leave the lists as they were; they still go to the holder below.
    if (const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document)) {
        // Both readers append, so without this a second parse would add the fight to the list
        // again.
        _ClearConfigFileDatas();
        bool heroes = ReadHeroes(path, root);
        bool timeEvents = ReadTimeEvents(root);
        // Both readers have run by now; calling them inside this expression would skip one as soon
        // as the other succeeded. One success is enough: fighters cut short by a dbId of 0 are
        // kept when the root holds a TIMEEVENT.
        parsed = timeEvents || heroes;
        if (!parsed) {
            _ClearConfigFileDatas();
        }
    }
    // GetData creates the holder, so the scripted fight is there for the first replay.
    if (ReportBattleInfoData* report = DynamicData::GetInstance()->GetData<ReportBattleInfoData>()) {
        report->SetHeroes(m_heroes);
        report->SetTimeEvents(m_timeEvents);
    }
    return parsed;
}

bool BattleReportConfig::ReadHeroes(const char* path, const BWXmlUtil::Element* root)
{
    bool any = false;
    int number = 1;
    // number counts the root's children, skipped ones included, so the logged position fits the
    // file: with HERO, TIMEEVENT, HERO, a refusal of the second fighter names record 3.
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling(), ++number) {
        if (!IsNamed(record, "HERO")) {
            continue;
        }
        any = true;
        BattleReportHero hero;
        hero.dbId = BWXmlUtil::GetAttributeUInt64(record, "dbId", 0);
        hero.cfgId = BWXmlUtil::GetAttributeUInt(record, "cfgId", 0);
        hero.camp = BWXmlUtil::GetAttributeUInt(record, "camp", 0);
        hero.curHP = BWXmlUtil::GetAttributeUInt(record, "curHP", 0);
        hero.maxHP = BWXmlUtil::GetAttributeUInt(record, "maxHP", 0);
        hero.curMP = BWXmlUtil::GetAttributeUInt(record, "curMP", 0);
        hero.maxMP = BWXmlUtil::GetAttributeUInt(record, "maxMP", 0);
        hero.star = BWXmlUtil::GetAttributeUInt(record, "star", 0);
        hero.heroClass = BWXmlUtil::GetAttributeUInt(record, "class", 0);
        hero.moveSpeed = BWXmlUtil::GetAttributeUInt(record, "moveSpeed", 0);
        hero.atkSpeed = BWXmlUtil::GetAttributeUInt(record, "atkSpeed", 0);
        hero.stand = BWXmlUtil::GetAttributeUInt(record, "stand", 0);
        // All five, zeros included: the replay indexes them by position.
        for (const char* name : kSkillNames) {
            hero.skillIds.push_back(BWXmlUtil::GetAttributeUInt(record, name, 0));
        }
        hero.posX = BWXmlUtil::GetAttributeFloat(record, "posX", 0.0f);
        hero.posY = BWXmlUtil::GetAttributeFloat(record, "posY", 0.0f);
        // Tested before the actions are read and the fighter is stored, so a refused one leaves
        // nothing in the list.
        if (hero.dbId == 0) {
            // The fighters before it stay.
            LogRefusedElement(path, number, record, "dbId");
            return false;
        }
        for (const BWXmlUtil::Element* child = record->first_node(); child; child = child->next_sibling()) {
            if (!IsNamed(child, "REPORT")) {
                continue;
            }
            // Read as played: a replay resets the flags first.
            BattleReportEvent event;
            event.played = true;
            event.index = BWXmlUtil::GetAttributeUInt(child, "index", 0);
            event.time = BWXmlUtil::GetAttributeFloat(child, "time", 0.0f);
            event.state = BWXmlUtil::GetAttributeUInt(child, "state", 0);
            event.num = BWXmlUtil::GetAttributeInt(child, "num", 0);
            event.targetId = BWXmlUtil::GetAttributeUInt64(child, "targetId", 0);
            // Five entries as well, 0 for a missing target, so position n stands for target_(n+1);
            // the single targetId is kept apart from them.
            for (const char* name : kTargetNames) {
                event.targetIds.push_back(BWXmlUtil::GetAttributeUInt64(child, name, 0));
            }
            event.fileName = BWXmlUtil::GetAttribute(child, "fileName");
            hero.events.push_back(std::move(event));
        }
        m_heroes.push_back(std::move(hero));
    }
    return any;
}

bool BattleReportConfig::ReadTimeEvents(const BWXmlUtil::Element* root)
{
    bool any = false;
    for (const BWXmlUtil::Element* group = root->first_node(); group; group = group->next_sibling()) {
        if (!IsNamed(group, "TIMEEVENT")) {
            continue;
        }
        // Set before the events are read: a group counts as found even when it is empty or its
        // first event has no name.
        any = true;
        for (const BWXmlUtil::Element* child = group->first_node(); child; child = child->next_sibling()) {
            if (!IsNamed(child, "EVENT")) {
                continue;
            }
            BattleReportTimeEvent event;
            event.time = BWXmlUtil::GetAttributeFloat(child, "time", 0.0f);
            event.dlgIndex = BWXmlUtil::GetAttributeInt(child, "dlgIndex", 0);
            // A missing data reads as -1, which keeps it apart from a written 0.
            event.data = BWXmlUtil::GetAttributeInt(child, "data", -1);
            event.name = BWXmlUtil::GetAttribute(child, "name");
            // An unnamed event ends its group.
            if (event.name.empty()) {
                break;
            }
            m_timeEvents.push_back(std::move(event));
        }
    }
    return any;
}
