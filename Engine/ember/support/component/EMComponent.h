// A named behaviour object attached to a scene node through the node's component container.
// Main thread only.
#pragma once

#include <string>

#include "EMObject.h"

NS_EM_BEGIN

class EMNode;

class EMComponent : public EMObject
{
public:
    EMComponent() {}
    ~EMComponent() override {}

    static EMComponent* create();

    // Called every frame while attached to a node whose per-frame update runs.
    void update(float delta) override {}
    virtual bool init() { return true; }
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual bool serialize(void* value) { return true; }
    virtual bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }

    const char* getName() const { return m_name.c_str(); }
    void setName(const char* name) { m_name = name ? name : ""; }
    EMNode* getOwner() const { return m_owner; }
    void setOwner(EMNode* owner) { m_owner = owner; }

protected:
    // Not retained: the owner's container holds the component, not the other way round.
    EMNode* m_owner = nullptr;
    std::string m_name;
    bool m_enabled = true;
};

NS_EM_END
