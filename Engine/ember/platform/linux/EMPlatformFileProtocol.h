// The face of the platform file layer that the rest of the system uses, as the second base of
// EMFileUtils: each operation forwards to the shared platform file utilities and answers empty or
// false when the layer was not ready when the file utilities were made.
// Threads: the read operations may be called from the loader threads (see EMPlatformFileUtils).
#pragma once

#include <cstdint>
#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

struct EMResourceInfo;

class EMPlatformFileProtocol
{
public:
    EMPlatformFileProtocol();
    // Deletes the shared platform file utilities.
    virtual ~EMPlatformFileProtocol();

    std::string getResourceRootPath();
    std::string getFileDirectory(int32_t kind);
    std::string getPackageDirectory(int32_t kind);
    std::string getWritableRootPath();
    std::string getBundleRootPath();
    void setPackageMode(int32_t mode);
    void releaseFileData(unsigned char*& buffer);
    bool hasSuffix(const char* text, const char* suffix);
    bool getResourceData(const char* name, const char* sourcePath, const char* package, unsigned char*& buffer,
                         int& size);
    bool getResourceData(const EMResourceInfo& info, unsigned char*& buffer, int& size);
    bool isFileExist(const char* path);
    bool isResourceExist(const char* path);
    // Without intermediates.
    bool createDirectory(const char* path);
    bool removePath(const char* path);
    bool readFile(const char* fullPath, unsigned char*& buffer, int& size);
    bool getFileData(const char* fileName, unsigned char*& buffer, int& size);

    bool isProtocolReady() const { return m_ready; }

private:
    bool m_ready = false;
};

NS_EM_END
