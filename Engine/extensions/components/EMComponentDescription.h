// The first steps every component kind takes with its scene-file description: the class name, the
// component's name, the file record and its resource type. Internal to the component kinds.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "EMComponent.h"

NS_EM_BEGIN
namespace extension {

struct EMComponentDescription
{
    const rapidjson::Value* value = nullptr;
    std::string className;
    const char* path = nullptr;
    const char* plistFile = nullptr;
    int resourceType = -1;

    // False (nothing read past the failing key) without "classname", without "fileData", or
    // without the file keys; the component takes its name as soon as the class name is known.
    // `plistAllowed`: a "plistFile" stands in for a missing "path".
    bool read(void* description, EMComponent* component, bool plistAllowed);
};

// The file's bytes through the resource manager parsed into the document (the bounded parse):
// false when the file cannot be read, starts with a 0 byte, or does not parse.
bool EMReadJsonDocument(const std::string& path, rapidjson::Document* document);

} // namespace extension
NS_EM_END
