// Random names for character creation ("rand_name.xml") and the banned words every name and chat
// line is checked against ("NameFilter.txt"). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "CNameFilter.h"
#include "IConfig.h"

class CharacterNameConfig : public IConfig
{
public:
    // A family name followed by a given name, drawn afresh from a generator seeded with the current
    // second; empty when either list is empty. Both genders draw from the same lists.
    std::string GetRandomName() const;
    CNameFilter& GetNameFilter() { return m_nameFilter; }
    const CNameFilter& GetNameFilter() const { return m_nameFilter; }

    const std::vector<std::string>& GetFamilyNames() const { return m_familyNames; }
    const std::vector<std::string>& GetLastNames() const { return m_lastNames; }

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    bool ParseNameFilter(const unsigned char* data, int size);
    bool ParseRandomNames(const char* path, unsigned char* data, int size);

    std::vector<std::string> m_familyNames;
    std::vector<std::string> m_lastNames;
    CNameFilter m_nameFilter;
};
