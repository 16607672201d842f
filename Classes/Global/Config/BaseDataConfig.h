// The game's loose constants ("base_data.xml": key and value texts) with typed lookups that fall
// back to a default each caller chooses. A start-up table: the shell needs the default font and
// click sound before the first screen. Main thread only.
#pragma once

#include <map>
#include <string>

#include "IConfig.h"

class BaseDataConfig : public IConfig
{
public:
    BaseDataConfig();

    // The stored text (owned by the table), or defaultText for a null or empty key, an empty table
    // or an absent key.
    const char* GetString(const char* key, const char* defaultText) const;
    // The numeric getters start from the default: a text that does not begin with a number keeps it.
    int GetInt(const char* key, int defaultValue) const;
    unsigned int GetUInt(const char* key, unsigned int defaultValue) const;
    float GetFloat(const char* key, float defaultValue) const;

    void _ClearConfigFileDatas() override { m_values.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("base_data.xml"); }
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::map<std::string, std::string> m_values;
};
