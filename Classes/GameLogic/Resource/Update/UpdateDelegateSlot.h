// The delegate slot of the update's classes: an engine object is retained while it is set; any other
// delegate is owned by the slot's holder and deleted when it is replaced or the holder goes.
// Main thread only.
#pragma once

#include "EMObject.h"

template <typename Delegate>
void DropUpdateDelegate(Delegate*& slot)
{
    if (!slot) {
        return;
    }
    if (ember::EMObject* object = dynamic_cast<ember::EMObject*>(slot)) {
        object->release();
    } else {
        delete slot;
    }
    slot = nullptr;
}

template <typename Delegate>
void SetUpdateDelegate(Delegate*& slot, Delegate* delegate)
{
    if (delegate == slot) {
        return;
    }
    // Retained before the old one goes: the new delegate may be owned by the old.
    if (ember::EMObject* object = dynamic_cast<ember::EMObject*>(delegate)) {
        object->retain();
    }
    DropUpdateDelegate(slot);
    slot = delegate;
}
