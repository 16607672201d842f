/*
 * Resolves the SDK's folders and does its file input and output straight on file descriptors. The
 * path functions pass an empty string up when no base is found, so a caller can test for that
 * before appending a name. Reads share ReadAll and writes share WriteAll, which deal with
 * interrupted and partial calls.
 */
#include "LumoFiles.h"

#include "EMFileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LumoFiles {

namespace {

std::string WithSlash(std::string path)
{
    // An empty path stays empty: a slash added here would turn "no folder" into the root.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string XdgBase(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    // A variable set to empty text counts as unset. With HOME=/home/u and no XDG_DATA_HOME, the
    // key folder's base is "/home/u/.local/share/".
    if (value && *value)
        return WithSlash(value);
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return std::string();
    return WithSlash(home) + fallback;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero written counts as failure too, or the loop could spin without progress.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::string* text)
{
    text->clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text->append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

std::string documentsPath()
{
    ember::EMFileUtils* files = ember::EMFileUtils::sharedFileUtils();
    return files ? WithSlash(files->getWritablePath()) : std::string();
}

std::string libraryPath()
{
    std::string documents = documentsPath();
    if (documents.empty())
        return documents;
    std::string library = documents + "Library/";
    return makeFolder(library, 0700) ? library : std::string();
}

std::string keyFolderPath()
{
    std::string base = XdgBase("XDG_DATA_HOME", ".local/share/");
    return base.empty() ? base : base + "heroclient/";
}

std::string configPath()
{
    std::string base = XdgBase("XDG_CONFIG_HOME", ".config/");
    return base.empty() ? base : base + "heroclient/";
}

bool makeFolder(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    std::string part;
    // "/a/b/" tries "/a/" and then "/a/b/"; the lone "/" is skipped. Errors from mkdir are ignored
    // because an existing folder raises one, and the stat at the end decides. A folder already
    // there keeps its mode.
    for (size_t i = 0; i < path.size(); ++i) {
        part += path[i];
        if (path[i] == '/' && part.size() > 1)
            ::mkdir(part.c_str(), mode);
    }
    ::mkdir(path.c_str(), mode);
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool readFile(const std::string& path, std::string* text)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ReadAll(fd, text);
    ::close(fd);
    return ok;
}

bool readPrivateFile(const std::string& path, std::string* text, std::string* why)
{
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (why)
            *why = errno == ELOOP ? "is a symbolic link" : errno == ENOENT ? "is missing" : "cannot be opened";
        return false;
    }
    struct stat info;
    const char* fault = nullptr;
    // The checks use the open descriptor, so they concern the very file that is read, even if the
    // path is replaced meanwhile. A mode of 0640 fails, since 0640 & 077 is 040.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        fault = "is not a regular file";
    else if (info.st_uid != ::geteuid())
        fault = "is not owned by the user";
    else if ((info.st_mode & 077) != 0)
        fault = "is open to the group or others";
    else if (!ReadAll(fd, text))
        fault = "cannot be read";
    ::close(fd);
    if (fault && why)
        *why = fault;
    return !fault;
}

bool writeFileAtomically(const std::string& path, const std::string& text, unsigned mode)
{
    std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // The sync comes before the rename, so the final name is not given to data still waiting to be
    // written.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // close stands first in the test so that it runs even when the write failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool createPrivateFile(const std::string& path, const std::string& text)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // O_EXCL means this call made the file, so removing a half-written one destroys nothing older
    // and lets a later call try again.
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

} // namespace LumoFiles
