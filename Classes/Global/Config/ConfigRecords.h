// What the table parsers share beyond IConfig while walking a file's records: a record's attribute
// as written, for the one error line a refused record logs, and the line for a file without records
// (its table is emptied, and a synchronous load would otherwise say nothing). Main thread only.
#pragma once

#include "BWLog.h"
#include "BWXmlUtil.h"
#include "IConfig.h"

// The attribute's text exactly as written (possibly empty), or null when the record has no such
// attribute; the typed getters cannot tell a missing attribute from an empty one.
inline const char* WrittenAttribute(const ember::brightwork::BWXmlUtil::Element* record, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute = record ? record->first_attribute(name) : nullptr;
    return attribute ? attribute->value() : nullptr;
}

// Logs the refusal of the record-th (1-based) child of the root for its key attribute.
inline void LogRefusedElement(const char* path, int record, const ember::brightwork::BWXmlUtil::Element* element,
                              const char* keyName)
{
    IConfig::LogRefusedRecord(path, record, keyName, WrittenAttribute(element, keyName));
}

inline void LogNoRecords(const char* path)
{
    BW_LOG_ERROR("Config File %s Has No Records", path ? path : "");
}
