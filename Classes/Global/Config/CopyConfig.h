// The static data of the dungeons: sections ("copy_section.xml"), the nodes of the normal and the
// elite dungeon ("copy_node.xml", "elite_copy_node.xml"), the waves a node is fought as
// ("copy_wave.xml") and their monsters ("tbl_monster.xml"). One table of five files: any refusal
// empties all five. Kinds: 0 the normal dungeon (sections of type 1), 1 the elite one (type 2).
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "IConfig.h"

struct CopySectionRow
{
    unsigned int id = 0;
    // 1 normal, 2 elite; any other keeps the section out of both lists.
    unsigned int type = 0;
    unsigned int begin_copy = 0;
    unsigned int end_copy = 0;
    unsigned int req_lev = 0;
    unsigned int req_main = 0;
    std::string name;
    std::string map_tex;
    std::string map_road_tex;
};

struct CopyNodeRow
{
    unsigned int id = 0;
    unsigned int big_copy_id = 0;
    unsigned int super_copy_node = 0;
    unsigned int next_copy_node = 0;
    unsigned int node_class = 0;
    unsigned int start_wave = 0;
    unsigned int end_wave = 0;
    // Strength cost.
    unsigned int action = 0;
    unsigned int restrict = 0;
    unsigned int chief = 0;
    unsigned int exp = 0;
    unsigned int award = 0;
    unsigned int tex_x = 0;
    unsigned int tex_y = 0;
    // Never read from the elite file.
    unsigned int task_tex_x = 0;
    unsigned int task_tex_y = 0;
    unsigned int soldier_1 = 0;
    unsigned int soldier_2 = 0;
    unsigned int soldier_3 = 0;
    unsigned int soldier_4 = 0;
    // Goods ids of the possible drops; 0 leaves the slot empty.
    unsigned int item_1 = 0;
    unsigned int item_2 = 0;
    unsigned int item_3 = 0;
    unsigned int item_4 = 0;
    unsigned int item_5 = 0;
    unsigned int item_6 = 0;
    std::string name;
    std::string dscp;
    std::string tex;
};

struct CopyWaveRow
{
    unsigned int wave_id = 0;
    unsigned int map_id = 0;
    // Monster ids of "enemy_1" ... "enemy_5"; 0 leaves the place empty.
    unsigned int enemies[5] = {0, 0, 0, 0, 0};
    std::string bust;
    std::string dialogue;
};

struct MonsterRow
{
    unsigned int id = 0;
    unsigned int hero_id = 0;
    unsigned int star = 0;
    // The "class" attribute.
    unsigned int class_ = 0;
    unsigned int lv = 0;
    std::string tex;
};

class CopyConfig : public IConfig
{
public:
    ~CopyConfig() override = default;

    // Null for id 0 or an absent id.
    const CopySectionRow* GetCopySection(unsigned int id) const;
    const CopyNodeRow* GetCopyNode(unsigned int id) const;
    const CopyNodeRow* GetEliteCopyNode(unsigned int id) const;
    const CopyWaveRow* GetCopyWave(unsigned int wave_id) const;
    const MonsterRow* GetMonster(unsigned int id) const;
    const std::map<unsigned int, CopySectionRow>& GetCopySections() const { return m_sections; }
    const std::map<unsigned int, CopyNodeRow>& GetCopyNodes() const { return m_nodes; }
    const std::map<unsigned int, CopyNodeRow>& GetEliteCopyNodes() const { return m_eliteNodes; }
    bool IsEliteCopyNode(unsigned int id) const;
    // The kind's sorted section ids: the id at a position (0 past the end or for another kind), the
    // position of an id (0 when absent, as for the first), and the count.
    unsigned int GetSectionIdAt(unsigned int position, int kind) const;
    unsigned int GetSectionIndex(unsigned int section_id, int kind) const;
    unsigned int GetSectionCount(int kind) const;
    // big_copy_id of the node in the kind's node table, and req_main of that section; 0 when none.
    unsigned int GetNodeSection(unsigned int node_id, int kind) const;
    unsigned int GetNodeMainMap(unsigned int node_id, int kind) const;

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    bool ParseSections(const char* path, const ember::brightwork::BWXmlUtil::Element* root);
    bool ParseNodes(const char* path, const ember::brightwork::BWXmlUtil::Element* root, bool elite);
    bool ParseWaves(const char* path, const ember::brightwork::BWXmlUtil::Element* root);
    bool ParseMonsters(const char* path, const ember::brightwork::BWXmlUtil::Element* root);
    // The kind's section list; null for another kind.
    const std::vector<unsigned int>* SectionList(int kind) const;

    std::map<unsigned int, CopySectionRow> m_sections;
    std::map<unsigned int, CopyNodeRow> m_nodes;
    std::map<unsigned int, CopyNodeRow> m_eliteNodes;
    std::map<unsigned int, CopyWaveRow> m_waves;
    std::map<unsigned int, MonsterRow> m_monsters;
    std::vector<unsigned int> m_normalSections;
    std::vector<unsigned int> m_eliteSections;
};
