/*
 * Forwards file and path requests to the one shared Linux file utilities object, behind a
 * readiness check. The constructor notes whether that object is ready, and the other methods go by
 * the stored answer: when it is false, paths come back empty, tests and operations give false, and
 * reads also release the caller's buffer and zero the size. Releasing a buffer is the exception
 * and is forwarded regardless.
 */
#include "EMPlatformFileProtocol.h"

#include "EMPlatformFileUtilsLinux.h"

NS_EM_BEGIN

namespace {

EMPlatformFileUtils* shared()
{
    return EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
}

} // namespace

// Readiness is sampled once, here; the methods test the stored flag and do not ask the shared
// object again.
EMPlatformFileProtocol::EMPlatformFileProtocol()
    : m_ready(shared()->isReady())
{
}

// The purge acts on the shared instance, not on something this object owns, so it affects other
// users of that instance too.
EMPlatformFileProtocol::~EMPlatformFileProtocol()
{
    EMPlatformFileUtils::purgeSharedInstance();
}

std::string EMPlatformFileProtocol::getResourceRootPath()
{
    return m_ready ? shared()->getResourceRootPath() : std::string();
}

std::string EMPlatformFileProtocol::getFileDirectory(int32_t kind)
{
    return m_ready ? shared()->getFileDirectory(kind) : std::string();
}

std::string EMPlatformFileProtocol::getPackageDirectory(int32_t kind)
{
    return m_ready ? shared()->getPackageDirectory(kind) : std::string();
}

std::string EMPlatformFileProtocol::getWritableRootPath()
{
    return m_ready ? shared()->getWritableRootPath() : std::string();
}

std::string EMPlatformFileProtocol::getBundleRootPath()
{
    return m_ready ? shared()->getBundleRootPath() : std::string();
}

// When not ready the mode is dropped silently: it is not kept for later.
void EMPlatformFileProtocol::setPackageMode(int32_t mode)
{
    if (m_ready) {
        shared()->setPackageMode(mode);
    }
}

// No readiness check, because the failure paths of the read methods below call this exactly when
// `m_ready` is false.
void EMPlatformFileProtocol::releaseFileData(unsigned char*& buffer)
{
    shared()->releaseFileData(buffer);
}

bool EMPlatformFileProtocol::hasSuffix(const char* text, const char* suffix)
{
    return m_ready && shared()->hasSuffix(text, suffix);
}

bool EMPlatformFileProtocol::getResourceData(const char* name, const char* sourcePath, const char* package,
                                             unsigned char*& buffer, int& size)
{
    // The incoming buffer is handed to `releaseFileData`, so the caller must pass an initialised
    // pointer even for a read that fails.
    if (!m_ready) {
        releaseFileData(buffer);
        size = 0;
        return false;
    }
    return shared()->getResourceData(name, sourcePath, package, buffer, size);
}

bool EMPlatformFileProtocol::getResourceData(const EMResourceInfo& info, unsigned char*& buffer, int& size)
{
    if (!m_ready) {
        releaseFileData(buffer);
        size = 0;
        return false;
    }
    return shared()->getResourceData(info, buffer, size);
}

// False can also mean that the utilities were not ready, so it does not prove that the file is
// absent.
bool EMPlatformFileProtocol::isFileExist(const char* path)
{
    return m_ready && shared()->isFileExist(path);
}

bool EMPlatformFileProtocol::isResourceExist(const char* path)
{
    return m_ready && shared()->isResourceExist(path);
}

bool EMPlatformFileProtocol::createDirectory(const char* path)
{
    return m_ready && shared()->createDirectory(path);
}

bool EMPlatformFileProtocol::removePath(const char* path)
{
    return m_ready && shared()->removePath(path);
}

bool EMPlatformFileProtocol::readFile(const char* fullPath, unsigned char*& buffer, int& size)
{
    if (!m_ready) {
        releaseFileData(buffer);
        size = 0;
        return false;
    }
    return shared()->readFile(fullPath, buffer, size);
}

bool EMPlatformFileProtocol::getFileData(const char* fileName, unsigned char*& buffer, int& size)
{
    if (!m_ready) {
        releaseFileData(buffer);
        size = 0;
        return false;
    }
    return shared()->getFileData(fileName, buffer, size);
}

NS_EM_END
