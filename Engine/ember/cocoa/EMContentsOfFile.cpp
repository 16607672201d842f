// Strings and dictionaries read from resources: the bytes come through the resource manager by
// resource name. Main thread only.
#include "EMDictionary.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EMString.h"

NS_EM_BEGIN

EMString* EMString::createWithContentsOfFile(const char* resourceName)
{
    EMResourceManager* manager = EMResourceManager::sharedResourceManager();
    unsigned char* bytes = nullptr;
    int size = 0;
    // A failed read gives null, so callers can tell it from a string that was created.
    if (!manager->getFileData(resourceName, bytes, size)) {
        return nullptr;
    }
    EMString* text = EMString::createWithData(bytes, uint32_t(size));
    // The bytes belong to the resource manager's read and are given back only after the string has
    // been built from them.
    manager->releaseFileData(bytes);
    return text;
}

EMDictionary* EMDictionary::createWithContentsOfFile(const char* resourceName)
{
    if (!resourceName || !*resourceName) {
        return nullptr;
    }
    EMResourceManager* manager = EMResourceManager::sharedResourceManager();
    unsigned char* bytes = nullptr;
    int size = 0;
    EMDictionary* dictionary = nullptr;
    // An empty resource never reaches the parser; dictionary then stays null.
    if (manager->getFileData(resourceName, bytes, size) && bytes && size > 0) {
        dictionary = EMFileUtils::sharedFileUtils()->createEMDictionaryWithData(bytes, (unsigned long)size);
    }
    // Reached after success and failure alike, so bytes may still be null here.
    manager->releaseFileData(bytes);
    return dictionary;
}

EMDictionary* EMDictionary::createAutoreleasedWithContentsOfFile(const char* resourceName)
{
    EMDictionary* dictionary = createWithContentsOfFile(resourceName);
    // Null passes straight through, since there is no object to autorelease after a failed load.
    if (dictionary) {
        dictionary->autorelease();
    }
    return dictionary;
}

NS_EM_END
