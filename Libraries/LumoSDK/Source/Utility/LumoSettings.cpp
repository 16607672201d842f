/*
 * Loads the settings file once, checks it and shares the result as a read-only object. current()
 * has LumoFiles read the file under its ownership and permission checks and passes the text to
 * parse(), which accepts or refuses the file as a whole. s_lock guards s_loaded and s_values, and
 * reload() clears both so that the next current() starts over.
 */
#include "LumoSettings.h"

#include "EMArray.h"
#include "EMCommon.h"
#include "EMDictionary.h"
#include "EMFileUtilsLinuxPlist.h"
#include "EMString.h"
#include "LumoFiles.h"

#include <cctype>
#include <memory>
#include <mutex>

USING_NS_EM;

namespace {

std::mutex s_lock;
bool s_loaded = false;
std::shared_ptr<const LumoSettingsValues> s_values;

bool Printable(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

bool AllOf(const std::string& text, int (*test)(int))
{
    // The unsigned type matters: the ctype tests are undefined for negative values other than EOF.
    for (unsigned char c : text)
        if (!test(c))
            return false;
    return true;
}

std::string Text(EMDictionary* d, const char* key)
{
    // A missing key and a value that is no string both read as "", which the checks on the
    // required values then refuse.
    EMString* s = dynamic_cast<EMString*>(d->objectForKey(key));
    return s ? s->getCString() : std::string();
}

bool HexByte(const std::string& text, size_t at, char* out)
{
    unsigned value = 0;
    if (std::sscanf(text.c_str() + at, "%2x", &value) != 1)
        return false;
    *out = static_cast<char>(value);
    return true;
}

} // namespace

std::string LumoSettings::path()
{
    std::string folder = LumoFiles::configPath();
    return folder.empty() ? folder : folder + "lumo_sdk.plist";
}

bool LumoSettings::parse(const std::string& text, LumoSettingsValues* values, std::string* why)
{
    EMDictionary* d = emPlistDictionaryFromData(text.data(), text.size());
    if (!d) {
        *why = "is not a property list";
        return false;
    }
    // Fields are gathered in a local copy, so *values stays untouched when the file is refused.
    LumoSettingsValues v;
    struct Key
    {
        const char* name;
        std::string* field;
        size_t length; // 0: any length
        int (*test)(int);
    };
    const Key keys[] = {
        { "DataKey", &v.dataKey, 8, nullptr },
        { "ReportKey", &v.reportKey, 9, nullptr },
        { "StatisticsKey", &v.statisticsKey, 9, nullptr },
        { "SignKey", &v.signKey, 20, isalnum },
        { "BodyKeySuffix", &v.bodyKeySuffix, 3, nullptr },
        { "IV", &v.iv, 16, isxdigit },
    };
    std::string fault;
    for (const Key& k : keys) {
        *k.field = Text(d, k.name);
        // The length must match exactly: a SignKey of 19 characters is refused, and so is one of
        // 20 that contains "-". The first fault ends the loop and is the one reported.
        if (k.field->size() != k.length || !Printable(*k.field) || (k.test && !AllOf(*k.field, k.test))) {
            fault = std::string("has a malformed ") + k.name;
            break;
        }
    }
    const std::pair<const char*, std::string*> servers[] = {
        { "UserServer", &v.userServer },
        { "PayServer", &v.payServer },
        { "SDKServer", &v.sdkServer },
        { "MessageServer", &v.messageServer },
        { "PassportReportServer", &v.passportReportServer },
        { "StatisticsServer", &v.statisticsServer },
    };
    for (const auto& s : servers) {
        if (!fault.empty())
            break;
        *s.second = Text(d, s.first);
        const std::string& base = *s.second;
        bool http = base.compare(0, 7, "http://") == 0 || base.compare(0, 8, "https://") == 0;
        if (!http || !Printable(base) || base.find(' ') != std::string::npos) {
            fault = std::string("has a malformed ") + s.first;
        } else if (base.back() != '/') {
            *s.second += '/';
        }
    }
    if (fault.empty()) {
        v.supportNumber = Text(d, "SupportNumber");
        v.simNetworkCode = Text(d, "SIMNetworkCode");
        v.macInterface = Text(d, "MACInterface");
        v.smsComposer = Text(d, "SMSComposer") == "true" || Text(d, "SMSComposer") == "1";
        if (EMArray* hosts = dynamic_cast<EMArray*>(d->objectForKey("LinkHosts"))) {
            for (unsigned i = 0; i < hosts->count(); ++i)
                if (EMString* h = dynamic_cast<EMString*>(hosts->objectAtIndex(i)))
                    v.linkHosts.push_back(h->getCString());
        }
        // Empty optional values pass, but a control or non-ASCII byte in one of these three
        // refuses the whole file.
        if (!Printable(v.supportNumber) || !Printable(v.simNetworkCode) || !Printable(v.macInterface))
            fault = "has a malformed optional value";
    }
    // What is kept has been copied into strings by now, so the dictionary can go on both outcomes.
    d->release();
    if (!fault.empty()) {
        *why = fault;
        return false;
    }
    // The IV as its 8 bytes.
    std::string iv(8, '\0');
    // Two digits make one byte: "0a1f..." starts with 0x0a and 0x1f. The length and isxdigit tests
    // above guarantee 16 digits, so HexByte's result needs no check.
    for (size_t i = 0; i < 8; ++i)
        HexByte(v.iv, i * 2, &iv[i]);
    v.iv = iv;
    *values = v;
    return true;
}

std::shared_ptr<const LumoSettingsValues> LumoSettings::current()
{
    std::lock_guard<std::mutex> hold(s_lock);
    if (s_loaded)
        return s_values;
    // Set before the read so that a failure is remembered too: later calls return null without
    // reading or logging again until reload().
    s_loaded = true;
    std::string file = path();
    std::string text;
    std::string why;
    auto values = std::make_shared<LumoSettingsValues>();
    if (file.empty()) {
        EMLog("LumoSDK: no settings: there is no config folder for lumo_sdk.plist");
    } else if (!LumoFiles::readPrivateFile(file, &text, &why) || !parse(text, values.get(), &why)) {
        EMLog("LumoSDK: settings file %s %s; the SDK sends nothing", file.c_str(), why.c_str());
    } else {
        s_values = std::move(values);
    }
    return s_values;
}

void LumoSettings::reload()
{
    std::lock_guard<std::mutex> hold(s_lock);
    s_loaded = false;
    // Drops this class's own reference; a caller still holding the old settings keeps them alive.
    s_values.reset();
}
