/*
 * Converts between XML property lists and engine objects in both directions. Reading parses the
 * text, finds the value under the plist element and walks it recursively: convert builds one
 * object, and the fill functions call back through the emAdd functions for every child. Numbers
 * and booleans become strings, dates and data are skipped, and one malformed value fails the whole
 * document. Writing mirrors this with plistElementFor, but leaves out what it cannot express
 * instead of failing. Both directions carry a depth that starts at 0 for the root and is bounded
 * by kEMPlistMaxDepth.
 */
#include "EMFileUtilsLinuxPlist.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

#include "EMArray.h"
#include "EMDictionary.h"
#include "EMString.h"

NS_EM_BEGIN

namespace {

using tinyxml2::XMLElement;

bool named(const XMLElement* e, const char* name)
{
    return std::strcmp(e->Name(), name) == 0;
}

// Encodes one code point in one to four bytes: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
// The caller has already excluded zero, surrogates and values above 0x10FFFF.
void appendUTF8(std::string& out, unsigned long c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Entity references of a text as the document has them: the five predefined ones and character
// references. The XML library passes an undefined entity through as its own text ("&bogus;"); a
// property list holding one is malformed, so references are resolved here and anything else fails.
bool appendResolved(std::string& out, const char* raw)
{
    static const struct {
        const char* name;
        char c;
    } named[] = { { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "quot", '"' }, { "apos", '\'' } };
    for (const char* p = raw; *p;) {
        if (*p != '&') {
            out += *p++;
            continue;
        }
        const char* semi = std::strchr(p + 1, ';');
        // The distance from the ampersand to the semicolon is capped at 12. The longest plain
        // reference, "&#x10FFFF;", needs 9, so there is room for a few leading zeros, while a
        // stray ampersand does not pair with a semicolon far along the text.
        if (!semi || semi - p > 12) {
            return false;
        }
        const std::string ref(p + 1, size_t(semi - p - 1));
        bool known = false;
        if (ref.size() > 1 && ref[0] == '#') {
            // Only a lower-case x marks hexadecimal. "&#X41;" is taken as decimal and fails the
            // digit check, which also keeps out the signs and spaces strtoul would accept.
            const bool hex = ref[1] == 'x';
            const std::string digits = ref.substr(hex ? 2 : 1);
            if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                                      std::string::npos) {
                return false;
            }
            const unsigned long c = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
            // NUL would cut the text short as a C string, and surrogates or values above 0x10FFFF
            // are not characters.
            if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                return false;
            }
            appendUTF8(out, c);
            known = true;
        } else {
            for (const auto& n : named) {
                if (ref == n.name) {
                    out += n.c;
                    known = true;
                    break;
                }
            }
        }
        if (!known) {
            return false;
        }
        p = semi + 1;
    }
    return true;
}

// All text children joined: a comment or CDATA section splits a value into several nodes. CDATA
// keeps its text as it stands; other text has its references resolved. False for an undefined one.
bool textOf(const XMLElement* e, std::string& text)
{
    text.clear();
    for (const tinyxml2::XMLNode* n = e->FirstChild(); n; n = n->NextSibling()) {
        if (const tinyxml2::XMLText* t = n->ToText()) {
            if (t->CData()) {
                text += t->Value();
            } else if (!appendResolved(text, t->Value())) {
                return false;
            }
        }
    }
    return true;
}

// Strips the XML white space from both ends, so a number laid out on its own line still parses.
// Text of white space alone gives an empty string.
std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return std::string();
    }
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The number's text form: integers in decimal, reals in the shortest text that reads back the
// same, true and false as "1" and "0" (which EMString::boolValue reads as true and false).
bool numberText(const XMLElement* e, std::string& out)
{
    if (named(e, "true")) {
        out = "1";
        return true;
    }
    if (named(e, "false")) {
        out = "0";
        return true;
    }
    std::string raw;
    if (!textOf(e, raw)) {
        return false;
    }
    const std::string text = trimmed(raw);
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be mistaken for a new one.
    errno = 0;
    char buffer[64];
    if (named(e, "integer")) {
        // Base 10 is fixed, so "010" gives "10" and "0x1F" fails at the x. Going through the
        // number also normalises the text: "+5" becomes "5".
        long long v = std::strtoll(text.c_str(), &end, 10);
        if (*end != 0) {
            return false;
        }
        if (errno == ERANGE) {
            // Out of 64-bit range: keep the digits as they stand.
            out = text;
            return true;
        }
        std::snprintf(buffer, sizeof(buffer), "%lld", v);
        out = buffer;
        return true;
    }
    double v = std::strtod(text.c_str(), &end);
    if (*end != 0) {
        return false;
    }
    std::snprintf(buffer, sizeof(buffer), "%.15g", v);
    // 15 digits keep 0.1 as "0.1", where 17 would give "0.10000000000000001". A value such as
    // 0.3333333333333333 does not survive 15 digits and is printed again with 17, enough for any
    // double. NaN never equals itself, so it is kept out of the comparison.
    if (std::strtod(buffer, nullptr) != v && !std::isnan(v)) {
        std::snprintf(buffer, sizeof(buffer), "%.17g", v);
    }
    out = buffer;
    return true;
}

