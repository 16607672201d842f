/*
 * Turns resource names into full paths and reads whole files and zip entries into buffers the
 * caller frees with delete[]. A relative name first passes through the lookup dictionary, then is
 * tried under each search path with each resolution directory until isFileExist accepts a
 * candidate, and the hit is cached under the name as asked for. Setting the dictionary or
 * replacing either search list clears that cache, because old hits could differ under the new
 * rules. The property list methods here are defaults that report failure, for a platform subclass
 * to override.
 */
#include "EMFileUtils.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <sys/stat.h>
#include <unzip.h>

#include "EMDictionary.h"
#include "EMInflate.h"
#include "EMString.h"

NS_EM_BEGIN

EMFileUtils* EMFileUtils::s_sharedFileUtils = nullptr;
bool EMFileUtils::s_popupNotify = true;

void EMFileUtils::purgeFileUtils()
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

uint32_t EMFileUtils::getClassTypeInfo()
{
    // The platform subclass keeps this, so both report the number of EMFileUtils.
    static const uint32_t id = emHashTypeName("EMFileUtils");
    return id;
}

EMFileUtils::~EMFileUtils()
{
    // The dictionary is held by the reference that setFilenameLookupDictionary took, so it is
    // given back here.
    EM_SAFE_RELEASE_NULL(m_pFilenameLookupDict);
    m_fullPathCache.clear();
    m_searchPathArray.clear();
    m_searchResolutionsOrderArray.clear();
}

bool EMFileUtils::init()
{
    // The root is copied as it stands now, so m_strDefaultResRootPath has to be set before init
    // runs; a later change would not reach the list.
    m_searchPathArray.push_back(m_strDefaultResRootPath);
    m_searchResolutionsOrderArray.push_back("");
    return true;
}

void EMFileUtils::purgeCachedEntries()
{
    m_fullPathCache.clear();
}

unsigned char* EMFileUtils::getFileData(const char* fileName, const char* mode, unsigned long* size)
{
    // Cleared before anything can fail, so every early return below reports a size of 0 along with
    // the null.
    if (size) {
        *size = 0;
    }
    if (!fileName || !mode) {
        return nullptr;
    }
    // On a miss this is the name unchanged, so fopen then tries it relative to the working
    // directory.
    std::string fullPath = fullPathForFilename(fileName);
    FILE* f = std::fopen(fullPath.c_str(), mode);
    if (!f) {
        return nullptr;
    }
    // Only a regular file has a length to read; a directory opens on Linux too.
    struct stat st;
    // Stays -1 when the file is not regular or cannot be measured, which the check below turns
    // into a failure.
    long end = -1;
    if (::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && std::fseek(f, 0, SEEK_END) == 0) {
        end = std::ftell(f);
    }
    if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    // A zero-byte file still gets a non-null pointer, so callers can tell an empty file from a
    // failed read.
    unsigned char* buffer = new (std::nothrow) unsigned char[size_t(end)];
    if (!buffer) {
        std::fclose(f);
        return nullptr;
    }
    size_t got = std::fread(buffer, 1, size_t(end), f);
    std::fclose(f);
    // Reports what fread delivered, not the measured length: if a file shrinks from 100 to 60
    // bytes between the two steps, size is 60.
    if (size) {
        *size = got;
    }
    return buffer;
}

unsigned char* EMFileUtils::getFileDataFromZip(const char* zipFilePath, const char* fileName, unsigned long* size)
{
    if (size) {
        *size = 0;
    }
    // The archive path is opened as given, without the search that getFileData performs, so the
    // caller has to resolve it first.
    if (!zipFilePath || !*zipFilePath || !fileName) {
        return nullptr;
    }
    unzFile zip = unzOpen(zipFilePath);
    if (!zip) {
        return nullptr;
    }
    unsigned char* buffer = nullptr;
    // The single-pass loop lets any failed step break out to the one unzClose below, with buffer
    // still null.
    do {
        // 1: case-sensitive.
        EM_BREAK_IF(unzLocateFile(zip, fileName, 1) != UNZ_OK);
        char entryName[260];
        unz_file_info info;
        EM_BREAK_IF(unzGetCurrentFileInfo(zip, &info, entryName, sizeof(entryName), nullptr, 0, nullptr, 0) != UNZ_OK);
        // The archive's own claim is checked before it sizes an allocation.
        EM_BREAK_IF(info.uncompressed_size > kEMInflateCeiling);
        EM_BREAK_IF(unzOpenCurrentFile(zip) != UNZ_OK);
        const unsigned int expected = unsigned(info.uncompressed_size);
        // An empty entry gets one byte and so returns a non-null buffer with size 0, which sets it
        // apart from a failure.
        buffer = new unsigned char[expected ? expected : 1];
        int got = unzReadCurrentFile(zip, buffer, expected);
        // A short or failed read, or a checksum that does not match, is a damaged entry.
        int closed = unzCloseCurrentFile(zip);
        // minizip compares the checksum when the entry is closed, so the close result has to be
        // known before the bytes are accepted. The delete also nulls buffer, and size is still 0
        // from the start.
        if (got < 0 || unsigned(got) != expected || closed != UNZ_OK) {
            EM_SAFE_DELETE_ARRAY(buffer);
            break;
        }
        if (size) {
            *size = expected;
        }
    } while (0);
    unzClose(zip);
    return buffer;
}

