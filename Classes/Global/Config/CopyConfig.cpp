/*
 * Loads sections, nodes, elite nodes, waves and monsters from five files into maps keyed by id,
 * and answers lookups by id, by position in a sorted section list, or from a node to its section.
 * _ParseConfigFile matches the path, parses the XML once and passes the root to the reader for
 * that file. Normal and elite nodes have separate maps but share the section map. The getters tell
 * the two apart by a kind, 0 for normal and 1 for elite.
 */
#include "CopyConfig.h"

#include <algorithm>
#include <cstring>

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

namespace {

// Ties an attribute name to the member it fills, so one loop can read a node's numbers and another
// number needs just a table line and a field.
struct NodeNumber
{
    const char* name;
    unsigned int CopyNodeRow::*field;
};

// The numbers of a node record in reading order; the elite file skips the task button's place.
const NodeNumber kNodeHead[] = {
    {"id", &CopyNodeRow::id},
    {"big_copy_id", &CopyNodeRow::big_copy_id},
    {"super_copy_node", &CopyNodeRow::super_copy_node},
    {"next_copy_node", &CopyNodeRow::next_copy_node},
    {"node_class", &CopyNodeRow::node_class},
    {"start_wave", &CopyNodeRow::start_wave},
    {"end_wave", &CopyNodeRow::end_wave},
    {"action", &CopyNodeRow::action},
    {"restrict", &CopyNodeRow::restrict},
    {"chief", &CopyNodeRow::chief},
    {"exp", &CopyNodeRow::exp},
    {"award", &CopyNodeRow::award},
    {"tex_x", &CopyNodeRow::tex_x},
    {"tex_y", &CopyNodeRow::tex_y},
};
const NodeNumber kNodeTask[] = {
    {"task_tex_x", &CopyNodeRow::task_tex_x},
    {"task_tex_y", &CopyNodeRow::task_tex_y},
};
const NodeNumber kNodeTail[] = {
    {"soldier_1", &CopyNodeRow::soldier_1},
    {"soldier_2", &CopyNodeRow::soldier_2},
    {"soldier_3", &CopyNodeRow::soldier_3},
    {"soldier_4", &CopyNodeRow::soldier_4},
    {"item_1", &CopyNodeRow::item_1},
    {"item_2", &CopyNodeRow::item_2},
    {"item_3", &CopyNodeRow::item_3},
    {"item_4", &CopyNodeRow::item_4},
    {"item_5", &CopyNodeRow::item_5},
    {"item_6", &CopyNodeRow::item_6},
};

const char* const kEnemyNames[5] = {"enemy_1", "enemy_2", "enemy_3", "enemy_4", "enemy_5"};

// N comes from the array passed in, so tables of different lengths share this one function.
template <size_t N>
void ReadNumbers(const BWXmlUtil::Element* record, const NodeNumber (&numbers)[N], CopyNodeRow& row)
{
    for (const NodeNumber& number : numbers) {
        // The dot binds tighter than .*, so this reads number.field first and then applies that
        // member pointer to row.
        row.*number.field = BWXmlUtil::GetAttributeUInt(record, number.name, 0);
    }
}

template <typename Row>
const Row* Find(const std::map<unsigned int, Row>& rows, unsigned int id)
{
    // The parsers refuse records with id 0, so 0 can stand for "none" and needs no search.
    if (id == 0 || rows.empty()) {
        return nullptr;
    }
    auto found = rows.find(id);
    // The pointer leads into the map itself. Adding further records does not move it, but clearing
    // the tables leaves it dangling.
    return found == rows.end() ? nullptr : &found->second;
}

} // namespace

void CopyConfig::_RegisterConfigFiles()
{
    RegisterConfigFile("copy_section.xml");
    RegisterConfigFile("copy_node.xml");
    RegisterConfigFile("copy_wave.xml");
    RegisterConfigFile("elite_copy_node.xml");
    RegisterConfigFile("tbl_monster.xml");
}

void CopyConfig::_ClearConfigFileDatas()
{
    m_sections.clear();
    m_nodes.clear();
    m_eliteNodes.clear();
    m_waves.clear();
    m_normalSections.clear();
    m_eliteSections.clear();
    m_monsters.clear();
}

