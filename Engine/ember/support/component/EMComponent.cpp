/*
 * Creates autoreleased components; one whose init fails is deleted and null is returned.
 */
#include "EMComponent.h"

NS_EM_BEGIN

EMComponent* EMComponent::create()
{
    EMComponent* component = new EMComponent();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

NS_EM_END
