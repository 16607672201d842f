// A small typed key-value bag: screens are opened with one and most notifications carry one. Each
// key holds exactly one value of one of twelve types; a Get of another type gives that type's zero,
// values are never converted. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "EMObject.h"

NS_EM_BEGIN
namespace brightwork {

class BWBundle : public EMObject
{
public:
    enum Tag
    {
        TAG_INT8 = 0,
        TAG_UINT8 = 1,
        TAG_INT16 = 2,
        TAG_UINT16 = 3,
        TAG_INT32 = 4,
        TAG_UINT32 = 5,
        TAG_INT64 = 6,
        TAG_UINT64 = 7,
        TAG_FLOAT = 8,
        TAG_DOUBLE = 9,
        TAG_STRING = 10,
        TAG_POINTER = 11, // neither owned nor retained
    };

    // New empty bundle, autoreleased.
    static BWBundle* Create();
    // Create plus one retain: the form handed to BWNotificationCenter::PostNotification.
    static BWBundle* CreateRetained();
    // New autoreleased bundle with a copy of every entry (texts copied, pointers shared).
    static BWBundle* Clone(const BWBundle* source);

    void PutInt8(const char* key, int8_t value);
    void PutUInt8(const char* key, uint8_t value);
    void PutInt16(const char* key, int16_t value);
    void PutUInt16(const char* key, uint16_t value);
    void PutInt32(const char* key, int32_t value);
    void PutUInt32(const char* key, uint32_t value);
    void PutInt64(const char* key, int64_t value);
    void PutUInt64(const char* key, uint64_t value);
    void PutFloat(const char* key, float value);
    void PutDouble(const char* key, double value);
    // Stores a copy; a null text is stored as an empty text.
    void PutString(const char* key, const char* value);
    void PutPointer(const char* key, void* value);

    int8_t GetInt8(const char* key) const;
    uint8_t GetUInt8(const char* key) const;
    int16_t GetInt16(const char* key) const;
    uint16_t GetUInt16(const char* key) const;
    int32_t GetInt32(const char* key) const;
    uint32_t GetUInt32(const char* key) const;
    int64_t GetInt64(const char* key) const;
    uint64_t GetUInt64(const char* key) const;
    float GetFloat(const char* key) const;
    double GetDouble(const char* key) const;
    // The bundle's own copy, valid until the entry is replaced or the bundle destroyed; null when
    // missing or of another type.
    const char* GetString(const char* key) const;
    void* GetPointer(const char* key) const;

private:
    BWBundle() = default;

    struct Value
    {
        Tag tag = TAG_INT32;
        union {
            int64_t i;
            uint64_t u;
            float f;
            double d;
            void* p;
        } number = {0};
        std::string text;
    };

    Value& Put(const char* key, Tag tag);
    const Value* Find(const char* key, Tag tag) const;

    std::map<std::string, Value> m_values;
};

} // namespace brightwork
NS_EM_END