bool isNumber(const XMLElement* e)
{
    return named(e, "integer") || named(e, "real") || named(e, "true") || named(e, "false");
}

bool isDropped(const XMLElement* e)
{
    return named(e, "date") || named(e, "data");
}

// Children must alternate between key and value. Each round takes a key and its next sibling, then
// moves k onto the value so the loop step lands on the next key. A key without a value, or a value
// without a key, fails the dictionary; an empty one succeeds.
bool fillDictionary(const XMLElement* dictElement, EMDictionary* dictionary, int depth)
{
    for (const XMLElement* k = dictElement->FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (!named(k, "key")) {
            return false;
        }
        const XMLElement* value = k->NextSiblingElement();
        std::string key;
        if (!value || !textOf(k, key) || !emAddPlistValueToDictionary(key.c_str(), value, dictionary, depth)) {
            return false;
        }
        k = value;
    }
    return true;
}

bool fillArray(const XMLElement* arrayElement, EMArray* array, int depth)
{
    for (const XMLElement* v = arrayElement->FirstChildElement(); v; v = v->NextSiblingElement()) {
        if (!emAddPlistValueToArray(v, array, depth)) {
            return false;
        }
    }
    return true;
}

// A new object with one reference for the value, or null when it is dropped (date, data); false
// for a malformed value.
bool convert(const XMLElement* value, int depth, EMObject*& object)
{
    object = nullptr;
    // Bounds the recursion on deeply nested input. The limit counts for scalars too: a string
    // inside a container at depth kEMPlistMaxDepth - 1 is already refused.
    if (depth >= kEMPlistMaxDepth) {
        return false;
    }
    if (named(value, "dict")) {
        EMDictionary* d = new EMDictionary();
        if (!fillDictionary(value, d, depth + 1)) {
            // Releases the partly filled dictionary, so a failure leaves the caller nothing to
            // clean up.
            d->release();
            return false;
        }
        object = d;
        return true;
    }
    if (named(value, "string")) {
        std::string text;
        if (!textOf(value, text)) {
            return false;
        }
        object = new EMString(text);
        return true;
    }
    if (isNumber(value)) {
        std::string text;
        if (!numberText(value, text)) {
            return false;
        }
        object = new EMString(text);
        return true;
    }
    if (named(value, "array")) {
        EMArray* a = new EMArray();
        if (!fillArray(value, a, depth + 1)) {
            a->release();
            return false;
        }
        object = a;
        return true;
    }
    // A date or data element returns true with object still null, which the emAdd functions take
    // as nothing to add. An unknown element name fails.
    return isDropped(value);
}

// The value element under <plist>, or the root itself for a document without the wrapper.
const XMLElement* rootValue(tinyxml2::XMLDocument& doc, const char* data, size_t length)
{
    if (!data || length == 0) {
        return nullptr;
    }
    if (doc.Parse(data, length) != tinyxml2::XML_SUCCESS) {
        return nullptr;
    }
    const XMLElement* root = doc.RootElement();
    // An empty plist element leaves root null, so callers must test it. The element belongs to doc
    // and is valid only while doc lives.
    if (root && named(root, "plist")) {
        root = root->FirstChildElement();
    }
    return root;
}

} // namespace

// Converts one value and stores it under the key. A dropped value returns true without adding an
// entry, so the key is missing from the dictionary.
bool emAddPlistValueToDictionary(const char* key, const tinyxml2::XMLElement* value, EMDictionary* dictionary,
                                 int depth)
{
    EMObject* object = nullptr;
    if (!convert(value, depth, object)) {
        return false;
    }
    if (object) {
        dictionary->setObject(object, std::string(key ? key : ""));
        // Gives up the reference that came with the new object; the dictionary's own keeps it
        // alive.
        object->release();
    }
    return true;
}

// A dropped date or data leaves no gap, so later elements move down: a string, a date and a string
// give an array of two.
bool emAddPlistValueToArray(const tinyxml2::XMLElement* value, EMArray* array, int depth)
{
    EMObject* object = nullptr;
    if (!convert(value, depth, object)) {
        return false;
    }
    if (object) {
        array->addObject(object);
        object->release();
    }
    return true;
}

