// The engine's process-wide file service: turns the names the loaders pass into full paths
// (search paths x resolution directories, an optional filename lookup dictionary), caches every
// path found, reads whole files and zip entries, and is the entry point for property lists. Its
// second base is the platform file protocol, through which game code reaches the file roots.
// Threads: main thread only, except createEMDictionaryWithData, which the texture loader's worker
// also calls and which touches none of the state below.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "EMPlatformFileProtocol.h"
#include "TypeInfo.h"

NS_EM_BEGIN

class EMArray;
class EMDictionary;

class EMFileUtils : public TypeInfo, public EMPlatformFileProtocol
{
public:
    // The first call creates the platform subclass, stores it, then runs init.
    static EMFileUtils* sharedFileUtils();
    static void purgeFileUtils();

    // The per-class number of EMFileUtils, hashed once from its type name.
    uint32_t getClassTypeInfo() override;
    ~EMFileUtils() override;
    virtual void purgeCachedEntries();
    // Exactly the file's bytes (no terminator; a zero-byte file gives a zero-length buffer), owned
    // by the caller (delete[]); null with size 0 when the file cannot be opened.
    virtual unsigned char* getFileData(const char* fileName, const char* mode, unsigned long* size);
    // One whole entry of a zip archive, found by exact name; null with size 0 on any failure.
    virtual unsigned char* getFileDataFromZip(const char* zipFilePath, const char* fileName, unsigned long* size);
    // The first existing candidate, cached under the name as passed; the name unchanged on a miss
    // (not cached) or when it is absolute.
    virtual std::string fullPathForFilename(const char* fileName);
    virtual void loadFilenameLookupDictionaryFromFile(const char* fileName);
    virtual void setFilenameLookupDictionary(EMDictionary* dictionary);
    // The relative file's folder + the looked-up name; the text of an autoreleased EMString.
    virtual const char* fullPathFromRelativeFile(const char* fileName, const char* relativeFile);
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& order);
    // Appended unchanged: no "/" is added and the cache is kept.
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();
    virtual void setSearchPaths(const std::vector<std::string>& paths);
    virtual void addSearchPath(const char* path);
    virtual void removeSearchPath(const char* path);
    virtual const std::vector<std::string>& getSearchPaths();
    // The user's documents folder, ending in "/" (not the writable root of the file protocol).
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& path) = 0;
    virtual bool isAbsolutePath(const std::string& path);
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify();
    // A property list's root dictionary, owned by the caller; null here, parsed by the platform.
    virtual EMDictionary* createEMDictionaryWithData(const unsigned char* data, unsigned long length);
    virtual bool init();
    virtual std::string getLookupFilename(const std::string& fileName);
    virtual std::string getPathForFilename(const std::string& fileName, const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& fileName);
    virtual EMDictionary* createEMDictionaryWithContentsOfFile(const std::string& fileName);
    virtual bool writeToFile(EMDictionary* dictionary, const std::string& fullPath);
    virtual EMArray* createEMArrayWithContentsOfFile(const std::string& fileName);

    // The protocol's whole-file read (size + 1 bytes with a NUL) stays reachable beside the one above.
    using EMPlatformFileProtocol::getFileData;

protected:
    EMFileUtils() = default;

    EMDictionary* m_pFilenameLookupDict = nullptr;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    std::map<std::string, std::string> m_fullPathCache;

    static EMFileUtils* s_sharedFileUtils;
    static bool s_popupNotify;

private:
    std::string normalisedSearchPath(const char* path);
};

NS_EM_END
