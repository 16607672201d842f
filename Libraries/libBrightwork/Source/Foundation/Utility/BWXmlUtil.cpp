#include "BWXmlUtil.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "BWLog.h"

NS_EM_BEGIN
namespace brightwork {

namespace {

template <typename T, typename E>
T ReadAttribute(const E* element, const char* name, int type, T defaultValue)
{
    T value = 0;
    return BWXmlUtil::GetAttributeValue(element, name, type, &value) ? value : defaultValue;
}

template <typename T, typename E>
T ReadElement(const E* element, int type, T defaultValue)
{
    T value = 0;
    return BWXmlUtil::GetElementValueAs(element, type, &value) ? value : defaultValue;
}

// Every RapidXML parse of the process goes through ParseXml, which counts it: an attribute
// remembered by a lookup is trusted only while no document has been parsed since.
std::atomic<unsigned> g_parses{ 0 };

typedef rapidxml::xml_attribute<char> Attribute;

// Where the last lookup on an element left off, for the next lookup on the same element.
struct AttributeHint
{
    const BWXmlUtil::Element* element = nullptr;
    unsigned parses = 0;
    // Just past the attribute last found (null: past the last one).
    const Attribute* next = nullptr;
    // The names of the attributes before `next`, as bits of a small hash: a name whose bit is
    // clear is not among them.
    uint64_t before = 0;
};
thread_local AttributeHint t_hint;

inline uint64_t NameBit(const char* name, size_t size)
{
    if (size == 0) {
        return 1;
    }
    const unsigned hash = unsigned(size) * 7u + static_cast<unsigned char>(name[0]) * 3u +
                          static_cast<unsigned char>(name[size - 1]);
    return uint64_t(1) << (hash & 63u);
}

// The element's first attribute of that name, as first_attribute(name) finds it. Tables read a
// record's attributes mostly in their written order, so a search on the element of the last one
// begins where that one ended: the names it passed over say whether the name may lie before.
const Attribute* FindAttribute(const BWXmlUtil::Element* element, const char* name)
{
    const size_t size = std::strlen(name);
    const uint64_t bit = NameBit(name, size);
    const unsigned parses = g_parses.load(std::memory_order_relaxed);
    AttributeHint& hint = t_hint;
    const Attribute* from = element->first_attribute();
    uint64_t before = 0;
    if (hint.element == element && hint.parses == parses && (hint.before & bit) == 0) {
        from = hint.next;
        before = hint.before;
    }
    const Attribute* found = nullptr;
    for (const Attribute* a = from; a && !found; a = a->next_attribute()) {
        before |= NameBit(a->name(), a->name_size());
        if (a->name_size() == size && a->name()[0] == name[0] && std::memcmp(a->name(), name, size) == 0) {
            found = a;
        }
    }
    // Not found: every name of the element is in `before`, and the next search starts past the end.
    hint.element = element;
    hint.parses = parses;
    hint.next = found ? found->next_attribute() : nullptr;
    hint.before = before;
    return found;
}

// The position just past the first `end` at or after `p`, or the text's end.
const char* SkipPast(const char* p, const char* end)
{
    const char* found = std::strstr(p, end);
    return found ? found + std::strlen(end) : p + std::strlen(p);
}

// True when elements nest deeper than `bound`, counted as RapidXML will meet them: declarations,
// comments, CDATA sections and the document type open no level, nor does an empty-element tag;
// attribute values may hold '>' and "/>". Malformed text can only count more levels, never fewer,
// before the parser would stop at the fault.
bool NestedDeeperThan(const char* p, int bound)
{
    // The parser goes a level deeper only past a start tag that ends in a '>' without a '/' before
    // it (an empty-element tag, "/>", opens none): a text with no more such '>' than the bound
    // cannot pass it, wherever quotes, comments and text put theirs. Every table file of one-line
    // records is such a text; counting costs a jump per tag, the walk below far more.
    const char* close = p;
    int opens = 0;
    while (opens <= bound && (close = std::strchr(close, '>')) != nullptr) {
        if (close == p || close[-1] != '/') {
            ++opens;
        }
        ++close;
    }
    if (opens <= bound) {
        return false;
    }
    // The library's vectorised searches jump over text and attribute values: this pre-pass runs
    // over every byte of every layout and table, ahead of the parse itself.
    int depth = 0;
    for (;;) {
        p = std::strchr(p, '<');
        if (!p) {
            return false;
        }
        ++p;
        if (*p == '?') {
            p = SkipPast(p, "?>");
        } else if (std::strncmp(p, "!--", 3) == 0) {
            p = SkipPast(p + 3, "-->");
        } else if (std::strncmp(p, "![CDATA[", 8) == 0) {
            p = SkipPast(p + 8, "]]>");
        } else if (*p == '!') {
            // The document type's internal subset may hold '>' inside its brackets.
            int brackets = 0;
            for (; *p; ++p) {
                if (*p == '[') {
                    ++brackets;
                } else if (*p == ']') {
                    --brackets;
                } else if (*p == '>' && brackets <= 0) {
                    ++p;
                    break;
                }
            }
        } else if (*p == '/') {
            if (depth > 0) {
                --depth;
            }
            p = SkipPast(p, ">");
        } else {
            bool empty = false;
            for (;;) {
                p += std::strcspn(p, "\"'>");
                if (*p == '\0') {
                    break;
                }
                if (*p == '>') {
                    empty = p[-1] == '/';
                    ++p;
                    break;
                }
                const char* close = std::strchr(p + 1, *p);
                if (!close) {
                    p += std::strlen(p);
                    break;
                }
                p = close + 1;
            }
            if (!empty && ++depth > bound) {
                return true;
            }
        }
    }
}

} // namespace

bool BWXmlUtil::ConvertText(const char* text, int type, void* out)
{
    if (!text || !out || type < TYPE_INT32 || type > TYPE_FLOAT || text[0] == '\0') {
        return false;
    }
    // The strto* family gives exactly what sscanf's "%d", "%u", "%lld", "%llu" and "%f" give (blanks
    // skipped, trailing characters ignored, narrowing as glibc's scanf narrows) at a fraction of the
    // cost; tables read hundreds of thousands of attributes at start-up.
    // The common text, up to 18 plain digits, read here: the library's call costs more than the
    // digits, and a sign, blank, overflow or a longer number still goes to it.
    unsigned long long digits = 0;
    int count = 0;
    for (; count < 19 && text[count] >= '0' && text[count] <= '9'; ++count) {
        digits = digits * 10 + unsigned(text[count] - '0');
    }
    if (count > 0 && count < 19 && type != TYPE_FLOAT) {
        switch (type) {
        case TYPE_INT32: *static_cast<int*>(out) = static_cast<int>(static_cast<long>(digits)); break;
        case TYPE_UINT32: *static_cast<unsigned int*>(out) = static_cast<unsigned int>(digits); break;
        case TYPE_INT64: *static_cast<int64_t*>(out) = static_cast<int64_t>(digits); break;
        default: *static_cast<uint64_t*>(out) = static_cast<uint64_t>(digits); break;
        }
        return true;
    }
    char* end = nullptr;
    switch (type) {
    case TYPE_INT32: {
        long v = strtol(text, &end, 10);
        if (end != text) *static_cast<int*>(out) = static_cast<int>(v);
        break;
    }
    case TYPE_UINT32: {
        unsigned long v = strtoul(text, &end, 10);
        if (end != text) *static_cast<unsigned int*>(out) = static_cast<unsigned int>(v);
        break;
    }
    case TYPE_INT64: {
        long long v = strtoll(text, &end, 10);
        if (end != text) *static_cast<int64_t*>(out) = static_cast<int64_t>(v);
        break;
    }
    case TYPE_UINT64: {
        unsigned long long v = strtoull(text, &end, 10);
        if (end != text) *static_cast<uint64_t*>(out) = static_cast<uint64_t>(v);
        break;
    }
    case TYPE_FLOAT: {
        float v = strtof(text, &end);
        if (end != text) *static_cast<float*>(out) = v;
        break;
    }
    }
    return true;
}

// ---- RapidXML ----

bool BWXmlUtil::ParseXml(Document* document, char* text)
{
    if (!document || !text) {
        return false;
    }
    // A UTF-8 byte-order mark is not XML to the parser.
    if (static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text += 3;
    }
    if (NestedDeeperThan(text, kMaxDepth)) {
        document->clear();
        BW_LOG_ERROR("XML Buffer Parse Error. Description : The document is nested deeper than %d levels.", kMaxDepth);
        return false;
    }
    g_parses.fetch_add(1, std::memory_order_relaxed);
    try {
        document->parse<0>(text);
    } catch (const rapidxml::parse_error&) {
        document->clear();
        BW_LOG_ERROR("XML Buffer Parse Error.!");
        return false;
    }
    return true;
}

const char* BWXmlUtil::GetElementName(const Element* element)
{
    return element ? element->name() : "";
}

const char* BWXmlUtil::GetAttribute(const Element* element, const char* name)
{
    if (!element || !name || name[0] == '\0') {
        return "";
    }
    const Attribute* attribute = FindAttribute(element, name);
    return attribute ? attribute->value() : "";
}

const char* BWXmlUtil::GetElementValue(const Element* element)
{
    if (!element) {
        return "";
    }
    if (element->value_size() > 0) {
        return element->value();
    }
    const Element* child = element->first_node();
    return child ? child->value() : "";
}

bool BWXmlUtil::GetAttributeValue(const Element* element, const char* name, int type, void* out)
{
    if (!element || !name || name[0] == '\0') {
        return false;
    }
    const Attribute* attribute = FindAttribute(element, name);
    return attribute && ConvertText(attribute->value(), type, out);
}

bool BWXmlUtil::GetElementValueAs(const Element* element, int type, void* out)
{
    return element && ConvertText(GetElementValue(element), type, out);
}

int BWXmlUtil::GetAttributeInt(const Element* e, const char* name, int d)
{
    return ReadAttribute<int>(e, name, TYPE_INT32, d);
}

unsigned int BWXmlUtil::GetAttributeUInt(const Element* e, const char* name, unsigned int d)
{
    return ReadAttribute<unsigned int>(e, name, TYPE_UINT32, d);
}

int64_t BWXmlUtil::GetAttributeInt64(const Element* e, const char* name, int64_t d)
{
    return ReadAttribute<int64_t>(e, name, TYPE_INT64, d);
}

uint64_t BWXmlUtil::GetAttributeUInt64(const Element* e, const char* name, uint64_t d)
{
    return ReadAttribute<uint64_t>(e, name, TYPE_UINT64, d);
}

float BWXmlUtil::GetAttributeFloat(const Element* e, const char* name, float d)
{
    return ReadAttribute<float>(e, name, TYPE_FLOAT, d);
}

int BWXmlUtil::GetElementInt(const Element* e, int d)
{
    return ReadElement<int>(e, TYPE_INT32, d);
}

unsigned int BWXmlUtil::GetElementUInt(const Element* e, unsigned int d)
{
    return ReadElement<unsigned int>(e, TYPE_UINT32, d);
}

// ---- tinyxml2 ----

bool BWXmlUtil::ParseXml(tinyxml2::XMLDocument* document, const char* text)
{
    if (!document || !text) {
        return false;
    }
    document->Parse(text);
    if (document->ErrorID() != tinyxml2::XML_SUCCESS) {
        BW_LOG_ERROR("XML Buffer Parse Error. Description : %s, %s; Error ID : %d.", document->ErrorName(),
                     document->ErrorStr(), static_cast<int>(document->ErrorID()));
        return false;
    }
    return true;
}

const char* BWXmlUtil::GetAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    if (!element || !name || name[0] == '\0') {
        return "";
    }
    const char* value = element->Attribute(name);
    return value ? value : "";
}

