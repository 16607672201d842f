// Images of the SDK's resource bundle "SdkResource.bundle" by path. Main thread only.
#pragma once

#include <string>

namespace ember {
class UIImage;
}

class LumoResourceHandle
{
public:
    // Null for no path or a blank one, or when the image is missing.
    static ember::UIImage* imageAt(const char* path);
};
