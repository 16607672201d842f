// A retaining set of objects ordered by address: touch sets and the paused targets of the scheduler
// and the action manager. Main thread only.
#pragma once

#include <set>

#include "EMObject.h"

NS_EM_BEGIN

class EMSet : public EMObject
{
public:
    typedef std::set<EMObject*>::iterator iterator;
    typedef std::set<EMObject*>::const_iterator const_iterator;

    EMSet() {}
    ~EMSet() override;
    void acceptVisitor(EMDataVisitor& visitor) override;

    static EMSet* create();
    // A new set owned by the caller holding the same elements, each retained once more.
    EMSet* copy() const;

    uint32_t count() const { return static_cast<uint32_t>(m_set.size()); }
    // Retains even when the object is already present, as callers pair each add with a release.
    void addObject(EMObject* object);
    void removeObject(EMObject* object);
    bool containsObject(EMObject* object) const { return m_set.count(object) != 0; }

    iterator begin() { return m_set.begin(); }
    iterator end() { return m_set.end(); }
    const_iterator begin() const { return m_set.begin(); }
    const_iterator end() const { return m_set.end(); }

private:
    std::set<EMObject*> m_set;
};

NS_EM_END
