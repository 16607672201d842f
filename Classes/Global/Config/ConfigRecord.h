// What the table parsers share about one record of a table file: the raw text of an attribute as
// written, for the refused-record line, which tells a missing key from one that reads as 0.
#pragma once

#include "BWXmlUtil.h"
#include "IConfig.h"

// The attribute's text as written; null when the element lacks it.
inline const char* RecordAttributeText(const ember::brightwork::BWXmlUtil::Element* record, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute = record ? record->first_attribute(name) : nullptr;
    return attribute ? attribute->value() : nullptr;
}

// Logs the refusal of the record-th (1-based) child of the root for its key attribute.
inline void LogRefusedElement(const char* path, int record, const ember::brightwork::BWXmlUtil::Element* element,
                              const char* keyName)
{
    IConfig::LogRefusedRecord(path, record, keyName, RecordAttributeText(element, keyName));
}
