// What the table parsers share while walking a file's records: the key attribute as written, for
// the refused-record line, and the line for a file without records (its table is emptied, and a
// synchronous load would otherwise say nothing). Main thread only.
#pragma once

#include "BWLog.h"
#include "BWXmlUtil.h"

namespace tablerecords {

// The attribute's text as written, or null when the record has no such attribute.
inline const char* RawAttribute(const ember::brightwork::BWXmlUtil::Element* record, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute = record ? record->first_attribute(name) : nullptr;
    return attribute ? attribute->value() : nullptr;
}

inline void LogNoRecords(const char* path)
{
    BW_LOG_ERROR("Config File %s Has No Records", path ? path : "");
}

} // namespace tablerecords
