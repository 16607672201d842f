// The Linux side of the application: the preferred language comes from the locale environment.
// setlocale is never called: the engine's number parsers rely on "." as the decimal point.
#include "EMApplication.h"

#include <cstdlib>
#include <string>

NS_EM_BEGIN

namespace {

// "zh_TW.UTF-8@euro" -> "zh-TW"; "C" and "POSIX" -> "en"; empty when the variable gives nothing.
std::string identifierFromPosixLocale(std::string value)
{
    size_t at = value.find('@');
    if (at != std::string::npos) {
        value.erase(at);
    }
    size_t dot = value.find('.');
    if (dot != std::string::npos) {
        value.erase(dot);
    }
    for (char& c : value) {
        if (c == '_') {
            c = '-';
        }
    }
    if (value == "C" || value == "POSIX") {
        return "en";
    }
    return value;
}

std::string preferredIdentifier()
{
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string all(list);
        std::string first = identifierFromPosixLocale(all.substr(0, all.find(':')));
        if (!first.empty()) {
            return first;
        }
    }
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string id = identifierFromPosixLocale(value);
            if (!id.empty()) {
                return id;
            }
        }
    }
    return "en";
}

} // namespace

emLanguageType EMApplication::getCurrentLanguage()
{
    return emLanguageFromIdentifier(preferredIdentifier().c_str());
}

NS_EM_END
