/*
 * Guards the text tests and measures against null, and loads the provisioning profile. The
 * profile's property list is cut out of the surrounding bytes, recoded to UTF-8, parsed and kept
 * in s_profile for later calls.
 */
#include "LumoFoundation.h"

#include "EMCommon.h"
#include "EMDictionary.h"
#include "EMFileUtilsLinuxPlist.h"
#include "EMPlatformFileUtilsLinux.h"
#include "LumoFiles.h"

#include <cstring>

USING_NS_EM;

namespace {

EMDictionary* s_profile = nullptr;

// ISO Latin-1 bytes as UTF-8, the encoding the property-list reader takes.
std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A byte from 0x80 up becomes two: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

} // namespace

bool LumoFoundation::stringIsnilOrEmpty(const char* text)
{
    return !text || !*text;
}

bool LumoFoundation::stringIsnilOrEmptyOrSpace(const char* text)
{
    if (!text)
        return true;
    for (const char* c = text; *c; ++c)
        if (!std::strchr(" \t\r\n\v\f", *c))
            return false;
    return true;
}

float LumoFoundation::measureMutilineStringHeight(const char* text, const UIFont& font, float width)
{
    if (!text || width <= 0)
        return 0;
    return UITextMeasure::wrappedHeight(text, font, width);
}

float LumoFoundation::measureSinglelineStringWidth(const char* text, const UIFont& font)
{
    if (!text)
        return 0;
    return UITextMeasure::singleLineWidth(text, font);
}

EMDictionary* LumoFoundation::getMobileProvision()
{
    if (s_profile)
        return s_profile;
    std::string raw;
    // A file that cannot be read counts as no profile: the empty dictionary is cached and the file
    // is not tried again. The failures below return null and cache nothing, so the next call reads
    // the file anew.
    if (!LumoFiles::readFile(EMPlatformFileUtilsLinux::getBundlePath() + "embedded.mobileprovision", &raw)) {
        s_profile = EMDictionary::create();
        s_profile->retain();
        return s_profile;
    }
    if (raw.empty())
        return nullptr;
    // A signed profile wraps its property list in binary; a bare one is refused.
    size_t begin = raw.find("<plist");
    if (begin == 0) {
        EMLog("unable to find beginning of plist");
        return nullptr;
    }
    if (begin == std::string::npos) {
        EMLog("unable to find end of plist");
        return nullptr;
    }
    size_t end = raw.find("</plist>", begin);
    // The cut stops before the closing tag, which is then put back; with no closing tag the rest
    // of the file is taken.
    std::string taken = raw.substr(begin, end == std::string::npos ? std::string::npos : end - begin) + "</plist>";
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Latin1ToUtf8(taken);
    EMDictionary* d = emPlistDictionaryFromData(text.data(), text.size());
    if (!d) {
        EMLog("error parsing extracted plist — %s", "not a property list");
        return nullptr;
    }
    // No retain here: the parser hands over a reference, the one LumoSettings::parse gives up with
    // release().
    s_profile = d;
    return s_profile;
}
