#include "ObjectFactory.h"

#include "EMObject.h"

NS_EM_BEGIN
namespace extension {

// The component kinds register from their own units, which nothing else references: the library is
// static, so the linker would leave them out. Naming one symbol of each here keeps them in every
// program that links the factory.
// (External linkage, so the compiler keeps the table and its references.)
extern ObjectTypeInfo g_EMComAttributeType;
extern ObjectTypeInfo g_EMComAudioType;
extern ObjectTypeInfo g_EMComControllerType;
extern ObjectTypeInfo g_EMComRenderType;
extern ObjectTypeInfo* const g_registeringUnits[];
ObjectTypeInfo* const g_registeringUnits[] = {
    &g_EMComAttributeType, &g_EMComAudioType, &g_EMComControllerType, &g_EMComRenderType,
};

ObjectTypeInfo::ObjectTypeInfo(const std::string& name, Instance instance) : className(name), fun(instance)
{
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectTypeInfo::~ObjectTypeInfo()
{
    className.clear();
    fun = nullptr;
}

ObjectFactory* ObjectFactory::getInstance()
{
    // Never destroyed: static records of other units may still register or be copied at exit.
    static ObjectFactory* s_factory = new ObjectFactory();
    return s_factory;
}

ObjectFactory::~ObjectFactory()
{
    m_typeMap.clear();
}

bool ObjectFactory::registerType(const ObjectTypeInfo& info)
{
    return m_typeMap.emplace(info.className, info).second;
}

EMObject* ObjectFactory::createObject(const std::string& className) const
{
    auto it = m_typeMap.find(className);
    if (it == m_typeMap.end() || !it->second.fun) {
        return nullptr;
    }
    return it->second.fun();
}

} // namespace extension
NS_EM_END
