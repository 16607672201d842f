// XML property lists to and from engine containers. Numbers come back as EMString in their text
// form; dates and data are dropped; only EMDictionary, EMString and EMArray are written.
// Stateless: every call builds its own document and objects, so any thread may read.
#pragma once

#include <string>

#include "EMPlatformMacros.h"

namespace tinyxml2 {
class XMLElement;
}

NS_EM_BEGIN

class EMArray;
class EMDictionary;
class EMObject;

// Nesting deeper than this is refused: a hostile file must not exhaust the stack.
static const int kEMPlistMaxDepth = 256;

// Converts one property-list value element and stores it under the key; false for a malformed
// value (a date or data value is no error: it is left out). The element's document is parsed with
// entities left in the text (processEntities false): references are resolved, and undefined ones
// refused, here.
bool emAddPlistValueToDictionary(const char* key, const tinyxml2::XMLElement* value, EMDictionary* dictionary,
                                 int depth = 0);
bool emAddPlistValueToArray(const tinyxml2::XMLElement* value, EMArray* array, int depth = 0);

// Converts one engine object and appends it to the platform dictionary (a <key> then the value)
// or array; objects of other classes are left out.
void emAddObjectToPlistDictionary(const char* key, EMObject* object, tinyxml2::XMLElement* dictionary, int depth = 0);
void emAddObjectToPlistArray(EMObject* object, tinyxml2::XMLElement* array, int depth = 0);

// The root dictionary or array of a property-list document, owned by the caller; null when the
// bytes are not a well-formed property list or the root is of the other kind.
EMDictionary* emPlistDictionaryFromData(const char* data, size_t length);
EMArray* emPlistArrayFromData(const char* data, size_t length);

// The XML property-list text of a dictionary (null gives an empty dictionary).
std::string emPlistTextFromDictionary(EMDictionary* dictionary);

NS_EM_END
