// The file layer beneath the engine's file utilities: three roots (writable, resource inside it,
// read-only bundle), loose-file reads in that order, package-entry reads with downloaded packages
// before the bundle's own, and the directory operations of the resource update.
// Threads: the roots and the package mode are set during init (main thread, before any loader
// starts); afterwards the reads, the existence tests and getResourceRootPath may run on the
// loader threads at the same time as on the main thread, since they change nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

struct EMResourceInfo;

class EMPlatformFileUtils
{
public:
    virtual ~EMPlatformFileUtils();

    // Writable root + "Resources/", built per call so loader threads never share mutable text.
    virtual std::string getResourceRootPath();
    virtual void initWritableRootPath(const char* path) = 0;
    virtual void initBundleRootPath(const char* path) = 0;
    // 0 on success, like the system rename; a null or empty name on either side is non-zero.
    virtual int renameFile(const char* from, const char* to) = 0;
    // Appends every entry name except "." and ".."; the list is not emptied first.
    virtual void listDirectory(const char* path, std::vector<std::string>& list) = 0;
    virtual bool isPathExist(const char* path) = 0;
    virtual bool isFileExist(const char* path) = 0;
    virtual bool isFileExist(const char* path, bool* isDirectory) = 0;
    virtual bool isResourceExist(const char* path) = 0;
    virtual bool createDirectory(const char* path) = 0;
    virtual bool createDirectory(const char* path, bool withIntermediates);
    virtual bool removePath(const char* path) = 0;
    virtual bool getPackageEntryData(const char* entryName, const char* packageFile, unsigned char*& buffer,
                                     int& size);
    // Whole file into size + 1 bytes with a NUL after the data; false (no buffer) for a missing
    // or empty file.
    virtual bool readFile(const char* fullPath, unsigned char*& buffer, int& size);
    virtual bool getFileData(const char* fileName, unsigned char*& buffer, int& size);
    virtual bool init();
    virtual void createResourceRootPath();

    bool isReady() const { return m_ready; }
    const std::string& getWritableRootPath() const { return m_writableRoot; }
    const std::string& getBundleRootPath() const { return m_bundleRoot; }
    std::string getFileDirectory(int32_t kind) const;
    std::string getPackageDirectory(int32_t kind) const;
    // Only 1 (on) is accepted; package mode cannot be switched off.
    void setPackageMode(int32_t mode);
    bool isPackageMode() const { return m_packageMode; }
    void releaseFileData(unsigned char*& buffer);
    bool hasSuffix(const char* text, const char* suffix) const;
    // One catalogue entry (its name, source path and package): its package entry in package
    // mode, else its loose file; true only for a non-empty result.
    bool getResourceData(const char* name, const char* sourcePath, const char* package, unsigned char*& buffer,
                         int& size);
    // The same for a catalogue entry; a source path or package holding a NUL byte is refused, as
    // its text would name another file.
    bool getResourceData(const EMResourceInfo& info, unsigned char*& buffer, int& size);

    static void purgeSharedInstance();

    // A name joined under a root comes from the downloaded catalogue: it must stay below the root
    // (not empty, not absolute, no ".." component).
    static bool isSafeRelativeName(const char* name);

protected:
    EMPlatformFileUtils() = default;

    std::string m_writableRoot;
    std::string m_bundleRoot;
    bool m_ready = false;
    bool m_packageMode = false;

    static EMPlatformFileUtils* s_sharedInstance;
};

NS_EM_END