bool CopyConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    // The values index kNames, so both must keep the same order; kNone is at once the number of
    // files and the sign for no match.
    enum File { kSections, kNodes, kWaves, kEliteNodes, kMonsters, kNone };
    static const char* const kNames[] = {"copy_section.xml", "copy_node.xml", "copy_wave.xml",
                                         "elite_copy_node.xml", "tbl_monster.xml"};
    int file = kNone;
    // A null path ends the loop at once and leaves file at kNone, so it is turned away like an
    // unknown name, with the tables untouched.
    for (int i = 0; path && i < kNone; ++i) {
        if (std::strcmp(path, kNames[i]) == 0) {
            file = i;
            break;
        }
    }
    if (file == kNone) {
        return false;
    }
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    // Bytes that give no root leave the five tables as they were; the clearing further down is for
    // a file that parsed but whose reader failed.
    if (!root) {
        return false;
    }
    bool parsed = false;
    switch (file) {
    case kSections:
        parsed = ParseSections(path, root);
        break;
    case kNodes:
        parsed = ParseNodes(path, root, false);
        break;
    case kWaves:
        parsed = ParseWaves(path, root);
        break;
    case kEliteNodes:
        parsed = ParseNodes(path, root, true);
        break;
    case kMonsters:
        parsed = ParseMonsters(path, root);
        break;
    }
    if (!parsed) {
        // Whichever file failed, nothing of the five stays.
        _ClearConfigFileDatas();
    }
    return parsed;
}

bool CopyConfig::ParseSections(const char* path, const BWXmlUtil::Element* root)
{
    const BWXmlUtil::Element* record = root->first_node();
    // A file without records counts as stopped, so it fails just as in the other readers.
    bool stopped = record == nullptr;
    CopySectionRow row;
    for (int number = 1; record; record = record->next_sibling(), ++number) {
        // Starts afresh, since the previous row may have been moved into the map.
        row = CopySectionRow();
        row.id = BWXmlUtil::GetAttributeUInt(record, "id", 0);
        row.type = BWXmlUtil::GetAttributeUInt(record, "type", 0);
        row.begin_copy = BWXmlUtil::GetAttributeUInt(record, "begin_copy", 0);
        row.end_copy = BWXmlUtil::GetAttributeUInt(record, "end_copy", 0);
        row.req_lev = BWXmlUtil::GetAttributeUInt(record, "req_lev", 0);
        row.req_main = BWXmlUtil::GetAttributeUInt(record, "req_main", 0);
        row.name = BWXmlUtil::GetAttribute(record, "name");
        row.map_tex = BWXmlUtil::GetAttribute(record, "map_tex");
        row.map_road_tex = BWXmlUtil::GetAttribute(record, "map_road_tex");
        if (row.id == 0) {
            LogRefusedElement(path, number, record, "id");
            stopped = true;
            break;
        }
        unsigned int id = row.id;
        // Type 1 goes to the list for kind 0 and type 2 to the list for kind 1. A section of
        // another type can be found by id but has no position and is not counted.
        unsigned int type = row.type;
        m_sections.try_emplace(id, std::move(row));
        // A repeated id is listed again, though the map keeps its first record.
        if (type == 1) {
            m_normalSections.push_back(id);
        } else if (type == 2) {
            m_eliteSections.push_back(id);
        }
    }
    // Positions follow the ids and not the file: normal sections written as 103, 101, 102 end up
    // at positions 2, 0 and 1.
    std::sort(m_normalSections.begin(), m_normalSections.end());
    std::sort(m_eliteSections.begin(), m_eliteSections.end());
    return !stopped;
}

bool CopyConfig::ParseNodes(const char* path, const BWXmlUtil::Element* root, bool elite)
{
    const BWXmlUtil::Element* record = root->first_node();
    if (!record) {
        return false;
    }
    std::map<unsigned int, CopyNodeRow>& nodes = elite ? m_eliteNodes : m_nodes;
    CopyNodeRow row;
    for (int number = 1; record; record = record->next_sibling(), ++number) {
        // A missing soldier or item reads 0, as every other number does.
        row = CopyNodeRow();
        ReadNumbers(record, kNodeHead, row);
        if (!elite) {
            ReadNumbers(record, kNodeTask, row);
        }
        ReadNumbers(record, kNodeTail, row);
        row.name = BWXmlUtil::GetAttribute(record, "name");
        row.dscp = BWXmlUtil::GetAttribute(record, "dscp");
        row.tex = BWXmlUtil::GetAttribute(record, "tex");
        // The nodes before this one are already stored, but returning false makes _ParseConfigFile
        // empty the tables.
        if (row.id == 0) {
            LogRefusedElement(path, number, record, "id");
            return false;
        }
        unsigned int id = row.id;
        // try_emplace does nothing for an id already present, so the first record of a repeated id
        // wins.
        nodes.try_emplace(id, std::move(row));
    }
    return true;
}

