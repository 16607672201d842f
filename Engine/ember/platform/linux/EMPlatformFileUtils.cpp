/*
 * Holds the part of the file layer that does not depend on the derived class: name checks,
 * whole-file reads and the choice between package entries and loose files. A catalogue lookup
 * enters through getResourceData and goes on to getPackageEntryData or getFileData by
 * m_packageMode; both are virtual, so a derived class can add further places to search. The reads
 * share one contract: the buffer passed in is released first, so it must be null or come from
 * new[], and after a failure it is null with size 0. The roots must be set before any lookup,
 * since every path is joined onto them.
 */
#include "EMPlatformFileUtils.h"

#include <cstdio>
#include <cstring>

#include "EMPackage.h"
#include "EMResourceInfo.h"

NS_EM_BEGIN

EMPlatformFileUtils* EMPlatformFileUtils::s_sharedInstance = nullptr;

EMPlatformFileUtils::~EMPlatformFileUtils() = default;

void EMPlatformFileUtils::purgeSharedInstance()
{
    // Clearing the pointer makes a second purge harmless and lets the next request for the shared
    // object build a new one. Pointers handed out earlier must not be used after this.
    delete s_sharedInstance;
    s_sharedInstance = nullptr;
}

std::string EMPlatformFileUtils::getResourceRootPath()
{
    // Without a writable root the answer is empty rather than "Resources/", which would be taken
    // relative to the working directory.
    if (m_writableRoot.empty()) {
        return std::string();
    }
    return m_writableRoot + "Resources/";
}

void EMPlatformFileUtils::createResourceRootPath()
{
    std::string root = getResourceRootPath();
    if (!root.empty() && !isFileExist(root.c_str())) {
        createDirectory(root.c_str(), true);
    }
}

bool EMPlatformFileUtils::init()
{
    // The member starts as false, so the loose-file branch of getResourceData serves only an
    // object on which neither init nor setPackageMode(1) has run.
    m_packageMode = true;
    return true;
}

std::string EMPlatformFileUtils::getFileDirectory(int32_t kind) const
{
    return std::string();
}

std::string EMPlatformFileUtils::getPackageDirectory(int32_t kind) const
{
    return std::string();
}

void EMPlatformFileUtils::setPackageMode(int32_t mode)
{
    if (mode == 1) {
        m_packageMode = true;
    }
}

void EMPlatformFileUtils::releaseFileData(unsigned char*& buffer)
{
    delete[] buffer;
    buffer = nullptr;
}

bool EMPlatformFileUtils::hasSuffix(const char* text, const char* suffix) const
{
    if (!text || !suffix) {
        return false;
    }
    size_t n = std::strlen(text);
    size_t m = std::strlen(suffix);
    // The suffix must be strictly shorter: "a.png" ends in ".png" (5 and 4 characters, compared
    // from offset 1), but ".png" alone does not match itself. The length test has to come before
    // memcmp, because n - m is unsigned and would wrap.
    return n != 0 && m != 0 && m < n && std::memcmp(text + n - m, suffix, m) == 0;
}

bool EMPlatformFileUtils::getResourceData(const char* name, const char* sourcePath, const char* package,
                                          unsigned char*& buffer, int& size)
{
    bool ok = m_packageMode ? getPackageEntryData(name, package, buffer, size) : getFileData(sourcePath, buffer, size);
    // A reader may report success for an empty entry; here that becomes a failure, so a caller
    // that gets true can rely on a buffer with at least one byte.
    if (ok && buffer && size > 0) {
        return true;
    }
    releaseFileData(buffer);
    size = 0;
    return false;
}

bool EMPlatformFileUtils::getResourceData(const EMResourceInfo& info, unsigned char*& buffer, int& size)
{
    // All three strings are cut at their first NUL once passed on as C strings, so the entry name
    // is tested as well: the seven characters "a.b", NUL, "xyz" would ask for "a.b".
    if (info.name.find('\0') != std::string::npos || info.sourcePath.find('\0') != std::string::npos
        || info.package.find('\0') != std::string::npos) {
        releaseFileData(buffer);
        size = 0;
        return false;
    }
    return getResourceData(info.name.c_str(), info.sourcePath.c_str(), info.package.c_str(), buffer, size);
}

