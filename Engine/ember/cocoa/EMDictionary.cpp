/*
 * Keeps each entry in two structures at once: a hash index for lookup and a doubly linked list for
 * insertion order. setObject creates an element, links it at the end and then indexes it; removals
 * go through removeObjectForElement, which undoes both and releases the value. The string index
 * holds views into the elements' own key text, so an index entry must never outlive its element.
 */
#include "EMDictionary.h"

#include "EMArray.h"
#include "EMDataVisitor.h"
#include "EMString.h"

NS_EM_BEGIN

EMDictionary::~EMDictionary()
{
    removeAllObjects();
}

EMDictionary* EMDictionary::create()
{
    EMDictionary* dict = new EMDictionary();
    dict->autorelease();
    return dict;
}

EMDictionary* EMDictionary::createWithDictionary(EMDictionary* source)
{
    // copy() returns an owned reference, which is handed to the pool here. source must not be
    // null.
    EMDictionary* dict = static_cast<EMDictionary*>(source->copy());
    dict->autorelease();
    return dict;
}

EMDictElement* EMDictionary::findElement(std::string_view key) const
{
    auto it = m_strIndex.find(key);
    return it == m_strIndex.end() ? nullptr : it->second;
}

EMDictElement* EMDictionary::findElement(intptr_t key) const
{
    auto it = m_intIndex.find(key);
    return it == m_intIndex.end() ? nullptr : it->second;
}

EMObject* EMDictionary::objectForKey(std::string_view key) const
{
    if (m_keyKind == kKeyKindUndecided || m_count == 0) {
        return nullptr;
    }
    EMDictElement* element = findElement(key);
    return element ? element->m_object : nullptr;
}

EMObject* EMDictionary::objectForKey(intptr_t key) const
{
    if (m_keyKind == kKeyKindUndecided || m_count == 0) {
        return nullptr;
    }
    EMDictElement* element = findElement(key);
    return element ? element->m_object : nullptr;
}

EMString* EMDictionary::valueForKey(std::string_view key) const
{
    // The cast gives null both for a missing key and for a value of another class, so either case
    // ends in the empty string. That string is not stored in the dictionary.
    EMString* value = dynamic_cast<EMString*>(objectForKey(key));
    if (!value) {
        value = EMString::create("");
    }
    return value;
}

void EMDictionary::appendElement(EMDictElement* element)
{
    // Only links and counts the element; the caller must add it to the index of its key kind. In
    // an empty list it becomes both first and last.
    element->m_prev = m_last;
    element->m_next = nullptr;
    if (m_last) {
        m_last->m_next = element;
    } else {
        m_first = element;
    }
    m_last = element;
    m_count++;
}

void EMDictionary::setObject(EMObject* object, std::string_view key)
{
    if (m_keyKind == kKeyKindUndecided) {
        m_keyKind = kKeyKindString;
    }
    EMDictElement* element = findElement(key);
    // Setting the same object again changes nothing, not even the key's place in the order.
    if (element && element->m_object == object) {
        return;
    }
    // The key is copied before anything goes (it may be the old element's text or the old value's),
    // and the old value dies only after the new one is in place: it may own the new value.
    EMObject* old = element ? element->m_object : nullptr;
    object->retain();
    EMDictElement* fresh = new EMDictElement(key, object);
    if (old) {
        // The extra reference keeps the old value alive through the removal, which releases the
        // dictionary's own. The new element is linked at the end, so replacing b in a, b, c gives
        // the order a, c, b.
        old->retain();
        removeObjectForElement(element);
    }
    appendElement(fresh);
    // The index key must view the new element's text, because the caller's text may be gone after
    // this call. The old entry had to be erased first: operator[] keeps an existing key, which
    // would still view the deleted element's text.
    m_strIndex[fresh->m_strKey] = fresh;
    EM_SAFE_RELEASE(old);
}

