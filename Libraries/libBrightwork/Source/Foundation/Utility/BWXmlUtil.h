// Readers over the two XML libraries the client uses: RapidXML (window layouts, the debug
// configuration and in-memory tables, parsed in place) and tinyxml2 (rich-text mark-up and tables
// parsed from a copy of the text). No state; failures are logged and give false or a default.
// The shared instance exists for callers that keep to the singleton; every operation is static.
#pragma once

#include <cstdint>

#include "BWSingletonClass.h"
#include "EMPlatformMacros.h"
#include "rapidxml.hpp"
#include "tinyxml2.h"

NS_EM_BEGIN
namespace brightwork {

class BWXmlUtil : public BWSingletonClass<BWXmlUtil>
{
public:
    // Value type codes of the typed reads and the scan format each follows.
    enum ValueType
    {
        TYPE_INT32 = 1,  // "%d"
        TYPE_UINT32 = 2, // "%u"
        TYPE_INT64 = 3,  // "%lld"
        TYPE_UINT64 = 4, // "%llu"
        TYPE_FLOAT = 5,  // "%f"
    };

    // Deepest element nesting a RapidXML parse accepts; its parser recurses once per level, so a
    // deeper document (a hostile layout or "debug.xml") is refused before it starts. Far above
    // any real layout or table.
    static constexpr int kMaxDepth = 256;

    typedef rapidxml::xml_document<char> Document;
    typedef rapidxml::xml_node<char> Element;

    // ---- RapidXML: the text is parsed in place and must outlive the document ----
    // The attribute getters remember, per thread, where their last search on an element ended and
    // trust it until the next ParseXml: a document they read is parsed by ParseXml, never directly.
    // False, logged, for a parse error or a document nested deeper than kMaxDepth elements.
    static bool ParseXml(Document* document, char* text);
    static const char* GetElementName(const Element* element);
    static const char* GetAttribute(const Element* element, const char* name);
    // The element's text; when that is empty, the text of its first child node (a CDATA section).
    static const char* GetElementValue(const Element* element);
    static bool GetAttributeValue(const Element* element, const char* name, int type, void* out);
    static bool GetElementValueAs(const Element* element, int type, void* out);
    static int GetAttributeInt(const Element* element, const char* name, int defaultValue);
    static unsigned int GetAttributeUInt(const Element* element, const char* name, unsigned int defaultValue);
    static int64_t GetAttributeInt64(const Element* element, const char* name, int64_t defaultValue);
    static uint64_t GetAttributeUInt64(const Element* element, const char* name, uint64_t defaultValue);
    static float GetAttributeFloat(const Element* element, const char* name, float defaultValue);
    static int GetElementInt(const Element* element, int defaultValue);
    static unsigned int GetElementUInt(const Element* element, unsigned int defaultValue);

    // ---- tinyxml2: the document keeps its own copy of the text ----
    static bool ParseXml(tinyxml2::XMLDocument* document, const char* text);
    static const char* GetAttribute(const tinyxml2::XMLElement* element, const char* name);
    static bool GetAttributeValue(const tinyxml2::XMLElement* element, const char* name, int type, void* out);
    static bool GetElementValueAs(const tinyxml2::XMLElement* element, int type, void* out);
    static int GetAttributeInt(const tinyxml2::XMLElement* element, const char* name, int defaultValue);
    static unsigned int GetAttributeUInt(const tinyxml2::XMLElement* element, const char* name,
                                         unsigned int defaultValue);
    static int64_t GetAttributeInt64(const tinyxml2::XMLElement* element, const char* name, int64_t defaultValue);
    static uint64_t GetAttributeUInt64(const tinyxml2::XMLElement* element, const char* name, uint64_t defaultValue);
    static float GetAttributeFloat(const tinyxml2::XMLElement* element, const char* name, float defaultValue);
    static int GetElementInt(const tinyxml2::XMLElement* element, int defaultValue);
    static unsigned int GetElementUInt(const tinyxml2::XMLElement* element, unsigned int defaultValue);

    // Scans a non-empty text with the type's format into out; true whether or not the scan matched
    // (an unmatched scan leaves out as it was). False for a null or empty text, a null out or a bad code.
    static bool ConvertText(const char* text, int type, void* out);
};

} // namespace brightwork
NS_EM_END
