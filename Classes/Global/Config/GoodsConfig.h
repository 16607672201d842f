// Every item the player can own ("obj.xml"): name, icon, texts, quality, type, stack limit, price
// and what it gives, keyed by its id. Main thread only.
#pragma once

#include <map>
#include <string>

#include "IConfig.h"

struct GoodsRow
{
    unsigned int objId = 0;
    unsigned int color = 0;
    unsigned int type = 0;
    unsigned int max = 0;
    unsigned int magicExp = 0;
    unsigned int price = 0;
    unsigned int heroExp = 0;
    unsigned int copyNode1 = 0;
    unsigned int copyNode2 = 0;
    unsigned int copyNode3 = 0;
    unsigned int starMax = 0;
    unsigned int lvLimit = 0;
    std::string name;
    std::string tex;
    std::string dscp;
    std::string intro;
};

class GoodsConfig : public IConfig
{
public:
    // The row of an item, or null (id 0 included); owned by the table until it is cleared.
    const GoodsRow* GetGoods(unsigned int objId) const;

    void _ClearConfigFileDatas() override { m_rows.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("obj.xml"); }
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::map<unsigned int, GoodsRow> m_rows;
};
