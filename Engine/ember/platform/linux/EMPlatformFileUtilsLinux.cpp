/*
 * Supplies the Linux roots and system calls beneath the base class's lookups and adds the bundle
 * as the last place searched. sharedPlatformFileUtils builds the object on first use and runs
 * init, which turns package mode on and then works out the writable and bundle roots from the
 * environment or their fallbacks. Creation takes no lock, so the first call must be over before
 * loader threads start. Reads run the base search first and turn to the bundle root only when that
 * fails.
 */
#include "EMPlatformFileUtilsLinux.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "EMPackage.h"

NS_EM_BEGIN

namespace {

std::string withSlash(std::string path)
{
    // Empty text stays empty, so callers can still read it as "unknown"; adding the slash would
    // turn it into the filesystem root.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string envText(const char* name)
{
    const char* v = std::getenv(name);
    // A variable that is unset and one that is set but empty look the same to callers, and both
    // lead to the fallback.
    return v ? std::string(v) : std::string();
}

} // namespace

EMPlatformFileUtils* EMPlatformFileUtilsLinux::sharedPlatformFileUtils()
{
    if (!s_sharedInstance) {
        s_sharedInstance = new EMPlatformFileUtilsLinux();
        // The object is kept even when init fails; callers learn of that through isReady.
        s_sharedInstance->init();
    }
    return s_sharedInstance;
}

std::string EMPlatformFileUtilsLinux::getBundlePath()
{
    std::string path = envText("EM_BUNDLE_PATH");
    if (path.empty()) {
        path = EM_RESOURCE_DIR;
    }
    return withSlash(path);
}

std::string EMPlatformFileUtilsLinux::getCachesPath()
{
    std::string path = envText("EM_CACHES_PATH");
    if (path.empty()) {
        return getUserFolder("XDG_CACHE_HOME", ".cache");
    }
    // The override is used as given, without the application folder: EM_CACHES_PATH=/tmp/c yields
    // "/tmp/c/".
    return withSlash(path);
}

std::string EMPlatformFileUtilsLinux::getUserFolder(const char* variable, const char* homeDefault)
{
    std::string base = envText(variable);
    // With XDG_CACHE_HOME=cache, which is relative, and HOME=/home/u, the caches folder becomes
    // "/home/u/.cache/heroclient/".
    if (base.empty() || base[0] != '/') {
        const std::string home = envText("HOME");
        if (home.empty() || home[0] != '/') {
            return std::string();
        }
        base = withSlash(home) + homeDefault;
    }
    return withSlash(withSlash(base) + kEMApplicationDirectoryName);
}

bool EMPlatformFileUtilsLinux::init()
{
    // Only a successful init is final: after a failure another call tries again, filling just the
    // roots that are still empty.
    if (m_ready) {
        return true;
    }
    // The class name is needed, since an unqualified call would come back to this override.
    EMPlatformFileUtils::init();
    initWritableRootPath(nullptr);
    initBundleRootPath(nullptr);
    m_ready = !m_writableRoot.empty() && !m_bundleRoot.empty();
    return m_ready;
}

void EMPlatformFileUtilsLinux::initWritableRootPath(const char* path)
{
    // The first root that is set stays: a path passed after init has found one is ignored.
    if (!m_writableRoot.empty()) {
        return;
    }
    if (path) {
        // A given path is taken unchanged and names are appended directly to it, so it must
        // already end in "/".
        m_writableRoot = path;
    } else {
        std::string caches = getCachesPath();
        if (caches.empty()) {
            return;
        }
        m_writableRoot = caches + "Resource/";
    }
    // The root must be assigned before this point, because createResourceRootPath derives its
    // directory from it. Both directories are made only when the writable root is absent.
    if (!m_writableRoot.empty() && !isFileExist(m_writableRoot.c_str())) {
        createDirectory(m_writableRoot.c_str(), true);
        createResourceRootPath();
    }
}

void EMPlatformFileUtilsLinux::initBundleRootPath(const char* path)
{
    if (!m_bundleRoot.empty()) {
        return;
    }
    if (path) {
        m_bundleRoot = path;
        return;
    }
    std::string bundle = getBundlePath();
    if (!bundle.empty()) {
        m_bundleRoot = bundle + "Resource/";
    }
}

int EMPlatformFileUtilsLinux::renameFile(const char* from, const char* to)
{
    if (!from || !*from || !to || !*to) {
        return -1;
    }
    // As POSIX rename does, this replaces an existing target file and fails when the two names lie
    // on different filesystems.
    return std::rename(from, to);
}

void EMPlatformFileUtilsLinux::listDirectory(const char* path, std::vector<std::string>& list)
{
    if (!path || !*path) {
        return;
    }
    DIR* dir = ::opendir(path);
    if (!dir) {
        return;
    }
    while (struct dirent* d = ::readdir(dir)) {
        // The name is copied because the next readdir may overwrite the entry. The order is
        // whatever the filesystem gives, so callers that need one must sort.
        std::string name = d->d_name;
        if (name != "." && name != "..") {
            list.push_back(name);
        }
    }
    ::closedir(dir);
}

bool EMPlatformFileUtilsLinux::isPathExist(const char* path)
{
    return isFileExist(path) || isResourceExist(path);
}

bool EMPlatformFileUtilsLinux::isFileExist(const char* path)
{
    return isFileExist(path, nullptr);
}

bool EMPlatformFileUtilsLinux::isFileExist(const char* path, bool* isDirectory)
{
    if (!path || !*path) {
        return false;
    }
    struct stat st;
    if (::stat(path, &st) != 0) {
        return false;
    }
    // Written only when the item exists, so callers must give the flag a value beforehand. stat
    // follows symbolic links: a link to a directory counts as a directory, and a dangling link as
    // missing.
    if (isDirectory) {
        *isDirectory = S_ISDIR(st.st_mode);
    }
    return true;
}

bool EMPlatformFileUtilsLinux::isResourceExist(const char* path)
{
    return isFileExist(path);
}

bool EMPlatformFileUtilsLinux::createDirectory(const char* path)
{
    return createDirectory(path, false);
}

bool EMPlatformFileUtilsLinux::createDirectory(const char* path, bool withIntermediates)
{
    if (!path || !*path) {
        return false;
    }
    // As the platform's file manager: with intermediates an existing directory is success,
    // without them any existing item is a failure.
    std::error_code ec;
    if (withIntermediates) {
        // create_directories returns false when everything was already there, so its result is
        // ignored and success is read from the error code and the final directory test.
        std::filesystem::create_directories(path, ec);
        return !ec && std::filesystem::is_directory(path, ec);
    }
    return ::mkdir(path, 0755) == 0;
}

bool EMPlatformFileUtilsLinux::removePath(const char* path)
{
    if (!path || !*path) {
        return false;
    }
    std::error_code ec;
    // Deletes a whole tree and counts the removed items. A path that did not exist gives 0 and
    // thus false, so callers cannot take false to mean that something is still there.
    std::uintmax_t n = std::filesystem::remove_all(path, ec);
    return !ec && n != 0 && n != static_cast<std::uintmax_t>(-1);
}

bool EMPlatformFileUtilsLinux::readFile(const char* fullPath, unsigned char*& buffer, int& size)
{
    return EMPlatformFileUtils::readFile(fullPath, buffer, size);
}

bool EMPlatformFileUtilsLinux::getFileData(const char* fileName, unsigned char*& buffer, int& size)
{
    releaseFileData(buffer);
    size = 0;
    // Tested here as well as in the base class, because the name is also joined to the bundle root
    // below.
    if (!isSafeRelativeName(fileName)) {
        return false;
    }
    if (EMPlatformFileUtils::getFileData(fileName, buffer, size)) {
        return true;
    }
    std::string path = m_bundleRoot + fileName;
    if (isResourceExist(path.c_str()) && readFile(path.c_str(), buffer, size)) {
        return true;
    }
    releaseFileData(buffer);
    size = 0;
    return false;
}

bool EMPlatformFileUtilsLinux::getPackageEntryData(const char* entryName, const char* packageFile,
                                                   unsigned char*& buffer, int& size)
{
    releaseFileData(buffer);
    size = 0;
    if (!isSafeRelativeName(packageFile)) {
        return false;
    }
    // The base reader counts an empty entry as a miss, so an empty entry in a downloaded package
    // lets the bundle's package answer instead.
    if (EMPlatformFileUtils::getPackageEntryData(entryName, packageFile, buffer, size)) {
        return true;
    }
    // The downloaded package lacks the entry (or is absent): the bundle's package of that name.
    std::string path = m_bundleRoot + getPackageDirectory(0) + packageFile;
    int32_t got = 0;
    if (EMPackageReadEntry(entryName, path.c_str(), buffer, got)) {
        // An empty entry is a success without a buffer.
        if (got == 0) {
            releaseFileData(buffer);
        }
        // For an empty bundle entry the caller gets true, a null buffer and size 0;
        // getResourceData turns that into false.
        size = got;
        return true;
    }
    releaseFileData(buffer);
    size = 0;
    return false;
}

NS_EM_END
