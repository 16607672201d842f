/*
 * Keeps a node's components in a dictionary keyed by the name they had when added, and passes the
 * frame update on to them through visit. The dictionary is made by the first add and holds the
 * components. Adding to an empty container schedules the owner's update, and removeAll stops it.
 */
#include "EMComponentContainer.h"

#include "EMComponent.h"
#include "EMDictionary.h"
#include "EMNode.h"

NS_EM_BEGIN

EMComponentContainer::~EMComponentContainer()
{
    // No exit hooks run here, unlike in remove and removeAll.
    EM_SAFE_RELEASE(m_components);
}

EMComponent* EMComponentContainer::get(const char* name) const
{
    if (!name || !m_components) {
        return nullptr;
    }
    return static_cast<EMComponent*>(m_components->objectForKey(std::string(name)));
}

bool EMComponentContainer::add(EMComponent* component)
{
    if (!component) {
        return false;
    }
    if (!m_components) {
        m_components = new EMDictionary();
    }
    const std::string name = component->getName();
    // The first component under a name stays; a second is refused before anything has changed.
    if (m_components->objectForKey(name)) {
        return false;
    }
    // On every step from none to one, not only the first: removeAll stops the update, and a
    // component added after it must be stepped again.
    if (m_components->count() == 0) {
        m_owner->scheduleUpdate();
    }
    component->setOwner(m_owner);
    m_components->setObject(component, name);
    // Called last, so onEnter can already use the owner and find the component through get.
    component->onEnter();
    return true;
}

bool EMComponentContainer::remove(const char* name)
{
    EMComponent* component = get(name);
    if (!component) {
        return false;
    }
    // The hook runs while the owner is still set; the dictionary's reference goes last, since it
    // may be the only one.
    component->onExit();
    component->setOwner(nullptr);
    m_components->removeObjectForKey(std::string(name));
    return true;
}

void EMComponentContainer::removeAll()
{
    if (!m_components) {
        return;
    }
    EMDictElement* next = nullptr;
    for (EMDictElement* element = m_components->getFirstElement(); element; element = next) {
        next = element->getNextElement();
        EMComponent* component = static_cast<EMComponent*>(element->getObject());
        // Held across its removal from the dictionary so its exit hook runs on a live object.
        component->retain();
        m_components->removeObjectForElement(element);
        component->onExit();
        component->setOwner(nullptr);
        component->release();
    }
    m_owner->unscheduleUpdate();
}

void EMComponentContainer::visit(float delta)
{
    if (!m_components) {
        return;
    }
    EMDictElement* next = nullptr;
    for (EMDictElement* element = m_components->getFirstElement(); element; element = next) {
        // Read before the update, because a component that removes itself takes its element out of
        // the dictionary.
        next = element->getNextElement();
        static_cast<EMComponent*>(element->getObject())->update(delta);
    }
}

bool EMComponentContainer::isEmpty() const
{
    return !m_components || m_components->count() == 0;
}

NS_EM_END
