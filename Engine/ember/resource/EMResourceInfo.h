// One catalogue entry of the resource manager and the entries of one name per language.
// Value types; read by the loader threads while the catalogue does not change.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

struct EMResourceInfo
{
    std::string name;       // also the entry name inside a package
    std::string hash;       // content hash the resource update compares
    std::string sourcePath; // loose file relative to the file roots
    std::string package;    // package file holding the entry
    uint64_t size = 0;
};

// The language-neutral entry of a name.
static const char* const kEMResourceGlobalKey = "global";

class EMMultiLanguageResource
{
public:
    // The entry for a non-empty key, or null.
    const EMResourceInfo* findLanguage(const char* key) const
    {
        if (!key || !*key) {
            return nullptr;
        }
        auto it = m_languages.find(key);
        return it == m_languages.end() ? nullptr : &it->second;
    }

    std::map<std::string, EMResourceInfo>& languages() { return m_languages; }
    const std::map<std::string, EMResourceInfo>& languages() const { return m_languages; }

private:
    std::map<std::string, EMResourceInfo> m_languages;
};

NS_EM_END
