// Typed reads with defaults over parsed JSON values, shared by every JSON reader of the extensions.
// Stateless: any thread may call the getters; first creation is thread-safe, purge belongs to shutdown.
#pragma once

#include "EMPlatformMacros.h"

#include <rapidjson/document.h>

NS_EM_BEGIN
namespace extension {

class JsonValueHelper
{
public:
    static JsonValueHelper* getInstance();
    static void purge();

    const rapidjson::Value& getSubValue(const rapidjson::Value& root, const char* key) const;
    const rapidjson::Value& getSubValueAt(const rapidjson::Value& root, const char* key, int index) const;
    const rapidjson::Value& getItem(const rapidjson::Value& root, int index) const;

    int getInt(const rapidjson::Value& root, const char* key, int def = 0) const;
    float getFloat(const rapidjson::Value& root, const char* key, float def = 0.0f) const;
    bool getBool(const rapidjson::Value& root, const char* key, bool def = false) const;
    const char* getString(const rapidjson::Value& root, const char* key, const char* def = nullptr) const;
    int getArrayCount(const rapidjson::Value& root, const char* key, int def = 0) const;
    float getFloatAt(const rapidjson::Value& root, const char* key, int index, float def = 0.0f) const;
    const char* getStringAt(const rapidjson::Value& root, const char* key, int index,
                            const char* def = nullptr) const;

    bool hasValue(const rapidjson::Value& root) const { return !root.IsNull(); }
    bool hasMember(const rapidjson::Value& root, const char* key) const;
    bool hasIndex(const rapidjson::Value& root, int index) const;

private:
    // The one null value that stands for every missing member.
    static const rapidjson::Value& nullValue();
    // The member's value or null when the root is not an object or lacks the key; first match wins.
    static const rapidjson::Value* findMember(const rapidjson::Value& root, const char* key);
    static bool readFloat(const rapidjson::Value& value, float* out);
};

} // namespace extension
NS_EM_END
