// Base of every player-data object (heroes, backpack, mail, settings ...): a per-frame update, a
// way to forget its contents, and a one-time initialisation. DynamicData creates and owns them.
// Main thread only.
#pragma once

class IData
{
public:
    virtual ~IData() = default;
    virtual void Update(float dt) {}
    // Forget all contents; every data class overrides it.
    virtual void _Clear();
    // Called once, when the registry creates the object; false drops the object.
    virtual bool Init() { return true; }
};
