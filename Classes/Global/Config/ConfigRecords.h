// What the table parsers share beyond IConfig: reading a record's attribute as written, for the one
// error line a refused record logs. Main thread only, like the parsers.
#pragma once

#include "BWXmlUtil.h"

// The attribute's text exactly as written (possibly empty), or null when the record has no such
// attribute; the typed getters cannot tell a missing attribute from an empty one.
inline const char* WrittenAttribute(const ember::brightwork::BWXmlUtil::Element* record, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute = record ? record->first_attribute(name) : nullptr;
    return attribute ? attribute->value() : nullptr;
}
