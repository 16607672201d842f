#include "LumoResourceHandle.h"

#include "LumoFoundation.h"
#include "UIImage.h"

ember::UIImage* LumoResourceHandle::imageAt(const char* path)
{
    if (LumoFoundation::stringIsnilOrEmptyOrSpace(path))
        return nullptr;
    // Named images are read inside the resource bundle already: the path goes as it is.
    return ember::UIImage::imageNamed(path);
}
