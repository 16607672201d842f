// Blank-text tests, the text measures the SDK's hand-made layouts use, and the application's
// provisioning profile ("embedded.mobileprovision" in the bundle path, read once it parses).
// Any thread but getMobileProvision (main thread: its cache is not locked).
#pragma once

#include <string>

#include "UIKitBase.h"

namespace ember {
class EMDictionary;
}

class LumoFoundation
{
public:
    // Null is "no text".
    static bool stringIsnilOrEmpty(const char* text);
    static bool stringIsnilOrEmptyOrSpace(const char* text);
    static float measureMutilineStringHeight(const char* text, const ember::UIFont& font, float width);
    static float measureSinglelineStringWidth(const char* text, const ember::UIFont& font);
    // The profile's dictionary (owned by the cache; an empty one when there is no profile), or null
    // when it cannot be read.
    static ember::EMDictionary* getMobileProvision();
};
