// Path helpers of the audio layer. Threads: any (the buffer loader resolves paths on its thread;
// the bundle root is fixed before any loader starts).
#pragma once

#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class SEUtilities
{
public:
    // "/..." unchanged; otherwise the last component looked up in the bundle's resources under
    // the folder of the other components; the input when nothing is found.
    static std::string fullPathFromRelativePath(const std::string& path);
};

NS_EM_END