std::string EMFileUtils::fullPathForFilename(const char* fileName)
{
    if (!fileName) {
        return std::string();
    }
    std::string name(fileName);
    // An absolute name skips the dictionary, the cache and the existence test, so getting a path
    // back does not prove that the file is there.
    if (isAbsolutePath(name)) {
        return name;
    }
    auto cached = m_fullPathCache.find(name);
    if (cached != m_fullPathCache.end()) {
        return cached->second;
    }
    // The replacement name is used only for searching; the cache key stays the original name,
    // which is why a new dictionary must empty the cache.
    const std::string lookup = getLookupFilename(name);
    // Search paths form the outer loop, so any resolution directory under the first path wins over
    // the best one under the second.
    for (const std::string& searchPath : m_searchPathArray) {
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            std::string candidate = getPathForFilename(lookup, resolution, searchPath);
            if (!candidate.empty()) {
                m_fullPathCache[name] = candidate;
                return candidate;
            }
        }
    }
    // Misses are not remembered, so a file that appears later is found by the next call.
    return name;
}

// The resolution directory goes between the name's own folder and the file: "ui/a.png" with "hd/"
// under "/res/" gives "/res/ui/hd/a.png". The parts are joined without separators, so the search
// path and a non-empty resolution directory must already end in "/".
std::string EMFileUtils::getPathForFilename(const std::string& fileName, const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    std::string directory;
    std::string file = fileName;
    size_t slash = fileName.find_last_of('/');
    if (slash != std::string::npos) {
        directory = fileName.substr(0, slash + 1);
        file = fileName.substr(slash + 1);
    }
    return getFullPathForDirectoryAndFilename(searchPath + directory + resolutionDirectory, file);
}

std::string EMFileUtils::getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& fileName)
{
    std::string path = directory + fileName;
    return isFileExist(path) ? path : std::string();
}

std::string EMFileUtils::getLookupFilename(const std::string& fileName)
{
    if (m_pFilenameLookupDict) {
        // The cast gives null for a missing key or a value of another type; both, like an empty
        // value, leave the name as it was.
        EMString* value = dynamic_cast<EMString*>(m_pFilenameLookupDict->objectForKey(fileName));
        if (value && value->length() != 0) {
            return value->getString();
        }
    }
    return fileName;
}

void EMFileUtils::loadFilenameLookupDictionaryFromFile(const char* fileName)
{
    std::string fullPath = fullPathForFilename(fileName);
    if (fullPath.empty()) {
        return;
    }
    // A loose file that the search found is read directly; a name the search left unchanged may
    // still be a catalogued resource, which the dictionary's resource reader finds.
    EMDictionary* dict = createEMDictionaryWithContentsOfFile(fullPath);
    if (!dict) {
        dict = EMDictionary::createWithContentsOfFile(fullPath.c_str());
    }
    if (!dict) {
        return;
    }
    EMDictionary* metadata = dynamic_cast<EMDictionary*>(dict->objectForKey(std::string("metadata")));
    EMString* version = metadata ? dynamic_cast<EMString*>(metadata->objectForKey(std::string("version"))) : nullptr;
    // Any other version leaves the current dictionary in place. With version 1, a missing or
    // mistyped "filenames" entry passes null, which removes the current dictionary. The setter
    // retains the inner dictionary, so it outlives the release of its parent below.
    if (version && version->intValue() == 1) {
        setFilenameLookupDictionary(dynamic_cast<EMDictionary*>(dict->objectForKey(std::string("filenames"))));
    }
    dict->release();
}

