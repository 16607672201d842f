/*
 * Reads the fields that component descriptions share and loads JSON files for the components. read
 * checks the keys in order and stops at the first one it cannot do without.
 */
#include "EMComponentDescription.h"

#include "EMCommon.h"
#include "EMResourceManager.h"
#include "JsonDocumentParser.h"
#include "JsonValueHelper.h"

NS_EM_BEGIN
namespace extension {

bool EMComponentDescription::read(void* description, EMComponent* component, bool plistAllowed)
{
    if (!description) {
        return false;
    }
    JsonValueHelper& h = *JsonValueHelper::getInstance();
    value = static_cast<const rapidjson::Value*>(description);
    const char* name = h.getString(*value, "classname", nullptr);
    if (!name) {
        return false;
    }
    className = name;
    const char* own = h.getString(*value, "name", nullptr);
    // Without its own "name" the component is called after its class name.
    component->setName(own ? own : name);
    const rapidjson::Value& fileData = h.getSubValue(*value, "fileData");
    if (!h.hasValue(fileData)) {
        return false;
    }
    // These pointers lead into the caller's JSON, so the description must not outlive that
    // document.
    path = h.getString(fileData, "path", nullptr);
    plistFile = plistAllowed ? h.getString(fileData, "plistFile", nullptr) : nullptr;
    if (!path && !plistFile) {
        return false;
    }
    // The -1 for a missing or non-integer type matches neither kind of resource that the
    // components accept.
    resourceType = h.getInt(fileData, "resourceType", -1);
    return true;
}

bool EMReadJsonDocument(const std::string& path, rapidjson::Document* document)
{
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    unsigned char* bytes = nullptr;
    int size = 0;
    // The null and size tests come before bytes[0] so that an empty buffer is not read.
    if (!resources->getFileData(path.c_str(), bytes, size) || !bytes || size <= 0 || bytes[0] == 0) {
        resources->releaseFileData(bytes);
        return false;
    }
    std::string error;
    const bool parsed = JsonDocumentParser::parse(document, reinterpret_cast<const char*>(bytes), size_t(size), &error);
    // Released before the result is examined, so a parse failure frees the buffer too.
    resources->releaseFileData(bytes);
    if (!parsed) {
        EMLog("EMComponent: %s is not valid JSON: %s", path.c_str(), error.c_str());
    }
    return parsed;
}

} // namespace extension
NS_EM_END
