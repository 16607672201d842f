// The engine's log line. Safe from any thread: each line goes out in one write.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// "Ember: " + the formatted message (cut after 16,383 bytes) + "\n" on standard output.
void EMLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

NS_EM_END
