// A node's components by name. Every node owns one; a component added to an empty container starts the node's
// per-frame update, removing all of them stops it. Main thread only.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMComponent;
class EMDictionary;
class EMNode;

class EMComponentContainer
{
public:
    explicit EMComponentContainer(EMNode* owner) : m_owner(owner) {}
    virtual ~EMComponentContainer();

    virtual EMComponent* get(const char* name) const;
    // False, and nothing changes, when a component of the same name is stored already.
    virtual bool add(EMComponent* component);
    virtual bool remove(const char* name);
    virtual void removeAll();
    // Steps every component, enabled or not, in the order they were added.
    virtual void visit(float delta);
    bool isEmpty() const;

private:
    // Null until the first add; holds one reference to each component.
    EMDictionary* m_components = nullptr;
    // Not retained: the node owns the container.
    EMNode* m_owner = nullptr;
};

NS_EM_END