EMDictionary* emPlistDictionaryFromData(const char* data, size_t length)
{
    // Entities are left in the text for textOf, which refuses undefined ones.
    tinyxml2::XMLDocument doc(false, tinyxml2::PRESERVE_WHITESPACE);
    const XMLElement* root = rootValue(doc, data, length);
    if (!root || !named(root, "dict")) {
        return nullptr;
    }
    EMObject* object = nullptr;
    if (!convert(root, 0, object)) {
        return nullptr;
    }
    // The cast holds because the root was checked to be a dict, for which convert creates an
    // EMDictionary. The caller receives its single reference.
    return static_cast<EMDictionary*>(object);
}

EMArray* emPlistArrayFromData(const char* data, size_t length)
{
    // Entity processing is off here as well. Resolving twice would turn "&amp;lt;" into "<"
    // instead of the literal text "&lt;".
    tinyxml2::XMLDocument doc(false, tinyxml2::PRESERVE_WHITESPACE);
    const XMLElement* root = rootValue(doc, data, length);
    if (!root || !named(root, "array")) {
        return nullptr;
    }
    EMObject* object = nullptr;
    if (!convert(root, 0, object)) {
        return nullptr;
    }
    return static_cast<EMArray*>(object);
}

namespace {

// Engine trees can hold themselves; nesting past the limit is left out rather than followed.
XMLElement* plistElementFor(EMObject* object, XMLElement* parent, int depth)
{
    if (!object || depth >= kEMPlistMaxDepth) {
        return nullptr;
    }
    // New elements belong to the document from creation, so one that is never inserted is freed
    // with it.
    tinyxml2::XMLDocument* doc = parent->GetDocument();
    if (EMDictionary* d = dynamic_cast<EMDictionary*>(object)) {
        XMLElement* e = doc->NewElement("dict");
        // Plist keys are text, so a dictionary keyed any other way is written as an empty dict.
        if (d->getKeyKind() == EMDictionary::kKeyKindString) {
            for (EMDictElement* el = d->getFirstElement(); el; el = el->getNextElement()) {
                emAddObjectToPlistDictionary(el->getStrKey(), el->getObject(), e, depth + 1);
            }
        }
        return e;
    }
    // Numbers were read in as strings and go out as strings: an integer element holding 5 comes
    // back as a string element holding 5.
    if (EMString* s = dynamic_cast<EMString*>(object)) {
        XMLElement* e = doc->NewElement("string");
        e->SetText(s->getCString());
        return e;
    }
    if (EMArray* a = dynamic_cast<EMArray*>(object)) {
        XMLElement* e = doc->NewElement("array");
        // A null element ends the array early, and whatever follows it is not written.
        for (uint32_t i = 0; i < a->count() && a->objectAtIndex(i); ++i) {
            emAddObjectToPlistArray(a->objectAtIndex(i), e, depth + 1);
        }
        return e;
    }
    return nullptr;
}

} // namespace

// The value is built before the key, so an object that cannot be written leaves no lone key
// behind, which fillDictionary would refuse on reading back.
void emAddObjectToPlistDictionary(const char* key, EMObject* object, tinyxml2::XMLElement* dictionary, int depth)
{
    XMLElement* value = plistElementFor(object, dictionary, depth);
    if (!value) {
        return;
    }
    XMLElement* k = dictionary->GetDocument()->NewElement("key");
    k->SetText(key ? key : "");
    dictionary->InsertEndChild(k);
    dictionary->InsertEndChild(value);
}

void emAddObjectToPlistArray(EMObject* object, tinyxml2::XMLElement* array, int depth)
{
    XMLElement* value = plistElementFor(object, array, depth);
    if (value) {
        array->InsertEndChild(value);
    }
}

// A null dictionary still gives a valid document with an empty root dict, so the result can be
// read back.
std::string emPlistTextFromDictionary(EMDictionary* dictionary)
{
    // Entity processing is on for output, so an ampersand or angle bracket in a string is escaped
    // and appendResolved restores it on reading.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    XMLElement* plist = doc.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    doc.InsertEndChild(plist);
    XMLElement* root = doc.NewElement("dict");
    plist->InsertEndChild(root);
    if (dictionary && dictionary->getKeyKind() == EMDictionary::kKeyKindString) {
        for (EMDictElement* el = dictionary->getFirstElement(); el; el = el->getNextElement()) {
            // The root dict made above stands at depth 0, so its entries start at 1, the same
            // count the reader uses. A tree the reader accepted therefore fits within the limit
            // when saved.
            emAddObjectToPlistDictionary(el->getStrKey(), el->getObject(), root, 1);
        }
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating null, which is taken off here.
    return std::string(printer.CStr(), size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

NS_EM_END