void EMDictionary::setObject(EMObject* object, intptr_t key)
{
    if (m_keyKind == kKeyKindUndecided) {
        m_keyKind = kKeyKindInteger;
    }
    EMDictElement* element = findElement(key);
    if (element && element->m_object == object) {
        return;
    }
    EMObject* old = element ? element->m_object : nullptr;
    object->retain();
    EMDictElement* fresh = new EMDictElement(key, object);
    if (old) {
        old->retain();
        removeObjectForElement(element);
    }
    appendElement(fresh);
    // Integer keys are stored by value, so they have no lifetime to guard.
    m_intIndex[key] = fresh;
    EM_SAFE_RELEASE(old);
}

void EMDictionary::removeObjectForKey(std::string_view key)
{
    if (m_keyKind == kKeyKindUndecided || m_count == 0) {
        return;
    }
    // An unknown key gives a null element, which the removal ignores.
    removeObjectForElement(findElement(key));
}

void EMDictionary::removeObjectForKey(intptr_t key)
{
    if (m_keyKind == kKeyKindUndecided || m_count == 0) {
        return;
    }
    removeObjectForElement(findElement(key));
}

void EMDictionary::removeObjectsForKeys(EMArray* keys)
{
    if (!keys) {
        return;
    }
    for (uint32_t i = 0; i < keys->count(); ++i) {
        EMObject* key = keys->objectAtIndex(i);
        // A null entry ends the whole walk, while an object that is not a string is merely
        // skipped.
        if (!key) {
            break;
        }
        if (EMString* text = dynamic_cast<EMString*>(key)) {
            removeObjectForKey(text->getString());
        }
    }
}

void EMDictionary::removeObjectForElement(EMDictElement* element)
{
    if (!element) {
        return;
    }
    // Only the index entry that stands for this element goes, even after a caller mixed key kinds.
    auto s = m_strIndex.find(element->m_strKey);
    // An integer-keyed element has an empty m_strKey and a string-keyed one has m_intKey 0, so
    // this lookup can land on another element's entry. The pointer comparison keeps that entry.
    if (s != m_strIndex.end() && s->second == element) {
        m_strIndex.erase(s);
    }
    auto i = m_intIndex.find(element->m_intKey);
    if (i != m_intIndex.end() && i->second == element) {
        m_intIndex.erase(i);
    }
    if (element->m_prev) {
        element->m_prev->m_next = element->m_next;
    } else {
        m_first = element->m_next;
    }
    if (element->m_next) {
        element->m_next->m_prev = element->m_prev;
    } else {
        m_last = element->m_prev;
    }
    m_count--;
    // Unlinked before the release, so a destructor that looks at this dictionary finds it whole.
    EMObject* object = element->m_object;
    // The element dies after its index entry, whose key may view its text, and after its object
    // pointer has been saved.
    delete element;
    object->release();
}

void EMDictionary::removeAllObjects()
{
    // m_first is read afresh each time, because every removal moves it on.
    while (m_first) {
        removeObjectForElement(m_first);
    }
}

EMObject* EMDictionary::copyWithZone(EMCopyContext* context)
{
    EMDictionary* copy = new EMDictionary();
    for (EMDictElement* e = m_first; e; e = e->m_next) {
        EMObject* valueCopy = e->m_object->copy();
        // Boxed numbers and plain objects cannot be copied; they hold no mutable state, so the
        // copy shares them rather than losing the key.
        EMObject* stored = valueCopy ? valueCopy : e->m_object;
        // An undecided kind means no entry was ever set, so the else branch sees integer keys
        // only. The first setObject decides the kind of the copy.
        if (m_keyKind == kKeyKindString) {
            copy->setObject(stored, e->m_strKey);
        } else {
            copy->setObject(stored, e->m_intKey);
        }
        // setObject retained the value, so the reference from copy() is dropped; it is null when
        // the value is shared.
        EM_SAFE_RELEASE(valueCopy);
    }
    return copy;
}

void EMDictionary::acceptVisitor(EMDataVisitor& visitor)
{
    visitor.visitDictionary(this);
}

NS_EM_END