void EMFileUtils::setFilenameLookupDictionary(EMDictionary* dictionary)
{
    // The cached paths were found through the old name replacements.
    m_fullPathCache.clear();
    // Retained before the old one goes, so setting the current dictionary again keeps it alive.
    EM_SAFE_RETAIN(dictionary);
    EM_SAFE_RELEASE(m_pFilenameLookupDict);
    m_pFilenameLookupDict = dictionary;
}

// Existence is not tested. "tiles.png" relative to "maps/level.tmx" gives "maps/tiles.png", and a
// relative file without a "/" adds no folder.
const char* EMFileUtils::fullPathFromRelativeFile(const char* fileName, const char* relativeFile)
{
    std::string relative = relativeFile ? relativeFile : "";
    size_t slash = relative.find_last_of('/');
    std::string result = slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
    result += getLookupFilename(fileName ? fileName : "");
    return EMString::create(result)->getCString();
}

// Brings a path to the form the search joins: with the default root "/app/res/", "hd" becomes
// "/app/res/hd/". A path that is still empty gets no "/", which would otherwise turn it into the
// filesystem root.
std::string EMFileUtils::normalisedSearchPath(const char* path)
{
    std::string p = path ? path : "";
    if (!isAbsolutePath(p)) {
        p = m_strDefaultResRootPath + p;
    }
    if (!p.empty() && p.back() != '/') {
        p += '/';
    }
    return p;
}

void EMFileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    m_fullPathCache.clear();
    m_searchPathArray.clear();
    bool hasDefault = false;
    for (const std::string& entry : paths) {
        std::string p = normalisedSearchPath(entry.c_str());
        // Compared after normalising, so the default root is recognised whichever way the caller
        // wrote it. If it was not listed it is added last, as the fallback behind the caller's
        // paths.
        hasDefault = hasDefault || p == m_strDefaultResRootPath;
        m_searchPathArray.push_back(p);
    }
    if (!hasDefault) {
        m_searchPathArray.push_back(m_strDefaultResRootPath);
    }
}

void EMFileUtils::addSearchPath(const char* path)
{
    // The new path goes last, so a path already cached still comes earlier in the order, and
    // misses were never cached; the cache can therefore stay.
    m_searchPathArray.push_back(normalisedSearchPath(path));
}

void EMFileUtils::removeSearchPath(const char* path)
{
    // Normalised the same way as when it was added, so "hd" matches the stored full form. Only the
    // first equal entry is removed.
    std::string p = normalisedSearchPath(path);
    auto it = std::find(m_searchPathArray.begin(), m_searchPathArray.end(), p);
    if (it != m_searchPathArray.end()) {
        m_searchPathArray.erase(it);
    }
}

const std::vector<std::string>& EMFileUtils::getSearchPaths()
{
    return m_searchPathArray;
}

void EMFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order)
{
    m_fullPathCache.clear();
    m_searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (const std::string& entry : order) {
        std::string d = entry;
        // "hd" becomes "hd/", since getPathForFilename adds no separator; an empty entry stays
        // empty and so adds no folder.
        if (!d.empty() && d.back() != '/') {
            d += '/';
        }
        hasEmpty = hasEmpty || d.empty();
        m_searchResolutionsOrderArray.push_back(d);
    }
    if (!hasEmpty) {
        m_searchResolutionsOrderArray.push_back("");
    }
}

void EMFileUtils::addSearchResolutionsOrder(const char* order)
{
    m_searchResolutionsOrderArray.push_back(order ? order : "");
}

const std::vector<std::string>& EMFileUtils::getSearchResolutionsOrder()
{
    return m_searchResolutionsOrderArray;
}

bool EMFileUtils::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

void EMFileUtils::setPopupNotify(bool notify)
{
    s_popupNotify = notify;
}

bool EMFileUtils::isPopupNotify()
{
    return s_popupNotify;
}

EMDictionary* EMFileUtils::createEMDictionaryWithData(const unsigned char* data, unsigned long length)
{
    return nullptr;
}

// The null returned here sends loadFilenameLookupDictionaryFromFile on to EMDictionary's own
// reader.
EMDictionary* EMFileUtils::createEMDictionaryWithContentsOfFile(const std::string& fileName)
{
    return nullptr;
}

bool EMFileUtils::writeToFile(EMDictionary* dictionary, const std::string& fullPath)
{
    return false;
}

EMArray* EMFileUtils::createEMArrayWithContentsOfFile(const std::string& fileName)
{
    return nullptr;
}

NS_EM_END
