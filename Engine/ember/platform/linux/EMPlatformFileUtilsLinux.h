// The Linux file layer: the roots stand in for the platform's caches directory and application
// bundle, and the file-manager calls map onto POSIX and std::filesystem.
//   writable root = $EM_CACHES_PATH, else $XDG_CACHE_HOME/heroclient, else ~/.cache/heroclient;
//                   then "/Resource/"
//   resource root = writable root + "Resources/"
//   bundle root   = $EM_BUNDLE_PATH, else the installed resource folder; then "/Resource/"
// Threads: as EMPlatformFileUtils.
#pragma once

#include "EMPlatformFileUtils.h"

NS_EM_BEGIN

// The per-user folder name under the XDG directories.
static const char* const kEMApplicationDirectoryName = "heroclient";

class EMPlatformFileUtilsLinux : public EMPlatformFileUtils
{
public:
    // The first call constructs the layer and runs init. Never null.
    static EMPlatformFileUtils* sharedPlatformFileUtils();

    // The application's read-only installation folder (the bundle path): $EM_BUNDLE_PATH, else the
    // build tree's resources/ folder. Ends in "/".
    static std::string getBundlePath();
    // The per-user caches folder (the caches directory), ending in "/"; empty when HOME is unknown.
    static std::string getCachesPath();
    // The application's folder under one of the user's XDG base directories, by the one rule every
    // per-user folder follows: $VARIABLE when it is an absolute path (a relative one is ignored, as
    // the XDG rule says), else $HOME/HOME_DEFAULT; then "heroclient/". Empty without an absolute home.
    static std::string getUserFolder(const char* variable, const char* homeDefault);

    void initWritableRootPath(const char* path) override;
    void initBundleRootPath(const char* path) override;
    int renameFile(const char* from, const char* to) override;
    void listDirectory(const char* path, std::vector<std::string>& list) override;
    bool isPathExist(const char* path) override;
    bool isFileExist(const char* path) override;
    bool isFileExist(const char* path, bool* isDirectory) override;
    bool isResourceExist(const char* path) override;
    bool createDirectory(const char* path) override;
    bool createDirectory(const char* path, bool withIntermediates) override;
    bool removePath(const char* path) override;
    bool getPackageEntryData(const char* entryName, const char* packageFile, unsigned char*& buffer,
                             int& size) override;
    bool readFile(const char* fullPath, unsigned char*& buffer, int& size) override;
    bool getFileData(const char* fileName, unsigned char*& buffer, int& size) override;
    bool init() override;
};

NS_EM_END
