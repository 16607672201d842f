#include "UpdatePaths.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace updatepath {

namespace {

// Far longer than any resource path; a journal line stays short.
const size_t kPathLimit = 4096;
// A part must still fit the file system's 255 bytes as the install's staged name and backup:
// "." + part + ".backup." + a process id of up to 7 digits + "." + an index of up to 6.
const size_t kPartLimit = 255 - 23;

// The update's own names, which a folder of an entry's path would stand in the way of as surely as
// a file of the name: "res_hash/x" leaves a folder where the next list must go.
bool IsReservedName(const std::string& part)
{
    const std::string temp(kTempFolder, std::strlen(kTempFolder) - 1);
    return part == kListName || part == kJournalName || part == kJournalTemp || part == temp;
}

const int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::vector<std::string> Parts(const std::string& relative)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        if (end > start) {
            parts.push_back(relative.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// One folder below `dir`, never through a link; takes ownership of nothing.
int OpenChildFolder(int dir, const std::string& part, bool create)
{
    int fd = ::openat(dir, part.c_str(), kFolderFlags);
    if (fd >= 0 || !create) {
        return fd;
    }
    if (errno == ENOTDIR || errno == ELOOP) {
        // A link or a file where the folder belongs: only the name goes.
        if (::unlinkat(dir, part.c_str(), 0) != 0) {
            return -1;
        }
        errno = ENOENT;
    }
    if (errno != ENOENT || (::mkdirat(dir, part.c_str(), 0755) != 0 && errno != EEXIST)) {
        return -1;
    }
    return ::openat(dir, part.c_str(), kFolderFlags);
}

// Everything inside the open folder `dir`; links and files are unlinked by name.
bool EmptyFolder(int dir)
{
    const int listing = ::dup(dir);
    DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!d) {
        if (listing >= 0) {
            ::close(listing);
        }
        return false;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(d);
    bool ok = true;
    for (const std::string& name : names) {
        struct stat st;
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int child = ::openat(dir, name.c_str(), kFolderFlags);
            ok = child >= 0 && EmptyFolder(child) && ok;
            if (child >= 0) {
                ::close(child);
            }
            ok = ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = ::unlinkat(dir, name.c_str(), 0) == 0 && ok;
        }
    }
    return ok;
}

} // namespace

int OpenFolderOf(const std::string& root, const std::string& relative, bool create, std::string& name)
{
    const std::vector<std::string> parts = Parts(relative);
    if (parts.empty()) {
        errno = EINVAL;
        return -1;
    }
    int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
        const int next = OpenChildFolder(dir, parts[i], create);
        const int error = errno;
        ::close(dir);
        dir = next;
        errno = error;
    }
    name = parts.back();
    return dir;
}

bool MakeRoot(const std::string& root)
{
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    if (std::filesystem::is_directory(root, ec)) {
        return true;
    }
    errno = ec ? ec.value() : ENOTDIR;
    return false;
}

bool MakeFolderUnder(const std::string& root, const std::string& relative)
{
    std::string name;
    const int dir = OpenFolderOf(root, relative, true, name);
    const int folder = dir >= 0 ? OpenChildFolder(dir, name, true) : -1;
    if (dir >= 0) {
        ::close(dir);
    }
    if (folder < 0) {
        return false;
    }
    ::close(folder);
    return true;
}

int OpenUnder(const std::string& root, const std::string& relative, int flags, bool create)
{
    std::string name;
    const int dir = OpenFolderOf(root, relative, create, name);
    if (dir < 0) {
        return -1;
    }
    if (!create) {
        flags &= ~O_CREAT;
    }
    int fd = ::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ELOOP && create) {
        // A link in the file's place: the link goes, a new file takes its name.
        if (::unlinkat(dir, name.c_str(), 0) == 0) {
            fd = ::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
        }
    }
    const int error = errno;
    ::close(dir);
    errno = error;
    return fd;
}

bool RemoveUnder(const std::string& root, const std::string& relative)
{
    std::string name;
    const int dir = OpenFolderOf(root, relative, false, name);
    if (dir < 0) {
        // A folder on the way is missing or a link: nothing of ours lies beyond it.
        return errno == ENOENT || errno == ELOOP || errno == ENOTDIR;
    }
    bool ok = true;
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) {
            const int child = ::openat(dir, name.c_str(), kFolderFlags);
            ok = child >= 0 && EmptyFolder(child);
            if (child >= 0) {
                ::close(child);
            }
            ok = ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = ::unlinkat(dir, name.c_str(), 0) == 0;
        }
    }
    ::close(dir);
    return ok;
}

bool IsOwnName(const std::string& name)
{
    return name.size() > 1 && name[0] == '.' && name.find('/') == std::string::npos &&
           name.find('\t') == std::string::npos && name.find('\0') == std::string::npos &&
           (name.find(".stage.") != std::string::npos || name.find(".backup.") != std::string::npos);
}

bool IsEntryPath(const std::string& path)
{
    if (path.empty() || path.size() > kPathLimit) {
        return false;
    }
    for (const char c : path) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == '\\') {
            return false;
        }
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || IsOwnName(part) || IsReservedName(part) ||
            part.size() > kPartLimit) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool IsInstallTarget(const std::string& path)
{
    return path == kListName || IsEntryPath(path);
}

} // namespace updatepath
