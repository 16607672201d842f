/*
 * Reads both enchanting files through one loop and serves lookups from the result. Star records go
 * into a map of maps, colour first and then star, while the lowest and highest star of each colour
 * are updated record by record. Attribute records go into a map by id. The value lookups build on
 * the row lookups and turn a missing row into 0 or an empty text.
 */
#include "EquipEnchantConfig.h"

#include <cstring>

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

EquipEnchantConfig::~EquipEnchantConfig() = default;

void EquipEnchantConfig::_ClearConfigFileDatas()
{
    m_attrs.clear();
    m_stars.clear();
    m_minStars.clear();
    m_maxStars.clear();
}

void EquipEnchantConfig::_RegisterConfigFiles()
{
    RegisterConfigFile("enchanting_star.xml");
    RegisterConfigFile("equipment_enchanting.xml");
}

bool EquipEnchantConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    if (!path) {
        return false;
    }
    const bool stars = std::strcmp(path, "enchanting_star.xml") == 0;
    // Past this test a false stars flag can only mean the attribute file, which the choices below
    // depend on.
    if (!stars && std::strcmp(path, "equipment_enchanting.xml") != 0) {
        return false;
    }
    // Both files share the loop, the zero check and the log call; only the name of the key
    // attribute differs.
    const char* key = stars ? "color_id" : "magic_attr_id";
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    const BWXmlUtil::Element* e = root->first_node();
    if (!e) {
        LogNoRecords(path);
        _ClearConfigFileDatas();
        return false;
    }
    for (int record = 1; e; e = e->next_sibling(), ++record) {
        unsigned int id = BWXmlUtil::GetAttributeUInt(e, key, 0);
        // Checked before anything of the record is stored, so no map ever gets an entry under id
        // 0. The records already taken from this file go as well.
        if (id == 0) {
            LogRefusedRecord(path, record, key, WrittenAttribute(e, key));
            _ClearConfigFileDatas();
            return false;
        }
        if (stars) {
            EnchantStarRow row;
            row.color_id = id;
            row.star = BWXmlUtil::GetAttributeUInt(e, "star", 0);
            row.exp = BWXmlUtil::GetAttributeUInt(e, "exp", 0);
            row.silver = BWXmlUtil::GetAttributeUInt(e, "silver", 0);
            // The last row of a (colour, star) pair stays; star 0 is kept but never looked up.
            m_stars[id][row.star] = row;
            // A missing maximum counts as 0, so a colour with nothing but star 0 gets no entry
            // here; the lookup answers 0 for it all the same.
            auto max = m_maxStars.find(id);
            if ((max == m_maxStars.end() ? 0u : max->second) < row.star) {
                m_maxStars[id] = row.star;
            }
            // A stored minimum of 0 counts as none, so star 0 lowers the minimum only when it comes
            // after higher stars, and the next star replaces it again.
            auto min = m_minStars.find(id);
            // Stars read in the order 0, 1, 2 leave a minimum of 1; in the order 1, 2, 0 they
            // leave 0.
            if (min == m_minStars.end() || min->second == 0 || min->second > row.star) {
                m_minStars[id] = row.star;
            }
        } else {
            EnchantAttrRow row;
            row.magic_attr_id = id;
            row.dscp = BWXmlUtil::GetAttribute(e, "dscp");
            row.color_2 = BWXmlUtil::GetAttributeUInt(e, "color_2", 0);
            row.color_3 = BWXmlUtil::GetAttributeUInt(e, "color_3", 0);
            row.color_4 = BWXmlUtil::GetAttributeUInt(e, "color_4", 0);
            // emplace keeps the first row of an id.
            m_attrs.emplace(id, std::move(row));
        }
    }
    return true;
}

const EnchantAttrRow* EquipEnchantConfig::GetEnchantAttr(unsigned int magicAttrId) const
{
    if (magicAttrId == 0 || m_attrs.empty()) {
        return nullptr;
    }
    auto it = m_attrs.find(magicAttrId);
    return it == m_attrs.end() ? nullptr : &it->second;
}

// The colour picks the column and the star multiplies it: with color_3 = 4, star 5 on colour 3
// gives 20. The star is used as passed in, without a check that the star table has it.
unsigned int EquipEnchantConfig::GetEnchantAttrValue(unsigned int magicAttrId, unsigned int color,
                                                     unsigned int star) const
{
    const EnchantAttrRow* row = GetEnchantAttr(magicAttrId);
    if (!row) {
        return 0;
    }
    switch (color) {
    case 2:
        return star * row->color_2;
    case 3:
        return star * row->color_3;
    case 4:
        return star * row->color_4;
    default:
        return 0;
    }
}

// Returns a copy, so the text stays valid after the table is cleared or reloaded.
std::string EquipEnchantConfig::GetEnchantAttrDscp(unsigned int magicAttrId) const
{
    const EnchantAttrRow* row = GetEnchantAttr(magicAttrId);
    return row ? row->dscp : std::string();
}

const EnchantStarRow* EquipEnchantConfig::GetEnchantStar(unsigned int colorId, unsigned int star) const
{
    // Star 0 is turned away here even when the file has such a record.
    if (colorId == 0 || star == 0 || m_stars.empty()) {
        return nullptr;
    }
    // Uses find at both levels, since operator[] would insert empty entries and is not available
    // in a const method.
    auto color = m_stars.find(colorId);
    if (color == m_stars.end()) {
        return nullptr;
    }
    auto row = color->second.find(star);
    return row == color->second.end() ? nullptr : &row->second;
}

// The result 0 can mean a missing row or a row whose exp is 0; GetEnchantStar tells the two apart.
unsigned int EquipEnchantConfig::GetEnchantStarExp(unsigned int colorId, unsigned int star) const
{
    const EnchantStarRow* row = GetEnchantStar(colorId, star);
    return row ? row->exp : 0;
}

std::map<unsigned int, unsigned int> EquipEnchantConfig::GetEnchantStars(unsigned int colorId) const
{
    std::map<unsigned int, unsigned int> stars;
    auto color = m_stars.find(colorId);
    if (color != m_stars.end()) {
        // Walks m_stars directly because GetEnchantStar would leave out star 0. The result is a
        // new map that the caller owns.
        for (const auto& entry : color->second) {
            stars.emplace(entry.first, entry.second.exp);
        }
    }
    return stars;
}

namespace {

// Shared by the minimum and maximum lookups. 0 stands for an absent colour and also for a stored
// star of 0.
unsigned int StarOf(const std::map<unsigned int, unsigned int>& stars, unsigned int colorId)
{
    if (colorId == 0 || stars.empty()) {
        return 0;
    }
    auto it = stars.find(colorId);
    return it == stars.end() ? 0 : it->second;
}

} // namespace

unsigned int EquipEnchantConfig::GetMinEnchantStar(unsigned int colorId) const
{
    return StarOf(m_minStars, colorId);
}

unsigned int EquipEnchantConfig::GetMaxEnchantStar(unsigned int colorId) const
{
    return StarOf(m_maxStars, colorId);
}
