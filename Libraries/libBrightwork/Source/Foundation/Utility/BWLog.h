// The framework's logger: warnings and errors go to standard output in one fixed line format.
// Safe from any thread (the main thread and the network thread both log): it keeps no state.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace brightwork {

enum LogLevel
{
    LogLevelDebug = 0,
    LogLevelInfo = 1,
    LogLevelWarn = 2,
    LogLevelError = 3,
};

// Prints one entry for levels 2 and 3: "[NAME]<align> <local time> -- <message>\n" and an empty line.
// Errors, and calls with withLocation set, add the call site's line and source file to the message.
// The tag and the function name are accepted and not printed.
void LogMessage(LogLevel level, const char* file, const char* function, int line, const char* tag,
                bool withLocation, const char* format, ...) __attribute__((format(printf, 7, 8)));

} // namespace brightwork
NS_EM_END

// Call-site helpers: errors and warnings carry the location, debug and information entries do not.
#define BW_LOG_DEBUG(...) ::ember::brightwork::LogMessage(::ember::brightwork::LogLevelDebug, __FILE__, __FUNCTION__, __LINE__, "Brightwork", false, __VA_ARGS__)
#define BW_LOG_INFO(...) ::ember::brightwork::LogMessage(::ember::brightwork::LogLevelInfo, __FILE__, __FUNCTION__, __LINE__, "Brightwork", false, __VA_ARGS__)
#define BW_LOG_WARN(...) ::ember::brightwork::LogMessage(::ember::brightwork::LogLevelWarn, __FILE__, __FUNCTION__, __LINE__, "Brightwork", true, __VA_ARGS__)
#define BW_LOG_ERROR(...) ::ember::brightwork::LogMessage(::ember::brightwork::LogLevelError, __FILE__, __FUNCTION__, __LINE__, "Brightwork", true, __VA_ARGS__)
