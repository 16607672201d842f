/*
 * Parses the two equipment files and answers lookups by id. The path decides which file is read:
 * recipes go into a list in file order, property records into two maps under the same id, one with
 * the raw row and one with its sums per attribute index. Those sums are made while parsing, so a
 * value lookup needs no second pass over the six pairs. Both files share one clear, so a refusal
 * of either file here empties the data of both.
 */
#include "EquipConfig.h"

#include <cstring>

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

namespace {

// The attribute index that stands for power, agility and wit together.
const int kMainAttributes = 99;
// These three are positions in AttributeValues and must stay below kAttributeCount (25); 99 lies
// above that range, so it cannot be taken for a real index.
const int kPower = 3;
const int kAgility = 4;
const int kWit = 5;

// The order must match the pointer arrays in ParseProperties, where name n fills slot n.
const char* const kDataNames[] = {"data_1", "data_2", "data_3", "data_4", "data_5", "data_6"};
const char* const kValueNames[] = {"value_1", "value_2", "value_3", "value_4", "value_5", "value_6"};

} // namespace

void EquipConfig::_ClearConfigFileDatas()
{
    m_compounds.clear();
    m_properties.clear();
    m_attributeValues.clear();
}

void EquipConfig::_RegisterConfigFiles()
{
    RegisterConfigFile("equipment_compound.xml");
    RegisterConfigFile("equipment_property.xml");
}

bool EquipConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    // The null test comes first, so a null path leaves both flags false and is refused without
    // reaching strcmp.
    bool compounds = path && std::strcmp(path, "equipment_compound.xml") == 0;
    bool properties = path && std::strcmp(path, "equipment_property.xml") == 0;
    if (!compounds && !properties) {
        return false;
    }
    // Declared in this scope so that it outlives the walk over the records in either parse method.
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    if (!root->first_node()) {
        _ClearConfigFileDatas();
        return false;
    }
    if (compounds) {
        // No recipe is ever refused, so this branch has no failure to pass on.
        ParseCompounds(root);
        return true;
    }
    return ParseProperties(path, root);
}

void EquipConfig::ParseCompounds(const BWXmlUtil::Element* root)
{
    // Appends to whatever the list holds; it must have been cleared before the same file is read
    // again, or every recipe is there twice.
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling()) {
        EquipCompoundRow row;
        row.id = BWXmlUtil::GetAttributeInt(record, "id", 0);
        row.name = BWXmlUtil::GetAttribute(record, "name");
        row.tex = BWXmlUtil::GetAttribute(record, "tex");
        row.item_1 = BWXmlUtil::GetAttributeInt(record, "item_1", 0);
        row.num_1 = BWXmlUtil::GetAttributeInt(record, "num_1", 0);
        row.item_2 = BWXmlUtil::GetAttributeInt(record, "item_2", 0);
        row.num_2 = BWXmlUtil::GetAttributeInt(record, "num_2", 0);
        row.item_3 = BWXmlUtil::GetAttributeInt(record, "item_3", 0);
        row.num_3 = BWXmlUtil::GetAttributeInt(record, "num_3", 0);
        row.item_4 = BWXmlUtil::GetAttributeInt(record, "item_4", 0);
        row.num_4 = BWXmlUtil::GetAttributeInt(record, "num_4", 0);
        row.silver = BWXmlUtil::GetAttributeInt(record, "silver", 0);
        // Every recipe is kept, repeats and id 0 included.
        m_compounds.push_back(std::move(row));
    }
}

bool EquipConfig::ParseProperties(const char* path, const BWXmlUtil::Element* root)
{
    int number = 1;
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling(), ++number) {
        EquipPropertyRow row;
        // The braces set all 25 sums to zero, which the additions below rely on.
        AttributeValues values{};
        row.equip_attr_id = BWXmlUtil::GetAttributeUInt(record, "equip_attr_id", 0);
        row.dscp = BWXmlUtil::GetAttribute(record, "dscp");
        int* data[] = {&row.data_1, &row.data_2, &row.data_3, &row.data_4, &row.data_5, &row.data_6};
        unsigned int* value[] = {&row.value_1, &row.value_2, &row.value_3, &row.value_4, &row.value_5, &row.value_6};
        // Pairs naming the same attribute add up: (3, 10) and (99, 5) give power 15, agility 5 and
        // wit 5. A missing data attribute reads as -1, since 0 is itself a valid index.
        for (int n = 0; n < 6; ++n) {
            *data[n] = BWXmlUtil::GetAttributeInt(record, kDataNames[n], -1);
            *value[n] = BWXmlUtil::GetAttributeUInt(record, kValueNames[n], 0);
            int index = *data[n];
            if (index >= 0 && index < kAttributeCount) {
                values[size_t(index)] += *value[n];
            } else if (index == kMainAttributes) {
                values[kPower] += *value[n];
                values[kAgility] += *value[n];
                values[kWit] += *value[n];
            }
            // Any other index raises nothing; the pair stays in the row.
        }
        if (row.equip_attr_id == 0) {
            LogRefusedRecord(path, number, "equip_attr_id", WrittenAttribute(record, "equip_attr_id"));
            _ClearConfigFileDatas();
            return false;
        }
        // The first record of an id stays, in both maps.
        unsigned int id = row.equip_attr_id;
        // The key is a copy because row is moved in the same call. The sums are stored only when
        // the row was, so both maps describe the same record.
        if (m_properties.emplace(id, std::move(row)).second) {
            m_attributeValues.emplace(id, values);
        }
    }
    return true;
}

const EquipCompoundRow* EquipConfig::GetEquipCompound(int id) const
{
    // A scan in file order, as the list may repeat an id. The returned pointer holds only until
    // the list is changed or cleared.
    for (const EquipCompoundRow& row : m_compounds) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

const EquipPropertyRow* EquipConfig::GetEquipProperty(unsigned int equipAttrId) const
{
    if (equipAttrId == 0) {
        return nullptr;
    }
    auto found = m_properties.find(equipAttrId);
    return found == m_properties.end() ? nullptr : &found->second;
}

float EquipConfig::GetEquipAttributeValue(unsigned int equipAttrId, int index) const
{
    // The range check must come before the array access below, which does not check its index.
    if (equipAttrId == 0 || index < 0 || index >= kAttributeCount) {
        return 0.0f;
    }
    auto found = m_attributeValues.find(equipAttrId);
    return found == m_attributeValues.end() ? 0.0f : static_cast<float>(found->second[size_t(index)]);
}
