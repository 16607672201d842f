/*
 * Loads rune properties, rune slots and rune extras into three vectors, one for each file, and
 * finds rows by walking them. _ParseConfigFile turns the path into a RuneFile value, and that
 * value decides which reader builds each row and which vector receives it. Rows are stored without
 * checks, so ids of 0 and repeated ids stay in, and the getters answer with the earliest match.
 */
#include "RuneConfig.h"

#include <cstring>

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

namespace {

// The file is worked out once from its path, so the record loop can switch on a value and need not
// compare names for every record.
enum RuneFile
{
    FILE_NONE,
    FILE_PROPERTY,
    FILE_OPEN,
    FILE_EXTRA,
};

RuneRow ReadRune(const BWXmlUtil::Element* e)
{
    RuneRow row;
    row.id = BWXmlUtil::GetAttributeUInt(e, "id", 0);
    row.name = BWXmlUtil::GetAttribute(e, "name");
    row.tex = BWXmlUtil::GetAttribute(e, "tex");
    // The attribute is called "class", which is a C++ keyword and cannot name the field.
    row.rune_class = BWXmlUtil::GetAttributeUInt(e, "class", 0);
    row.tex_effect = BWXmlUtil::GetAttribute(e, "tex_effect");
    row.dscp = BWXmlUtil::GetAttribute(e, "dscp");
    row.silver_pro = BWXmlUtil::GetAttributeUInt(e, "silver_pro", 0);
    row.gold_pro = BWXmlUtil::GetAttributeUInt(e, "gold_pro", 0);
    row.data_1 = BWXmlUtil::GetAttributeUInt(e, "data_1", 0);
    row.value_1 = BWXmlUtil::GetAttributeUInt(e, "value_1", 0);
    row.hero_lv_1 = BWXmlUtil::GetAttributeUInt(e, "hero_lv_1", 0);
    row.data_2 = BWXmlUtil::GetAttributeUInt(e, "data_2", 0);
    row.value_2 = BWXmlUtil::GetAttributeUInt(e, "value_2", 0);
    row.hero_lv_2 = BWXmlUtil::GetAttributeUInt(e, "hero_lv_2", 0);
    row.data_3 = BWXmlUtil::GetAttributeUInt(e, "data_3", 0);
    row.value_3 = BWXmlUtil::GetAttributeUInt(e, "value_3", 0);
    row.hero_lv_3 = BWXmlUtil::GetAttributeUInt(e, "hero_lv_3", 0);
    return row;
}

RuneSlotRow ReadSlot(const BWXmlUtil::Element* e)
{
    RuneSlotRow row;
    row.id = BWXmlUtil::GetAttributeUInt(e, "id", 0);
    row.pos = BWXmlUtil::GetAttributeUInt(e, "pos", 0);
    // Kept as the number written in the file, not reduced to a flag.
    row.default_open = BWXmlUtil::GetAttributeUInt(e, "default_open", 0);
    row.silver_need = BWXmlUtil::GetAttributeUInt(e, "silver_need", 0);
    row.seal_need = BWXmlUtil::GetAttributeUInt(e, "seal_need", 0);
    row.hero_lv_need = BWXmlUtil::GetAttributeUInt(e, "hero_lv_need", 0);
    return row;
}

RuneExtraRow ReadExtra(const BWXmlUtil::Element* e)
{
    RuneExtraRow row;
    row.id = BWXmlUtil::GetAttributeUInt(e, "id", 0);
    row.hero_cfg_id = BWXmlUtil::GetAttributeUInt(e, "hero_cfg_id", 0);
    row.dscp = BWXmlUtil::GetAttribute(e, "dscp");
    row.pro = BWXmlUtil::GetAttributeUInt(e, "pro", 0);
    row.skill_cfg_id_1 = BWXmlUtil::GetAttributeUInt(e, "skill_cfg_id_1", 0);
    row.skill_cfg_id_2 = BWXmlUtil::GetAttributeUInt(e, "skill_cfg_id_2", 0);
    row.skill_cfg_id_3 = BWXmlUtil::GetAttributeUInt(e, "skill_cfg_id_3", 0);
    row.skill_cfg_id_4 = BWXmlUtil::GetAttributeUInt(e, "skill_cfg_id_4", 0);
    row.class_to_lv_1 = BWXmlUtil::GetAttributeUInt(e, "class_to_lv_1", 0);
    row.class_to_lv_2 = BWXmlUtil::GetAttributeUInt(e, "class_to_lv_2", 0);
    row.class_to_lv_3 = BWXmlUtil::GetAttributeUInt(e, "class_to_lv_3", 0);
    row.class_to_lv_4 = BWXmlUtil::GetAttributeUInt(e, "class_to_lv_4", 0);
    row.class_to_lv_5 = BWXmlUtil::GetAttributeUInt(e, "class_to_lv_5", 0);
    row.class_to_lv_6 = BWXmlUtil::GetAttributeUInt(e, "class_to_lv_6", 0);
    row.class_to_lv_7 = BWXmlUtil::GetAttributeUInt(e, "class_to_lv_7", 0);
    row.class_to_lv_8 = BWXmlUtil::GetAttributeUInt(e, "class_to_lv_8", 0);
    return row;
}

// Returns the first row for which key gives true, or null when none does or the vector is empty.
// The pointer leads into the vector itself, so it must not be held across a load or a clear:
// push_back may move the rows elsewhere.
template <typename Row, typename Key>
const Row* FirstOf(const std::vector<Row>& rows, Key key)
{
    for (const Row& row : rows) {
        if (key(row)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

RuneConfig::~RuneConfig() = default;

// Empties all three tables together, whichever file led to the call.
void RuneConfig::_ClearConfigFileDatas()
{
    m_runes.clear();
    m_slots.clear();
    m_extras.clear();
}

void RuneConfig::_RegisterConfigFiles()
{
    RegisterConfigFile("rune_property.xml");
    RegisterConfigFile("rune_open.xml");
    RegisterConfigFile("rune_extra.xml");
}

bool RuneConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    RuneFile file = FILE_NONE;
    if (path && std::strcmp(path, "rune_property.xml") == 0) {
        file = FILE_PROPERTY;
    } else if (path && std::strcmp(path, "rune_open.xml") == 0) {
        file = FILE_OPEN;
    } else if (path && std::strcmp(path, "rune_extra.xml") == 0) {
        file = FILE_EXTRA;
    }
    // An unknown or null path ends here, before the XML is opened, and leaves the tables alone.
    if (file == FILE_NONE) {
        return false;
    }
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    // A root without records counts as a failure and also drops the rows of the other two files.
    // If "rune_extra.xml" comes last and is empty, the runes and slots already loaded are lost
    // with it.
    if (!root->first_node()) {
        LogNoRecords(path);
        _ClearConfigFileDatas();
        return false;
    }
    // Rows are appended in file order. Loading a file again without a clear would leave the old
    // rows in front, where the getters would still find them first.
    for (const BWXmlUtil::Element* e = root->first_node(); e; e = e->next_sibling()) {
        switch (file) {
        case FILE_PROPERTY:
            m_runes.push_back(ReadRune(e));
            break;
        case FILE_OPEN:
            m_slots.push_back(ReadSlot(e));
            break;
        case FILE_EXTRA:
            m_extras.push_back(ReadExtra(e));
            break;
        // Already turned away above; the case is listed so that the switch names every RuneFile
        // value.
        case FILE_NONE:
            break;
        }
    }
    return true;
}

// Id 0 gets no special treatment: it finds the first record whose id is 0 or missing, if there is
// one.
const RuneRow* RuneConfig::GetRune(unsigned int id) const
{
    return FirstOf(m_runes, [id](const RuneRow& row) { return row.id == id; });
}

// Searches the slot rows by pos and not by id: a slot with id 12 and pos 3 is found by asking for
// 3. If two slots share a pos, the one written first in the file is returned.
const RuneSlotRow* RuneConfig::GetRunePropertyByPos(unsigned int pos) const
{
    return FirstOf(m_slots, [pos](const RuneSlotRow& row) { return row.pos == pos; });
}

// The id is the row's own; hero_cfg_id plays no part in the search.
const RuneExtraRow* RuneConfig::GetRuneExtra(unsigned int id) const
{
    return FirstOf(m_extras, [id](const RuneExtraRow& row) { return row.id == id; });
}