bool BWXmlUtil::GetAttributeValue(const tinyxml2::XMLElement* element, const char* name, int type, void* out)
{
    if (!element || !name || name[0] == '\0') {
        return false;
    }
    return ConvertText(element->Attribute(name), type, out);
}

bool BWXmlUtil::GetElementValueAs(const tinyxml2::XMLElement* element, int type, void* out)
{
    return element && ConvertText(element->GetText(), type, out);
}

int BWXmlUtil::GetAttributeInt(const tinyxml2::XMLElement* e, const char* name, int d)
{
    return ReadAttribute<int>(e, name, TYPE_INT32, d);
}

unsigned int BWXmlUtil::GetAttributeUInt(const tinyxml2::XMLElement* e, const char* name, unsigned int d)
{
    return ReadAttribute<unsigned int>(e, name, TYPE_UINT32, d);
}

int64_t BWXmlUtil::GetAttributeInt64(const tinyxml2::XMLElement* e, const char* name, int64_t d)
{
    return ReadAttribute<int64_t>(e, name, TYPE_INT64, d);
}

uint64_t BWXmlUtil::GetAttributeUInt64(const tinyxml2::XMLElement* e, const char* name, uint64_t d)
{
    return ReadAttribute<uint64_t>(e, name, TYPE_UINT64, d);
}

float BWXmlUtil::GetAttributeFloat(const tinyxml2::XMLElement* e, const char* name, float d)
{
    return ReadAttribute<float>(e, name, TYPE_FLOAT, d);
}

int BWXmlUtil::GetElementInt(const tinyxml2::XMLElement* e, int d)
{
    return ReadElement<int>(e, TYPE_INT32, d);
}

unsigned int BWXmlUtil::GetElementUInt(const tinyxml2::XMLElement* e, unsigned int d)
{
    return ReadElement<unsigned int>(e, TYPE_UINT32, d);
}

} // namespace brightwork
NS_EM_END
