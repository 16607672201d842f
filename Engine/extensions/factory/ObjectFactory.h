// Creation of objects by class name, for readers that build objects from the class names in a file.
// Classes register before main through one static ObjectTypeInfo record per registering unit.
// Main thread only (registration runs during static initialisation, before any other thread).
#pragma once

#include <map>
#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMObject;

namespace extension {

// A registered class: its name and a function returning a new autoreleased instance (or null).
struct ObjectTypeInfo
{
    typedef EMObject* (*Instance)();

    // Stores both and registers the record with the factory.
    ObjectTypeInfo(const std::string& className, Instance instance);
    // A copy registers nothing.
    ObjectTypeInfo(const ObjectTypeInfo& other) = default;
    ObjectTypeInfo& operator=(const ObjectTypeInfo& other) = default;
    // Empties the name and clears the function (the static records at program exit).
    ~ObjectTypeInfo();

    std::string className;
    Instance fun = nullptr;
};

class ObjectFactory
{
public:
    // Created empty on first use and never destroyed, so registering units may run in any order.
    static ObjectFactory* getInstance();

    virtual ~ObjectFactory();

    // The first registration of a name stays; a later one is ignored (false).
    bool registerType(const ObjectTypeInfo& info);
    // A new autoreleased instance of the class, or null when the name is not registered.
    EMObject* createObject(const std::string& className) const;
    bool isRegistered(const std::string& className) const { return m_typeMap.count(className) != 0; }
    size_t count() const { return m_typeMap.size(); }

private:
    ObjectFactory() = default;

    std::map<std::string, ObjectTypeInfo> m_typeMap;
};

} // namespace extension
NS_EM_END
