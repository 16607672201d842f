// Parsing JSON and reading members with defaults, over RapidJSON. No state; a missing member or one
// of another kind gives the default, never an assertion. Every operation is static; the shared
// instance exists for callers that keep to the singleton.
#pragma once

#include <cstddef>

#include "BWSingletonClass.h"
#include "EMPlatformMacros.h"
#include "rapidjson/document.h"

NS_EM_BEGIN
namespace brightwork {

class BWJsonUtil : public BWSingletonClass<BWJsonUtil>
{
public:
    // Parses a copy of the text (not in place); a parse error is logged and gives false.
    static bool Parse(rapidjson::Document* document, const char* text);

    // The member, or a null value when the value is not an object or has no such member.
    static const rapidjson::Value& GetObject(const rapidjson::Value& value, const char* name);
    // Element of the array member, or a null value.
    static const rapidjson::Value& GetArrayElement(const rapidjson::Value& value, const char* name, size_t index);
    // Element of the array value, or a null value.
    static const rapidjson::Value& GetElement(const rapidjson::Value& array, size_t index);
    // Element count of an array member, member count of an object, length of a text.
    static size_t GetSize(const rapidjson::Value& value, const char* name, size_t defaultValue);
    static int GetArrayInt(const rapidjson::Value& value, const char* name, size_t index, int defaultValue);
    static int GetInt(const rapidjson::Value& value, const char* name, int defaultValue);
    // Integers are converted.
    static float GetFloat(const rapidjson::Value& value, const char* name, float defaultValue);
    // The document's own text, valid as long as the document.
    static const char* GetString(const rapidjson::Value& value, const char* name, const char* defaultValue);
};

} // namespace brightwork
NS_EM_END
