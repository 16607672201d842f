#include "BWLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

NS_EM_BEGIN
namespace brightwork {

namespace {

const size_t kMessageSize = 1024; // message cut to 1023 characters
const size_t kEntrySize = 2048;   // composed entry cut to 2047 characters

// Black star in the GB2312 code page; written as raw bytes around the location.
const char kMarker[] = "\xA1\xEF";

} // namespace

void LogMessage(LogLevel level, const char* file, const char* function, int line, const char* tag,
                bool withLocation, const char* format, ...)
{
    static const char* const kNames[] = {"DEBUG", "INFO", "WARN", "ERROR"};
    static const char* const kAlign[] = {"", " ", " ", ""};
    if (level != LogLevelWarn && level != LogLevelError) {
        return;
    }

    char message[kMessageSize] = {0};
    if (format) {
        va_list ap;
        va_start(ap, format);
        vsnprintf(message, sizeof(message), format, ap);
        va_end(ap);
    }

    // localtime_r: the network thread logs too, and localtime's shared buffer would race.
    time_t now = time(nullptr);
    struct tm local;
    memset(&local, 0, sizeof(local));
    localtime_r(&now, &local);
    char when[64];
    snprintf(when, sizeof(when), "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

    // One more byte than the entry for the empty line that follows it.
    char entry[kEntrySize + 1];
    int n;
    if (withLocation || level == LogLevelError) {
        n = snprintf(entry, kEntrySize, "[%s]%s %s -- %s %sin %d line of %s%s\n", kNames[level], kAlign[level],
                     when, message, kMarker, line, file ? file : "", kMarker);
    } else {
        n = snprintf(entry, kEntrySize, "[%s]%s %s -- %s\n", kNames[level], kAlign[level], when, message);
    }
    if (n < 0) {
        return;
    }
    size_t len = static_cast<size_t>(n);
    if (len >= kEntrySize) {
        // Cut at 2047 characters, keeping the entry's own end of line.
        len = kEntrySize - 1;
        entry[len - 1] = '\n';
    }
    entry[len++] = '\n';

    // The entry and its empty line in one write, so entries from two threads never interleave.
    fflush(stdout);
    size_t done = 0;
    while (done < len) {
        ssize_t w = ::write(STDOUT_FILENO, entry + done, len - done);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        done += static_cast<size_t>(w);
    }
}

} // namespace brightwork
NS_EM_END
