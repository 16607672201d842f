// Equipment: the compound recipes ("equipment_compound.xml": the goods and silver that make a piece
// or a book) and the attribute sets of pieces ("equipment_property.xml": which hero attributes a
// piece raises and by how much, summed per attribute index). Main thread only.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "IConfig.h"

struct EquipCompoundRow
{
    int id = 0;
    std::string name;
    std::string tex;
    int item_1 = 0;
    int num_1 = 0;
    int item_2 = 0;
    int num_2 = 0;
    int item_3 = 0;
    int num_3 = 0;
    int item_4 = 0;
    int num_4 = 0;
    int silver = 0;
};

struct EquipPropertyRow
{
    unsigned int equip_attr_id = 0;
    unsigned int value_1 = 0;
    unsigned int value_2 = 0;
    unsigned int value_3 = 0;
    unsigned int value_4 = 0;
    unsigned int value_5 = 0;
    unsigned int value_6 = 0;
    int data_1 = -1;
    int data_2 = -1;
    int data_3 = -1;
    int data_4 = -1;
    int data_5 = -1;
    int data_6 = -1;
    std::string dscp;
};

class EquipConfig : public IConfig
{
public:
    // One value per hero attribute index (3 power, 4 agility, 5 wit).
    static constexpr int kAttributeCount = 25;
    typedef std::array<unsigned int, kAttributeCount> AttributeValues;

    // The first recipe of the id in file order (id 0 included), or null.
    const EquipCompoundRow* GetEquipCompound(int id) const;
    const std::vector<EquipCompoundRow>& GetEquipCompoundList() const { return m_compounds; }
    // Null for id 0 or an absent id.
    const EquipPropertyRow* GetEquipProperty(unsigned int equipAttrId) const;
    // The summed value of one attribute index; 0 for id 0, an absent id or an index outside 0-24.
    float GetEquipAttributeValue(unsigned int equipAttrId, int index) const;

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    void ParseCompounds(const ember::brightwork::BWXmlUtil::Element* root);
    bool ParseProperties(const char* path, const ember::brightwork::BWXmlUtil::Element* root);

    std::vector<EquipCompoundRow> m_compounds;
    std::map<unsigned int, EquipPropertyRow> m_properties;
    std::map<unsigned int, AttributeValues> m_attributeValues;
};