bool CopyConfig::ParseWaves(const char* path, const BWXmlUtil::Element* root)
{
    const BWXmlUtil::Element* record = root->first_node();
    if (!record) {
        return false;
    }
    CopyWaveRow row;
    for (int number = 1; record; record = record->next_sibling(), ++number) {
        row = CopyWaveRow();
        row.wave_id = BWXmlUtil::GetAttributeUInt(record, "wave_id", 0);
        row.map_id = BWXmlUtil::GetAttributeUInt(record, "map_id", 0);
        row.bust = BWXmlUtil::GetAttribute(record, "bust");
        row.dialogue = BWXmlUtil::GetAttribute(record, "dialogue");
        // Slots keep their place when an enemy is missing: a record with only enemy_1 and enemy_3
        // fills slots 0 and 2 and leaves 0 in the other three.
        for (int n = 0; n < 5; ++n) {
            row.enemies[n] = BWXmlUtil::GetAttributeUInt(record, kEnemyNames[n], 0);
        }
        if (row.wave_id == 0) {
            LogRefusedElement(path, number, record, "wave_id");
            return false;
        }
        unsigned int id = row.wave_id;
        m_waves.try_emplace(id, std::move(row));
    }
    return true;
}

bool CopyConfig::ParseMonsters(const char* path, const BWXmlUtil::Element* root)
{
    const BWXmlUtil::Element* record = root->first_node();
    if (!record) {
        return false;
    }
    MonsterRow row;
    for (int number = 1; record; record = record->next_sibling(), ++number) {
        row = MonsterRow();
        row.id = BWXmlUtil::GetAttributeUInt(record, "id", 0);
        row.hero_id = BWXmlUtil::GetAttributeUInt(record, "hero_id", 0);
        row.star = BWXmlUtil::GetAttributeUInt(record, "star", 0);
        row.class_ = BWXmlUtil::GetAttributeUInt(record, "class", 0);
        row.lv = BWXmlUtil::GetAttributeUInt(record, "lv", 0);
        row.tex = BWXmlUtil::GetAttribute(record, "tex");
        if (row.id == 0) {
            LogRefusedElement(path, number, record, "id");
            return false;
        }
        unsigned int id = row.id;
        m_monsters.try_emplace(id, std::move(row));
    }
    return true;
}

const CopySectionRow* CopyConfig::GetCopySection(unsigned int id) const
{
    return Find(m_sections, id);
}

const CopyNodeRow* CopyConfig::GetCopyNode(unsigned int id) const
{
    return Find(m_nodes, id);
}

const CopyNodeRow* CopyConfig::GetEliteCopyNode(unsigned int id) const
{
    return Find(m_eliteNodes, id);
}

const CopyWaveRow* CopyConfig::GetCopyWave(unsigned int wave_id) const
{
    return Find(m_waves, wave_id);
}

const MonsterRow* CopyConfig::GetMonster(unsigned int id) const
{
    return Find(m_monsters, id);
}

bool CopyConfig::IsEliteCopyNode(unsigned int id) const
{
    // Id 0 needs no test of its own, as ParseNodes does not store it.
    return !m_eliteNodes.empty() && m_eliteNodes.count(id) > 0;
}

// Maps a kind to its list. The kind is one less than the type written in the file, and an unknown
// kind gives null, which the callers turn into 0.
const std::vector<unsigned int>* CopyConfig::SectionList(int kind) const
{
    if (kind == 0) {
        return &m_normalSections;
    }
    return kind == 1 ? &m_eliteSections : nullptr;
}

unsigned int CopyConfig::GetSectionIdAt(unsigned int position, int kind) const
{
    const std::vector<unsigned int>* list = SectionList(kind);
    // position counts from 0. A result of 0 means there is no such place or kind, since no stored
    // section has id 0.
    return list && position < list->size() ? (*list)[position] : 0;
}

unsigned int CopyConfig::GetSectionIndex(unsigned int section_id, int kind) const
{
    const std::vector<unsigned int>* list = SectionList(kind);
    if (!list) {
        return 0;
    }
    auto found = std::find(list->begin(), list->end(), section_id);
    // With the list 101, 102, 103, section 103 gives 2 and section 101 gives 0. An absent section
    // or an unknown kind gives 0 as well, so the result alone does not show that a section is
    // listed.
    return found == list->end() ? 0 : static_cast<unsigned int>(found - list->begin());
}

unsigned int CopyConfig::GetSectionCount(int kind) const
{
    const std::vector<unsigned int>* list = SectionList(kind);
    return list ? static_cast<unsigned int>(list->size()) : 0;
}

unsigned int CopyConfig::GetNodeSection(unsigned int node_id, int kind) const
{
    // Stays null for an unknown kind, which then ends in 0 like a node that is not found.
    const CopyNodeRow* node = nullptr;
    if (kind == 0) {
        node = GetCopyNode(node_id);
    } else if (kind == 1) {
        node = GetEliteCopyNode(node_id);
    }
    return node ? node->big_copy_id : 0;
}

unsigned int CopyConfig::GetNodeMainMap(unsigned int node_id, int kind) const
{
    // Goes from the node through its big_copy_id to the section. A node that is not found gives
    // section 0, for which GetCopySection returns null, so one test covers a failure at either
    // step.
    const CopySectionRow* section = GetCopySection(GetNodeSection(node_id, kind));
    return section ? section->req_main : 0;
}