bool EMPlatformFileUtils::isSafeRelativeName(const char* name)
{
    if (!name || !*name || name[0] == '/') {
        return false;
    }
    const char* p = name;
    while (*p) {
        const char* end = std::strchr(p, '/');
        size_t n = end ? size_t(end - p) : std::strlen(p);
        // Only a component that is exactly ".." is refused: "a/../b" fails at its second
        // component, while "a..b" and "..." pass.
        if (n == 2 && p[0] == '.' && p[1] == '.') {
            return false;
        }
        if (!end) {
            break;
        }
        p = end + 1;
    }
    return true;
}

bool EMPlatformFileUtils::createDirectory(const char* path, bool withIntermediates)
{
    if (!path || !*path) {
        return false;
    }
    // Outermost ancestor first; the whole path last. A leading separator is the root.
    std::string text(path);
    // Counting to text.size() inclusive handles the last component without a trailing separator:
    // "/a/b" gives "/a" at i = 2 and "/a/b" at i = 4.
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '/' && text[i] != '\\') {
            continue;
        }
        std::string ancestor = text.substr(0, i);
        bool isDirectory = false;
        // An ancestor that exists but is no directory also gets a create attempt, so a plain file
        // in the way ends the walk with false when that attempt is refused.
        if (!isFileExist(ancestor.c_str(), &isDirectory) || !isDirectory) {
            if (!createDirectory(ancestor.c_str())) {
                return false;
            }
        }
    }
    return true;
}

bool EMPlatformFileUtils::readFile(const char* fullPath, unsigned char*& buffer, int& size)
{
    releaseFileData(buffer);
    size = 0;
    if (!fullPath || !*fullPath) {
        return false;
    }
    FILE* f = std::fopen(fullPath, "rb");
    if (!f) {
        return false;
    }
    // Stays -1 when the seek fails, so the length test below rejects that case together with a
    // failed ftell.
    long end = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        end = std::ftell(f);
    }
    // A directory opens on Linux but has no readable length; an int size caps what one read holds.
    if (end <= 0 || end > long(INT32_MAX - 1) || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return false;
    }
    // Not zero-filled: the read fills every byte or the buffer goes; only the terminator is set.
    unsigned char* data = new unsigned char[size_t(end) + 1];
    size_t got = std::fread(data, 1, size_t(end), f);
    std::fclose(f);
    // A file that shrank under the read is not handed out as complete.
    if (got != size_t(end)) {
        delete[] data;
        return false;
    }
    // The terminator lies one past the reported size, so text parsers can run on the buffer while
    // size still counts only file bytes.
    data[end] = 0;
    buffer = data;
    size = int(end);
    return true;
}

bool EMPlatformFileUtils::getFileData(const char* fileName, unsigned char*& buffer, int& size)
{
    releaseFileData(buffer);
    size = 0;
    if (!isSafeRelativeName(fileName)) {
        return false;
    }
    std::string path = m_writableRoot + fileName;
    // The writable root comes first, so a file there wins over one of the same name under the
    // resource root. An empty file hides nothing, because readFile answers false for it and the
    // search goes on.
    if (isFileExist(path.c_str()) && readFile(path.c_str(), buffer, size)) {
        return true;
    }
    path = getResourceRootPath() + fileName;
    if (isFileExist(path.c_str()) && readFile(path.c_str(), buffer, size)) {
        return true;
    }
    releaseFileData(buffer);
    size = 0;
    return false;
}

bool EMPlatformFileUtils::getPackageEntryData(const char* entryName, const char* packageFile, unsigned char*& buffer,
                                              int& size)
{
    releaseFileData(buffer);
    size = 0;
    if (!isSafeRelativeName(packageFile)) {
        return false;
    }
    // getPackageDirectory(0) is empty, so with the writable root "/w/" the package "a.pak" is
    // looked for at "/w/Resources/a.pak".
    std::string path = getResourceRootPath() + getPackageDirectory(0) + packageFile;
    int32_t got = 0;
    // The reader's own stat of the path answers whether the package is there.
    if (EMPackageReadEntry(entryName, path.c_str(), buffer, got) && buffer && got > 0) {
        size = got;
        return true;
    }
    releaseFileData(buffer);
    size = 0;
    return false;
}

NS_EM_END
