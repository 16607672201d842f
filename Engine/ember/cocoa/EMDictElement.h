// One entry of an EMDictionary: its string or integer key, its object, and its place in the
// dictionary's insertion order. Owned by its dictionary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMObject;

class EMDictElement
{
public:
    const char* getStrKey() const { return m_strKey.c_str(); }
    intptr_t getIntKey() const { return m_intKey; }
    EMObject* getObject() const { return m_object; }
    // The next element in insertion order, or null after the last one.
    EMDictElement* getNextElement() const { return m_next; }

private:
    friend class EMDictionary;

    EMDictElement(std::string_view strKey, EMObject* object) : m_strKey(strKey), m_object(object) {}
    EMDictElement(intptr_t intKey, EMObject* object) : m_intKey(intKey), m_object(object) {}

    // The whole key is kept: lookups hash the whole text, so a cut key could never be found again.
    std::string m_strKey;
    intptr_t m_intKey = 0;
    EMObject* m_object = nullptr;
    // Links of the insertion-ordered list.
    EMDictElement* m_prev = nullptr;
    EMDictElement* m_next = nullptr;
};

NS_EM_END
