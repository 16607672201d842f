/*
 * Builds a component that owns a dictionary and a JSON document. The dictionary is made in init
 * and released in the destructor; serialize fills the document from the file its description
 * names, and nothing here copies the document's values into the dictionary.
 */
#include "EMComAttribute.h"

#include "EMComponentDescription.h"
#include "EMDictionary.h"
#include "ObjectFactory.h"

NS_EM_BEGIN
namespace extension {

namespace {
EMObject* createEMComAttribute()
{
    return EMComAttribute::create();
}
} // namespace

ObjectTypeInfo g_EMComAttributeType("EMComAttribute", &createEMComAttribute);

EMComAttribute::EMComAttribute()
{
    m_name = "EMComAttribute";
}

EMComAttribute::~EMComAttribute()
{
    EM_SAFE_RELEASE(m_attributes);
}

EMComAttribute* EMComAttribute::create()
{
    EMComAttribute* component = new EMComAttribute();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

bool EMComAttribute::init()
{
    // A repeated init keeps the existing dictionary, so its reference is not leaked.
    if (!m_attributes) {
        m_attributes = new EMDictionary();
    }
    return true;
}

bool EMComAttribute::serialize(void* value)
{
    EMComponentDescription description;
    if (!description.read(value, this, false) || description.resourceType != 0 || !description.path) {
        return false;
    }
    return EMReadJsonDocument(description.path, &m_document);
}

} // namespace extension
NS_EM_END
