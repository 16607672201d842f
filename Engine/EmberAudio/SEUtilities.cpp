/*
 * Resolves a relative resource path against the bundle root and falls back to the path as given.
 */
#include "SEUtilities.h"

#include <sys/stat.h>

#include "EMFileUtils.h"

NS_EM_BEGIN

std::string SEUtilities::fullPathFromRelativePath(const std::string& path)
{
    if (path.empty() || path[0] == '/') {
        return path;
    }
    std::string root = EMFileUtils::sharedFileUtils()->getBundleRootPath();
    if (root.empty()) {
        return path;
    }
    if (root.back() != '/') {
        root += '/';
    }
    std::string candidate = root + path;
    struct stat st;
    // Only a regular file counts, so a directory of that name leaves the path unchanged.
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        return candidate;
    }
    return path;
}

NS_EM_END
