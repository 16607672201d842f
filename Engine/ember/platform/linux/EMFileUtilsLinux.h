// The Linux file utilities: relative names are looked up at the top of the application's
// read-only resource folder (the stand-in for the bundle's resources), never in the writable
// roots; the documents folder is $EM_DOCUMENTS_PATH, else $XDG_DATA_HOME/heroclient, else
// ~/.local/share/heroclient (EMPlatformFileUtilsLinux::getUserFolder); property lists are read and written in the XML property-list format.
// Threads: as EMFileUtils.
#pragma once

#include "EMFileUtils.h"

NS_EM_BEGIN

class EMFileUtilsLinux : public EMFileUtils
{
public:
    std::string getWritablePath() override;
    bool isFileExist(const std::string& path) override;
    bool isAbsolutePath(const std::string& path) override;
    EMDictionary* createEMDictionaryWithData(const unsigned char* data, unsigned long length) override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& fileName) override;
    EMDictionary* createEMDictionaryWithContentsOfFile(const std::string& fileName) override;
    // Written to a temporary file beside the target, then renamed over it; false when any step fails.
    bool writeToFile(EMDictionary* dictionary, const std::string& fullPath) override;
    EMArray* createEMArrayWithContentsOfFile(const std::string& fileName) override;

private:
    friend class EMFileUtils;
    EMFileUtilsLinux() = default;
};

NS_EM_END
