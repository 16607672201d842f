#include "LumoResourceHandle.h"

#include "LumoFoundation.h"
#include "UIImage.h"

ember::UIImage* LumoResourceHandle::imageAt(const char* path)
{
    if (LumoFoundation::stringIsnilOrEmptyOrSpace(path))
        return nullptr;
    return ember::UIImage::imageNamed(std::string("SdkResource.bundle/") + path);
}
