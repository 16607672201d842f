// Every text the client shows, by numeric id: reads "Language.xml" into the resource manager's text
// table and formats a text with the caller's arguments. The texts come with the resource update,
// so formatting never trusts a text to match the arguments (see BWFormat). Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "BWFormat.h"
#include "IConfig.h"

class LanguageConfig : public IConfig
{
public:
    // Formatting buffer: results are cut at this size minus one byte.
    static const size_t kFormatBufferSize = 2048;

    LanguageConfig();

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

    // The text of the id formatted with the arguments; "" when the id has no text.
    template <typename... A>
    std::string GetFormatString(uint32_t id, const A&... args) const
    {
        char key[16] = {0};
        snprintf(key, sizeof(key), "%u", id);
        return GetFormatString(static_cast<const char*>(key), args...);
    }

    template <typename... A>
    std::string GetFormatString(const char* id, const A&... args) const
    {
        const char* text = LookUp(id);
        if (!text) {
            return std::string();
        }
        char buffer[kFormatBufferSize];
        size_t length = 0;
        int faults;
        if constexpr (sizeof...(A) == 0) {
            faults = ember::brightwork::BWFormatWalk(buffer, sizeof(buffer), text, nullptr, 0, &length);
        } else {
            const ember::brightwork::BWFormatArg list[] = {ember::brightwork::BWMakeFormatArg(args)...};
            faults = ember::brightwork::BWFormatWalk(buffer, sizeof(buffer), text, list, sizeof...(A), &length);
        }
        if (faults > 0) {
            ReportMismatch(id);
        }
        // The buffer's text: a "%c" of 0 ends it, as it ends a C string.
        return std::string(buffer, strnlen(buffer, length));
    }

private:
    // The stored text, or null (with the log line) when the id has none.
    const char* LookUp(const char* id) const;
    void ReportMismatch(const char* id) const;
};
