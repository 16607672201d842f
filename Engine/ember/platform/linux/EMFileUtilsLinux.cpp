/*
 * Finds files for the engine and loads and saves property lists on disk. Lookups resolve a
 * relative name against the bundle path and take an absolute one as it stands. Loading resolves
 * the name through the shared instance, reads the whole file into memory and passes the bytes to
 * the plist parser; saving runs the other way, from dictionary to text to a temporary file that is
 * renamed into place. The parsed objects come back as new ones for the caller to release.
 */
#include "EMFileUtilsLinux.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "EMArray.h"
#include "EMDictionary.h"
#include "EMFileUtilsLinuxPlist.h"
#include "EMInflate.h"
#include "EMPlatformFileUtilsLinux.h"

NS_EM_BEGIN

namespace {

std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// True for directories as well as files; stat follows symbolic links, so a dangling link does not
// exist.
bool exists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// A whole regular file into `out`; files beyond the inflate ceiling are no property list.
bool readWhole(const std::string& path, std::string& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return false;
    }
    struct stat st;
    // Checked on the open descriptor, so the size belongs to the very file being read. A directory
    // can be opened for reading on Linux, and the regular-file test is what turns it away.
    bool ok = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= kEMInflateCeiling;
    if (ok) {
        out.resize(size_t(st.st_size));
        // A short read counts as failure. An empty file succeeds with empty bytes, which the plist
        // parser then refuses.
        ok = std::fread(&out[0], 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

} // namespace

EMFileUtils* EMFileUtils::sharedFileUtils()
{
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = new EMFileUtilsLinux();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

std::string EMFileUtilsLinux::getWritablePath()
{
    std::string path;
    if (const char* documents = std::getenv("EM_DOCUMENTS_PATH")) {
        path = documents;
    }
    // A variable set to an empty string counts as unset.
    if (path.empty()) {
        path = EMPlatformFileUtilsLinux::getUserFolder("XDG_DATA_HOME", ".local/share");
        if (path.empty()) {
            return path;
        }
    }
    path = withSlash(path);
    // The platform's documents folder always exists; here it is made on first use.
    std::error_code ec;
    // The error code overload keeps a failure from throwing. The path is returned even then, so a
    // caller learns of it when it first writes there.
    std::filesystem::create_directories(path, ec);
    return path;
}

bool EMFileUtilsLinux::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

bool EMFileUtilsLinux::isFileExist(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    if (path[0] == '/') {
        return exists(path);
    }
    // Relative names live only among the application's own read-only files.
    return exists(EMPlatformFileUtilsLinux::getBundlePath() + path);
}

std::string EMFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                                 const std::string& fileName)
{
    if (!directory.empty() && directory[0] == '/') {
        // No separator is added: "/data/" and "a.png" give "/data/a.png", so the directory must
        // bring its own trailing slash. A missing file gives an empty string.
        std::string path = directory + fileName;
        return exists(path) ? path : std::string();
    }
    std::string path = EMPlatformFileUtilsLinux::getBundlePath() + directory + fileName;
    return !fileName.empty() && exists(path) ? path : std::string();
}

EMDictionary* EMFileUtilsLinux::createEMDictionaryWithData(const unsigned char* data, unsigned long length)
{
    return emPlistDictionaryFromData(reinterpret_cast<const char*>(data), length);
}

EMDictionary* EMFileUtilsLinux::createEMDictionaryWithContentsOfFile(const std::string& fileName)
{
    std::string bytes;
    if (!readWhole(sharedFileUtils()->fullPathForFilename(fileName.c_str()), bytes)) {
        return nullptr;
    }
    return emPlistDictionaryFromData(bytes.data(), bytes.size());
}

EMArray* EMFileUtilsLinux::createEMArrayWithContentsOfFile(const std::string& fileName)
{
    std::string bytes;
    EMArray* array = nullptr;
    if (readWhole(sharedFileUtils()->fullPathForFilename(fileName.c_str()), bytes)) {
        array = emPlistArrayFromData(bytes.data(), bytes.size());
    }
    // Unlike the dictionary loader, which returns null, this gives an empty array when the file is
    // missing or malformed.
    return array ? array : new EMArray();
}

bool EMFileUtilsLinux::writeToFile(EMDictionary* dictionary, const std::string& fullPath)
{
    if (fullPath.empty()) {
        return false;
    }
    const std::string text = emPlistTextFromDictionary(dictionary);
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::string temp = fullPath + ".XXXXXX";
    // mkstemp replaces the six X characters in place, so temp holds the real name afterwards.
    // Being in the target's directory keeps both on one file system, which rename needs.
    int fd = ::mkstemp(&temp[0]);
    if (fd < 0) {
        return false;
    }
    // mkstemp creates the file readable by its owner alone; this opens it to other readers
    // whatever the umask.
    bool ok = ::fchmod(fd, 0644) == 0;
    size_t written = 0;
    // write may take only part of the text, so the loop goes on from what was accepted. An
    // interrupted call is retried, and a result of 0 ends the loop as a failure.
    while (ok && written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        written += ok ? size_t(n) : 0;
    }
    // close stands first in the expression so the descriptor is closed even after a failed write,
    // and an error it reports also stops the rename.
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), fullPath.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

NS_EM_END
