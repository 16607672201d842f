#include "EMCommon.h"

#include "EAGLView.h"

#include <SDL.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <unistd.h>

NS_EM_BEGIN

void EMLog(const char* format, ...)
{
    static const size_t kMaxLogLength = 16 * 1024;
    char line[7 + kMaxLogLength + 2];
    std::memcpy(line, "Ember: ", 7);
    char* msg = line + 7;
    std::memset(msg, 0, kMaxLogLength + 1);
    va_list ap;
    va_start(ap, format);
    vsnprintf(msg, kMaxLogLength, format, ap);
    va_end(ap);
    size_t n = 7 + std::strlen(msg);
    line[n++] = '\n';
    // One write per line so lines from the loader threads never interleave.
    std::fflush(stdout);
    ssize_t w = ::write(STDOUT_FILENO, line, n);
    (void)w;
}

void EMMessageBox(const char* message, const char* title)
{
    EAGLView* view = EAGLView::sharedEGLView();
    if (view && view->isWindowed()) {
        // Modal, unlike the platform alert; only start-up failures are shown this way.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title ? title : "", message ? message : "",
                                     nullptr) == 0) {
            return;
        }
    }
    // No window: the alert is a block of lines on standard error, and like the platform
    // alert the call does not wait for anyone to press "OK".
    std::string text = "Alert";
    if (title && *title) {
        text += ": ";
        text += title;
    }
    text += "\n";
    text += message ? message : "";
    text += "\n[OK]\n";
    ssize_t w = ::write(STDERR_FILENO, text.data(), text.size());
    (void)w;
}

NS_EM_END
