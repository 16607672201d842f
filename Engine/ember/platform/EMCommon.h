// The engine's log line and alert box. Safe from any thread: each line goes out in one write.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// "Ember: " + the formatted message (cut after 16,383 bytes) + "\n" on standard output.
void EMLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An alert with the title, the message and one "OK" button; returns at once without waiting. Without
// a window it goes to standard error. Either text may be null.
void EMMessageBox(const char* message, const char* title);

NS_EM_END
