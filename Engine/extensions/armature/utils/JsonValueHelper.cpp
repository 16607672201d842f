/*
 * Looks up members and items in parsed JSON and converts them to C++ values, falling back to the
 * caller's default or a shared null value when the data has another shape. Keyed reads go through
 * findMember, indexed ones through getItem and its hasIndex test. A failed lookup yields a null
 * value that further lookups accept, so calls can be chained without checks between them. The
 * mutex guards just the creation and deletion of the instance.
 */
#include "JsonValueHelper.h"

#include <climits>
#include <cstring>
#include <mutex>

NS_EM_BEGIN
namespace extension {

namespace {
std::mutex s_instanceMutex;
JsonValueHelper* s_instance = nullptr;
} // namespace

JsonValueHelper* JsonValueHelper::getInstance()
{
    // The armature loader thread asks for it too, so the first creation must not race.
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (!s_instance)
        s_instance = new JsonValueHelper();
    return s_instance;
}

// A pointer taken from getInstance before this call dangles afterwards; a later getInstance makes
// a new object.
void JsonValueHelper::purge()
{
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    delete s_instance;
    s_instance = nullptr;
}

const rapidjson::Value& JsonValueHelper::nullValue()
{
    // A default-constructed rapidjson value is null. As a function static it outlives purge, so
    // references to it stay valid.
    static const rapidjson::Value s_null;
    return s_null;
}

const rapidjson::Value* JsonValueHelper::findMember(const rapidjson::Value& root, const char* key)
{
    if (!key || !root.IsObject())
        return nullptr;
    const size_t length = std::strlen(key);
    for (auto it = root.MemberBegin(); it != root.MemberEnd(); ++it) {
        const rapidjson::Value& name = it->name;
        // Comparing lengths first keeps a prefix from matching: "name" (4) does not find "names"
        // (5).
        if (name.GetStringLength() == length && std::memcmp(name.GetString(), key, length) == 0)
            return &it->value;
    }
    return nullptr;
}

// Leaves out untouched on failure. Integers are tried type by type, so the last branch takes just
// the values too large for a signed 64-bit integer.
bool JsonValueHelper::readFloat(const rapidjson::Value& value, float* out)
{
    if (!value.IsNumber())
        return false;
    double number = 0.0;
    if (value.IsDouble())
        number = value.GetDouble();
    else if (value.IsInt())
        number = static_cast<double>(value.GetInt());
    else if (value.IsUint())
        number = static_cast<double>(value.GetUint());
    else if (value.IsInt64())
        number = static_cast<double>(value.GetInt64());
    else
        number = static_cast<double>(value.GetUint64());
    *out = static_cast<float>(number);
    return true;
}

const rapidjson::Value& JsonValueHelper::getSubValue(const rapidjson::Value& root, const char* key) const
{
    const rapidjson::Value* member = findMember(root, key);
    return member ? *member : nullValue();
}

const rapidjson::Value& JsonValueHelper::getSubValueAt(const rapidjson::Value& root, const char* key,
                                                       int index) const
{
    return getItem(getSubValue(root, key), index);
}

const rapidjson::Value& JsonValueHelper::getItem(const rapidjson::Value& root, int index) const
{
    if (!hasIndex(root, index))
        return nullValue();
    return root[static_cast<rapidjson::SizeType>(index)];
}

int JsonValueHelper::getInt(const rapidjson::Value& root, const char* key, int def) const
{
    // IsInt holds only for values that fit a signed 32-bit integer; anything else keeps the default.
    const rapidjson::Value* member = findMember(root, key);
    // A number written as 3.0 is stored as a double, so it gives the default too.
    if (!member || !member->IsInt())
        return def;
    return member->GetInt();
}

float JsonValueHelper::getFloat(const rapidjson::Value& root, const char* key, float def) const
{
    const rapidjson::Value* member = findMember(root, key);
    float value = def;
    if (member && readFloat(*member, &value))
        return value;
    return def;
}

bool JsonValueHelper::getBool(const rapidjson::Value& root, const char* key, bool def) const
{
    // Any present value other than the literal true reads false; only a missing or null one keeps the default.
    const rapidjson::Value* member = findMember(root, key);
    if (!member || member->IsNull())
        return def;
    return member->IsTrue();
}

const char* JsonValueHelper::getString(const rapidjson::Value& root, const char* key, const char* def) const
{
    const rapidjson::Value* member = findMember(root, key);
    if (!member || !member->IsString())
        return def;
    // Points into the JSON value's own storage, so it must not be used once the document is gone.
    return member->GetString();
}

int JsonValueHelper::getArrayCount(const rapidjson::Value& root, const char* key, int def) const
{
    const rapidjson::Value* member = findMember(root, key);
    // An empty array gives 0, not def.
    if (!member || !member->IsArray())
        return def;
    return static_cast<int>(member->Size());
}

float JsonValueHelper::getFloatAt(const rapidjson::Value& root, const char* key, int index, float def) const
{
    const rapidjson::Value& item = getSubValueAt(root, key, index);
    float value = def;
    if (readFloat(item, &value))
        return value;
    return def;
}

const char* JsonValueHelper::getStringAt(const rapidjson::Value& root, const char* key, int index,
                                         const char* def) const
{
    const rapidjson::Value& item = getSubValueAt(root, key, index);
    if (!item.IsString())
        return def;
    return item.GetString();
}

bool JsonValueHelper::hasMember(const rapidjson::Value& root, const char* key) const
{
    // A key whose value is null counts as present here, though getSubValue followed by hasValue
    // says no.
    return findMember(root, key) != nullptr;
}

bool JsonValueHelper::hasIndex(const rapidjson::Value& root, int index) const
{
    // IsArray comes first because Size asserts on other types, and the sign is tested before the
    // cast to unsigned. With three items, 0 to 2 pass while -1 and 3 fail.
    return root.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < root.Size();
}

} // namespace extension
NS_EM_END
