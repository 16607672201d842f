/*
 * Holds the properties and objects of one map object group, both created empty and owned through
 * retain and release.
 */
#include "EMTMXObjectGroup.h"

NS_EM_BEGIN

EMTMXObjectGroup::EMTMXObjectGroup()
{
    m_properties = EMDictionary::create();
    m_properties->retain();
    m_objects = EMArray::create();
    m_objects->retain();
}

EMTMXObjectGroup::~EMTMXObjectGroup()
{
    EM_SAFE_RELEASE(m_properties);
    EM_SAFE_RELEASE(m_objects);
}

void EMTMXObjectGroup::setProperties(EMDictionary* properties)
{
    // The new object is retained first, so setting the current one again is harmless.
    EM_SAFE_RETAIN(properties);
    EM_SAFE_RELEASE(m_properties);
    m_properties = properties;
}

void EMTMXObjectGroup::setObjects(EMArray* objects)
{
    EM_SAFE_RETAIN(objects);
    EM_SAFE_RELEASE(m_objects);
    m_objects = objects;
}

NS_EM_END
