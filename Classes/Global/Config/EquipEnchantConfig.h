// Equipment enchanting: the experience and silver of each enchant star per quality colour
// ("enchanting_star.xml") and, per enchantable attribute, its description and the bonus one star
// gives on equipment of colour 2, 3 or 4 ("equipment_enchanting.xml"). A zero key or a file without
// records empties both files' data. Main thread only.
#pragma once

#include <map>
#include <string>

#include "IConfig.h"

struct EnchantStarRow
{
    unsigned int color_id = 0;
    unsigned int star = 0;
    unsigned int exp = 0;
    unsigned int silver = 0;
};

struct EnchantAttrRow
{
    unsigned int magic_attr_id = 0; // hero attribute index
    std::string dscp;
    // Bonus per star, in percent of the equipment's own value, on colour 2, 3 and 4.
    unsigned int color_2 = 0;
    unsigned int color_3 = 0;
    unsigned int color_4 = 0;
};

class EquipEnchantConfig : public IConfig
{
public:
    ~EquipEnchantConfig() override;

    const EnchantAttrRow* GetEnchantAttr(unsigned int magicAttrId) const;
    // star times the colour's bonus (32-bit product), 0 for colours other than 2, 3 and 4.
    unsigned int GetEnchantAttrValue(unsigned int magicAttrId, unsigned int color, unsigned int star) const;
    std::string GetEnchantAttrDscp(unsigned int magicAttrId) const;
    const EnchantStarRow* GetEnchantStar(unsigned int colorId, unsigned int star) const;
    unsigned int GetEnchantStarExp(unsigned int colorId, unsigned int star) const;
    // Every star of the colour with its exp, star 0 included; empty for an absent colour.
    std::map<unsigned int, unsigned int> GetEnchantStars(unsigned int colorId) const;
    unsigned int GetMinEnchantStar(unsigned int colorId) const;
    unsigned int GetMaxEnchantStar(unsigned int colorId) const;

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::map<unsigned int, EnchantAttrRow> m_attrs;
    std::map<unsigned int, std::map<unsigned int, EnchantStarRow>> m_stars;
    std::map<unsigned int, unsigned int> m_minStars;
    std::map<unsigned int, unsigned int> m_maxStars;
};
