/*
 * Holds the fighters and actions of a battle for replay or recording, and turns them into XML text
 * and a file. FindEvent and FindTimeEvent return what is due and leave it to the caller to mark it
 * as played; AppendEvent numbers recorded actions by their place. FindEvent searches a sorted list
 * of positions per fighter, which AppendEvent extends where it can and FindEvent builds anew when
 * its size does not match the actions. The XML leaves out the played and finished flags.
 */
#include "ReportBattleInfoData.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "BWLog.h"
#include "EMFileUtils.h"
#include "tinyxml2.h"

using ember::EMFileUtils;
using ember::EMPlatformFileProtocol;

namespace {

// Numbers are formatted here and set as text: the printer's own float form is not "%f".
void SetNumber(tinyxml2::XMLElement* element, const char* name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Formats into 64 bytes and cuts what is longer. The longest number used here, the lowest float by
// "%f", takes 47 characters; 1.5 comes out as 1.500000.
void SetNumber(tinyxml2::XMLElement* element, const char* name, const char* format, ...)
{
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    element->SetAttribute(name, text);
}

void SetU64(tinyxml2::XMLElement* element, const char* name, uint64_t value)
{
    SetNumber(element, name, "%llu", static_cast<unsigned long long>(value));
}

} // namespace

void ReportBattleInfoData::Reset()
{
    m_heroes.clear();
    m_timeEvents.clear();
}

BattleReportHero* ReportBattleInfoData::FindHero(uint64_t heroId)
{
    for (BattleReportHero& hero : m_heroes) {
        if (hero.dbId == heroId) {
            return &hero;
        }
    }
    return nullptr;
}

const BattleReportHero* ReportBattleInfoData::FindHero(uint64_t heroId) const
{
    return const_cast<ReportBattleInfoData*>(this)->FindHero(heroId);
}

bool ReportBattleInfoData::AppendEvent(uint64_t heroId, const BattleReportEvent& event)
{
    BattleReportHero* hero = FindHero(heroId);
    if (!hero) {
        return false;
    }
    // Tested before the push, which makes the sizes differ. If FindEvent has sorted indexes 0, 1
    // and 9, a fourth action gets index 3 and belongs before the 9: the order is left at three
    // entries, and the next FindEvent rebuilds it as positions 0, 1, 3, 2.
    const bool ordered = hero->eventOrder.size() == hero->events.size();
    hero->events.push_back(event);
    hero->events.back().index = static_cast<unsigned int>(hero->events.size() - 1);
    hero->events.back().played = false;
    // Its index is its position, past every other: the order grows with it.
    if (ordered && (hero->eventOrder.empty() || hero->events[hero->eventOrder.back()].index <= hero->events.back().index)) {
        hero->eventOrder.push_back(static_cast<uint32_t>(hero->events.size() - 1));
    }
    return true;
}

void ReportBattleInfoData::SetHeroPosition(uint64_t heroId, float x, float y)
{
    if (BattleReportHero* hero = FindHero(heroId)) {
        hero->posX = x;
        hero->posY = y;
    }
}

// Until the caller sets played, the same action is returned again. The pointer leads into the
// fighter's vector, so it must not be kept over an AppendEvent for that fighter. The index must
// not be changed through it, as only the size tells whether the order is current.
BattleReportEvent* ReportBattleInfoData::FindEvent(uint64_t heroId, unsigned int index, float time)
{
    BattleReportHero* hero = FindHero(heroId);
    if (!hero) {
        return nullptr;
    }
    std::vector<uint32_t>& order = hero->eventOrder;
    const std::vector<BattleReportEvent>& events = hero->events;
    if (order.size() != events.size()) {
        order.resize(events.size());
        for (uint32_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        // Stable, so actions with the same index keep the order in which they are stored.
        std::stable_sort(order.begin(), order.end(),
                         [&events](uint32_t a, uint32_t b) { return events[a].index < events[b].index; });
    }
    auto at = std::lower_bound(order.begin(), order.end(), index,
                               [&events](uint32_t position, unsigned int wanted) { return events[position].index < wanted; });
    // Several actions may share an index. With two of index 2 at 1.0 and 3.0 seconds and a time of
    // 2.0, the first is returned; once it is played, the result is null until the time reaches
    // 3.0.
    for (; at != order.end() && events[*at].index == index; ++at) {
        BattleReportEvent& event = hero->events[*at];
        if (event.time <= time && !event.played) {
            return &event;
        }
    }
    return nullptr;
}

// Goes by list order, not by time: if two events are due, the one stored first is returned, again
// on each call until the caller marks it played.
BattleReportTimeEvent* ReportBattleInfoData::FindTimeEvent(float time)
{
    for (BattleReportTimeEvent& event : m_timeEvents) {
        if (event.time <= time && !event.played) {
            return &event;
        }
    }
    return nullptr;
}

void ReportBattleInfoData::SetHeroFinished(uint64_t heroId, bool finished)
{
    if (BattleReportHero* hero = FindHero(heroId)) {
        hero->finished = finished;
    }
}

bool ReportBattleInfoData::IsHeroFinished(uint64_t heroId) const
{
    const BattleReportHero* hero = FindHero(heroId);
    return hero && hero->finished;
}

unsigned int ReportBattleInfoData::GetEventCount(uint64_t heroId) const
{
    const BattleReportHero* hero = FindHero(heroId);
    return hero ? static_cast<unsigned int>(hero->events.size()) : 0;
}

// Leaves the fighters' finished flags and the timed events' played flags as they are.
void ReportBattleInfoData::ResetPlayedFlags()
{
    for (BattleReportHero& hero : m_heroes) {
        for (BattleReportEvent& event : hero.events) {
            event.played = false;
        }
    }
}

std::string ReportBattleInfoData::ReportXmlText() const
{
    static const char* const kSkillNames[5] = {"skillId_1", "skillId_2", "skillId_3", "skillId_4", "skillId_5"};
    static const char* const kTargetNames[5] = {"target_1", "target_2", "target_3", "target_4", "target_5"};
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration("xml version='1.0' encoding='utf-8'"));
    tinyxml2::XMLElement* root = document.NewElement("REPORTS");
    document.InsertEndChild(root);
    for (const BattleReportHero& hero : m_heroes) {
        tinyxml2::XMLElement* element = document.NewElement("HERO");
        root->InsertEndChild(element);
        SetU64(element, "dbId", hero.dbId);
        SetNumber(element, "cfgId", "%u", hero.cfgId);
        SetNumber(element, "camp", "%u", hero.camp);
        SetNumber(element, "curHP", "%u", hero.curHP);
        SetNumber(element, "maxHP", "%u", hero.maxHP);
        SetNumber(element, "curMP", "%u", hero.curMP);
        SetNumber(element, "maxMP", "%u", hero.maxMP);
        SetNumber(element, "star", "%u", hero.star);
        SetNumber(element, "class", "%u", hero.heroClass);
        SetNumber(element, "moveSpeed", "%u", hero.moveSpeed);
        SetNumber(element, "atkSpeed", "%u", hero.atkSpeed);
        SetNumber(element, "stand", "%u", hero.stand);
        for (size_t i = 0; i < 5; ++i) {
            // Five attributes are written whatever the list holds: two skills leave skillId_3 to
            // skillId_5 at 0, and a sixth skill is left out. The targets below follow the same
            // rule.
            SetNumber(element, kSkillNames[i], "%u", i < hero.skillIds.size() ? hero.skillIds[i] : 0u);
        }
        SetNumber(element, "posX", "%f", hero.posX);
        SetNumber(element, "posY", "%f", hero.posY);
        SetNumber(element, "phyAtk", "%u", hero.phyAtk);
        SetNumber(element, "phyDef", "%d", hero.phyDef);
        SetNumber(element, "phyIgnore", "%u", hero.phyIgnore);
        SetNumber(element, "magAtk", "%u", hero.magAtk);
        SetNumber(element, "magDef", "%d", hero.magDef);
        SetNumber(element, "magIgnore", "%u", hero.magIgnore);
        for (const BattleReportEvent& event : hero.events) {
            tinyxml2::XMLElement* action = document.NewElement("REPORT");
            element->InsertEndChild(action);
            SetNumber(action, "index", "%u", event.index);
            SetNumber(action, "time", "%f", event.time);
            SetNumber(action, "state", "%u", event.state);
            SetNumber(action, "num", "%d", event.num);
            action->SetAttribute("fileName", event.fileName.c_str());
            SetU64(action, "targetId", event.targetId);
            for (size_t i = 0; i < 5; ++i) {
                SetU64(action, kTargetNames[i], i < event.targetIds.size() ? event.targetIds[i] : 0u);
            }
        }
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // tinyxml2 counts the ending zero in CStrSize, so one is taken off to keep it out of the text.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

bool ReportBattleInfoData::WriteReportXml() const
{
    EMPlatformFileProtocol* files = EMFileUtils::sharedFileUtils();
    // Without a writable root the relative path would land in the working directory.
    std::string root = files->getWritableRootPath();
    if (root.empty()) {
        BW_LOG_ERROR("Battle Report %s Write Fail! No writable root.", kReportPath);
        return false;
    }
    // Joined without a separator, so the root has to end with its own slash.
    std::string path = root + kReportPath;
    // Makes each folder below the root in turn, parents first: Assets, then Assets/Resources, down
    // to Report. A folder that could not be made shows up as a failing fopen.
    for (size_t slash = path.find('/', root.size()); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (!files->isFileExist(folder.c_str())) {
            files->createDirectory(folder.c_str());
        }
    }
    std::string text = ReportXmlText();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        BW_LOG_ERROR("Battle Report %s Write Fail!", path.c_str());
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the condition so that the file is closed even after a short write; it
    // also flushes the buffer, so its failure counts as a failed write.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        BW_LOG_ERROR("Battle Report %s Write Fail!", path.c_str());
    }
    return written;
}
