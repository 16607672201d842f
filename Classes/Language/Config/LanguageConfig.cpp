/*
 * Loads the language file into the resource manager's shared string table and looks texts up
 * there; the class holds no copy of its own. Clearing therefore empties the table for all its
 * readers.
 */
#include "LanguageConfig.h"

#include "BWLog.h"
#include "EMResourceManager.h"

using ember::EMResourceManager;
using ember::brightwork::BWXmlUtil;

LanguageConfig::LanguageConfig()
{
    m_loadAtStart = true;
}

void LanguageConfig::_ClearConfigFileDatas()
{
    // Nothing else writes to the text table.
    EMResourceManager::sharedResourceManager()->removeAllStrings();
}

void LanguageConfig::_RegisterConfigFiles()
{
    RegisterConfigFile("Language.xml");
}

// Loading is all or nothing once the root is read: a root without records, or a record with an
// empty ID, clears the texts already added and fails. If the root itself cannot be parsed, the
// table is left as it was.
bool LanguageConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    const BWXmlUtil::Element* record = root->first_node();
    if (!record) {
        _ClearConfigFileDatas();
        return false;
    }
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    for (; record; record = record->next_sibling()) {
        const char* id = BWXmlUtil::GetAttribute(record, "ID");
        if (id[0] == '\0') {
            _ClearConfigFileDatas();
            return false;
        }
        // addString keeps a text already stored for the id: the first record of an id wins.
        resources->addString(id, BWXmlUtil::GetAttribute(record, "VALUE"));
    }
    return true;
}

// An empty stored text counts as missing, so it is logged and gives null just like an unknown id.
const char* LanguageConfig::LookUp(const char* id) const
{
    const char* text = id ? EMResourceManager::sharedResourceManager()->getString(id) : nullptr;
    if (!text || text[0] == '\0') {
        BW_LOG_ERROR("String ID : %s Not Deploy!", id ? id : "");
        return nullptr;
    }
    return text;
}

void LanguageConfig::ReportMismatch(const char* id) const
{
    BW_LOG_ERROR("String ID : %s Format Does Not Match Its Arguments!", id);
}
