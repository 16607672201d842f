// The engine's retaining key-value map, keyed by strings or by integers (never both; the first
// setObject decides for good). Elements are visited in insertion order:
//   for (EMDictElement* e = dict->getFirstElement(); e; e = next) { next = e->getNextElement(); ... }
// A visit may remove the element it stands on once it has read the successor. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "EMDictElement.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMArray;
class EMString;

class EMDictionary : public EMObject
{
public:
    enum KeyKind { kKeyKindUndecided = 0, kKeyKindString = 1, kKeyKindInteger = 2 };

    EMDictionary() {}
    // A deep copy: every value copied, keys and order kept.
    EMObject* copyWithZone(EMCopyContext* context) override;
    ~EMDictionary() override;
    void acceptVisitor(EMDataVisitor& visitor) override;

    static EMDictionary* create();
    static EMDictionary* createWithDictionary(EMDictionary* source);
    // A property-list resource read through the resource manager: owned by the caller, or
    // autoreleased; null for no name, an unreadable or empty resource, or a failed parse.
    // Defined beside the resource manager (EMContentsOfFile.cpp).
    static EMDictionary* createWithContentsOfFile(const char* resourceName);
    static EMDictionary* createAutoreleasedWithContentsOfFile(const char* resourceName);

    uint32_t count() const { return static_cast<uint32_t>(m_count); }
    KeyKind getKeyKind() const { return m_keyKind; }
    EMDictElement* getFirstElement() const { return m_first; }

    EMObject* objectForKey(std::string_view key) const;
    EMObject* objectForKey(intptr_t key) const;
    // The string under the key, or a new autoreleased empty string (never null).
    EMString* valueForKey(std::string_view key) const;

    void setObject(EMObject* object, std::string_view key);
    void setObject(EMObject* object, intptr_t key);
    void removeObjectForKey(std::string_view key);
    void removeObjectForKey(intptr_t key);
    // Each EMString of the array, first to last.
    void removeObjectsForKeys(EMArray* keys);
    void removeObjectForElement(EMDictElement* element);
    // Releases the objects first-inserted first.
    void removeAllObjects();

private:
    EMDictElement* findElement(std::string_view key) const;
    EMDictElement* findElement(intptr_t key) const;
    void appendElement(EMDictElement* element);

    // Hash index over the elements; only the one of the key kind is used.
    // String keys view the element's own key text, so each key is stored once.
    std::unordered_map<std::string_view, EMDictElement*> m_strIndex;
    std::unordered_map<intptr_t, EMDictElement*> m_intIndex;
    EMDictElement* m_first = nullptr;
    EMDictElement* m_last = nullptr;
    size_t m_count = 0;
    KeyKind m_keyKind = kKeyKindUndecided;
};

NS_EM_END
