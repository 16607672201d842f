/*
 * Reads key and value pairs from XML into a map of texts and turns a text into a number only when
 * a getter asks. The numeric getters go through GetString, so they share its handling of empty
 * keys and an empty table.
 */
#include "BaseDataConfig.h"

using ember::brightwork::BWXmlUtil;

BaseDataConfig::BaseDataConfig()
{
    m_loadAtStart = true;
}

bool BaseDataConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    const BWXmlUtil::Element* record = root->first_node();
    if (!record) {
        m_values.clear();
        return false;
    }
    for (; record; record = record->next_sibling()) {
        const char* key = BWXmlUtil::GetAttribute(record, "key");
        const char* value = BWXmlUtil::GetAttribute(record, "value");
        // One record with an empty key or value refuses the file: the pairs stored before it go
        // too, and lookups then give their defaults.
        if (key[0] == '\0' || value[0] == '\0') {
            m_values.clear();
            return false;
        }
        // emplace keeps the first value of a key.
        m_values.emplace(key, value);
    }
    return true;
}

const char* BaseDataConfig::GetString(const char* key, const char* defaultText) const
{
    if (!key || key[0] == '\0' || m_values.empty()) {
        return defaultText;
    }
    auto found = m_values.find(key);
    return found == m_values.end() ? defaultText : found->second.c_str();
}

int BaseDataConfig::GetInt(const char* key, int defaultValue) const
{
    int value = defaultValue;
    // An absent key arrives here as an empty text, which holds no number, so value keeps its
    // default.
    BWXmlUtil::ConvertText(GetString(key, ""), BWXmlUtil::TYPE_INT32, &value);
    return value;
}

unsigned int BaseDataConfig::GetUInt(const char* key, unsigned int defaultValue) const
{
    unsigned int value = defaultValue;
    BWXmlUtil::ConvertText(GetString(key, ""), BWXmlUtil::TYPE_UINT32, &value);
    return value;
}

float BaseDataConfig::GetFloat(const char* key, float defaultValue) const
{
    float value = defaultValue;
    BWXmlUtil::ConvertText(GetString(key, ""), BWXmlUtil::TYPE_FLOAT, &value);
    return value;
}
