// The nodes of the expedition map ("expedition_copy.xml"): each node's button place and pictures,
// the node that opens it and whether it is a battle or a treasure box. The expedition screen
// draws the ids 1 up to the number of records. Main thread only.
#pragma once

#include <map>
#include <string>

#include "IConfig.h"

struct ExpeditionCopyRow
{
    unsigned int id = 0;
    // 1 a battle node, 2 a treasure box.
    unsigned int node_class = 0;
    unsigned int super_copy_node = 0;
    unsigned int next_copy_node = 0;
    unsigned int tex_x = 0;
    // Distance of the button from the top of the map.
    unsigned int tex_y = 0;
    std::string tex;
    std::string tex_openbox;
};

class ExpeditionCopyConfig : public IConfig
{
public:
    ~ExpeditionCopyConfig() override = default;

    // Null for id 0 or an absent id.
    const ExpeditionCopyRow* GetExpeditionNode(unsigned int id) const;
    const std::map<unsigned int, ExpeditionCopyRow>& GetExpeditionNodes() const { return m_nodes; }

    void _ClearConfigFileDatas() override { m_nodes.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("expedition_copy.xml"); }
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::map<unsigned int, ExpeditionCopyRow> m_nodes;
};
