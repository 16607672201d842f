/*
 * Loads the dialogue lines into a map by id, finds them, and overwrites the speaker or voice of
 * single lines in place. The setters write to the same rows that GetDialog returns, so a caller
 * already holding a row sees the change. They have to run after the load, since nothing is
 * remembered for an id that is not there yet.
 */
#include "NgDlgConfig.h"

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

bool NgDlgConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* record = FirstRecord(path, "ngdlgcfg.xml", data, size, &document);
    if (!record) {
        return false;
    }
    NgDlgRow row;
    for (int number = 1; record; record = record->next_sibling(), ++number) {
        // Starts each record from a fresh row, because the previous one may have been moved into
        // the table.
        row = NgDlgRow();
        row.id = BWXmlUtil::GetAttributeUInt(record, "id", 0);
        row.type = BWXmlUtil::GetAttributeUInt(record, "type", 0);
        row.direction = BWXmlUtil::GetAttributeUInt(record, "direction", 0);
        row.role_tex = BWXmlUtil::GetAttribute(record, "role_tex");
        row.name = BWXmlUtil::GetAttribute(record, "name");
        row.next_id = BWXmlUtil::GetAttributeUInt(record, "next_id", 0);
        row.has_next = BWXmlUtil::GetAttributeUInt(record, "has_next", 0) != 0;
        row.audio = BWXmlUtil::GetAttribute(record, "audio");
        row.posx = BWXmlUtil::GetAttributeInt(record, "posx", 0);
        row.posy = BWXmlUtil::GetAttributeInt(record, "posy", 0);
        row.content = BWXmlUtil::GetAttribute(record, "content");
        // One line without a usable id discards the whole table, including the lines read before
        // it.
        if (row.id == 0) {
            LogRefusedElement(path, number, record, "id");
            _ClearConfigFileDatas();
            return false;
        }
        // try_emplace keeps the earlier line of a repeated id.
        m_dialogs.try_emplace(row.id, std::move(row));
    }
    return true;
}

const NgDlgRow* NgDlgConfig::GetDialog(unsigned int id) const
{
    if (id == 0 || m_dialogs.empty()) {
        return nullptr;
    }
    auto found = m_dialogs.find(id);
    return found == m_dialogs.end() ? nullptr : &found->second;
}

void NgDlgConfig::SetDialogRole(unsigned int id, const char* name, const char* role_tex)
{
    auto found = m_dialogs.find(id);
    if (id == 0 || found == m_dialogs.end()) {
        return;
    }
    // A null argument stores an empty text, as a std::string must not be assigned from a null
    // pointer. Both fields are replaced, so passing null for one of them clears it and does not
    // keep the old value.
    found->second.name = name ? name : "";
    found->second.role_tex = role_tex ? role_tex : "";
}

void NgDlgConfig::SetDialogAudio(unsigned int id, const char* audio)
{
    auto found = m_dialogs.find(id);
    if (id == 0 || found == m_dialogs.end()) {
        return;
    }
    found->second.audio = audio ? audio : "";
}
