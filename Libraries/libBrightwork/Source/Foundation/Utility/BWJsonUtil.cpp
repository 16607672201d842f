/*
 * Wraps RapidJSON look-ups so that reading carries on past members that are missing or of the
 * wrong kind. The getters reach a member through FindMember, directly or by way of another getter,
 * and check its type before reading it, since RapidJSON's typed reads assert on a mismatch.
 * Look-ups that return a value give one shared null on failure, so calls can be chained: a look-up
 * on that null gives null again, and the last getter gives its default. Nothing is kept between
 * calls.
 */
#include "BWJsonUtil.h"

#include "BWLog.h"
#include "JsonDocumentParser.h"

#include <cstring>
#include <string>

NS_EM_BEGIN
namespace brightwork {

namespace {

const rapidjson::Value& NullValue()
{
    // Static because callers receive a reference, which has to outlive this call.
    static const rapidjson::Value kNull;
    return kNull;
}

// The member, or null; RapidJSON asserts on member look-ups in anything but an object.
const rapidjson::Value* FindMember(const rapidjson::Value& value, const char* name)
{
    if (!name || !value.IsObject()) {
        return nullptr;
    }
    rapidjson::Value::ConstMemberIterator it = value.FindMember(name);
    // An explicit null counts as missing, so {"a": null} gives the default for "a".
    if (it == value.MemberEnd() || it->value.IsNull()) {
        return nullptr;
    }
    return &it->value;
}

} // namespace

bool BWJsonUtil::Parse(rapidjson::Document* document, const char* text)
{
    if (!document || !text) {
        return false;
    }
    std::string error;
    // The length comes from strlen, so the text must be zero-terminated.
    if (!extension::JsonDocumentParser::parse(document, text, std::strlen(text), &error)) {
        BW_LOG_ERROR("Json Buffer Parse Error. Description : %s.", error.c_str());
        return false;
    }
    return true;
}

const rapidjson::Value& BWJsonUtil::GetObject(const rapidjson::Value& value, const char* name)
{
    const rapidjson::Value* member = FindMember(value, name);
    return member ? *member : NullValue();
}

const rapidjson::Value& BWJsonUtil::GetArrayElement(const rapidjson::Value& value, const char* name, size_t index)
{
    const rapidjson::Value* member = FindMember(value, name);
    return member ? GetElement(*member, index) : NullValue();
}

const rapidjson::Value& BWJsonUtil::GetElement(const rapidjson::Value& array, size_t index)
{
    if (!array.IsArray() || index >= array.Size()) {
        return NullValue();
    }
    return array[static_cast<rapidjson::SizeType>(index)];
}

size_t BWJsonUtil::GetSize(const rapidjson::Value& value, const char* name, size_t defaultValue)
{
    const rapidjson::Value* member = FindMember(value, name);
    if (!member) {
        return defaultValue;
    }
    // An empty array gives 0, not the default, which is left for missing members and for kinds
    // without a length, such as numbers.
    if (member->IsArray()) {
        return member->Size();
    }
    if (member->IsObject()) {
        return member->MemberCount();
    }
    if (member->IsString()) {
        return member->GetStringLength();
    }
    return defaultValue;
}

int BWJsonUtil::GetArrayInt(const rapidjson::Value& value, const char* name, size_t index, int defaultValue)
{
    const rapidjson::Value& element = GetArrayElement(value, name, index);
    return element.IsInt() ? element.GetInt() : defaultValue;
}

int BWJsonUtil::GetInt(const rapidjson::Value& value, const char* name, int defaultValue)
{
    const rapidjson::Value* member = FindMember(value, name);
    // IsInt holds only for whole numbers that fit an int: 3000000000 and 2.0 both give the
    // default.
    return member && member->IsInt() ? member->GetInt() : defaultValue;
}

float BWJsonUtil::GetFloat(const rapidjson::Value& value, const char* name, float defaultValue)
{
    const rapidjson::Value* member = FindMember(value, name);
    return member && member->IsNumber() ? static_cast<float>(member->GetDouble()) : defaultValue;
}

const char* BWJsonUtil::GetString(const rapidjson::Value& value, const char* name, const char* defaultValue)
{
    const rapidjson::Value* member = FindMember(value, name);
    return member && member->IsString() ? member->GetString() : defaultValue;
}

} // namespace brightwork
NS_EM_END
