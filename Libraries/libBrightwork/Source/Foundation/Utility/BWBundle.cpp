/*
 * Keeps tagged values in a map under text keys. Setters go through Put(), which resets the entry
 * and stamps its tag; getters go through Find(), which wants both key and tag to match. The number
 * accessors are generated by one macro over a shared union. A null key is ignored on writing and
 * reads as missing.
 */
#include "BWBundle.h"

NS_EM_BEGIN
namespace brightwork {

BWBundle* BWBundle::Create()
{
    BWBundle* bundle = new BWBundle();
    bundle->autorelease();
    return bundle;
}

BWBundle* BWBundle::CreateRetained()
{
    // One reference belongs to the autorelease pool and one to the caller, who has to see it
    // released.
    BWBundle* bundle = Create();
    bundle->retain();
    return bundle;
}

BWBundle* BWBundle::Clone(const BWBundle* source)
{
    BWBundle* bundle = Create();
    // A null source gives an empty bundle, not null.
    if (source) {
        bundle->m_values = source->m_values;
    }
    return bundle;
}

// Needs a non-null key, as the map builds a std::string from it; the setters check first. The
// value is zero until the caller fills it.
BWBundle::Value& BWBundle::Put(const char* key, Tag tag)
{
    // Replacing an entry of any old tag: the old value (and its text) goes.
    Value& value = m_values[key];
    value = Value();
    value.tag = tag;
    return value;
}

const BWBundle::Value* BWBundle::Find(const char* key, Tag tag) const
{
    if (!key) {
        return nullptr;
    }
    // Looks up with find(), so reading adds no entry. A differing tag counts as missing: after
    // PutInt32("id", 5), GetInt64("id") gives 0.
    auto it = m_values.find(key);
    if (it == m_values.end() || it->second.tag != tag) {
        return nullptr;
    }
    return &it->second;
}

// Small integers are widened into the 64-bit field of their own signedness and cast back without
// loss. A stored zero and a missing key read alike.
#define BW_BUNDLE_NUMBER(Name, Type, TagValue, Field)                  \
    void BWBundle::Put##Name(const char* key, Type value)              \
    {                                                                  \
        if (key) {                                                     \
            Put(key, TagValue).number.Field = value;                   \
        }                                                              \
    }                                                                  \
    Type BWBundle::Get##Name(const char* key) const                    \
    {                                                                  \
        const Value* v = Find(key, TagValue);                          \
        return v ? static_cast<Type>(v->number.Field) : Type(0);       \
    }

BW_BUNDLE_NUMBER(Int8, int8_t, TAG_INT8, i)
BW_BUNDLE_NUMBER(UInt8, uint8_t, TAG_UINT8, u)
BW_BUNDLE_NUMBER(Int16, int16_t, TAG_INT16, i)
BW_BUNDLE_NUMBER(UInt16, uint16_t, TAG_UINT16, u)
BW_BUNDLE_NUMBER(Int32, int32_t, TAG_INT32, i)
BW_BUNDLE_NUMBER(UInt32, uint32_t, TAG_UINT32, u)
BW_BUNDLE_NUMBER(Int64, int64_t, TAG_INT64, i)
BW_BUNDLE_NUMBER(UInt64, uint64_t, TAG_UINT64, u)
BW_BUNDLE_NUMBER(Float, float, TAG_FLOAT, f)
BW_BUNDLE_NUMBER(Double, double, TAG_DOUBLE, d)

#undef BW_BUNDLE_NUMBER

void BWBundle::PutString(const char* key, const char* value)
{
    if (key) {
        Put(key, TAG_STRING).text = value ? value : "";
    }
}

const char* BWBundle::GetString(const char* key) const
{
    const Value* v = Find(key, TAG_STRING);
    // A stored empty text gives a pointer to "", so it can be told from a missing entry, which
    // gives null.
    return v ? v->text.c_str() : nullptr;
}

void BWBundle::PutPointer(const char* key, void* value)
{
    if (key) {
        Put(key, TAG_POINTER).number.p = value;
    }
}

void* BWBundle::GetPointer(const char* key) const
{
    const Value* v = Find(key, TAG_POINTER);
    return v ? v->number.p : nullptr;
}

} // namespace brightwork
NS_EM_END
