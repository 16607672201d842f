// Hands a web address to the desktop's browser. Only http and https addresses leave the process:
// anything else (file:, custom schemes, commands) is refused. Any thread.
#pragma once

#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// Starts `xdg-open URL` without a shell and does not wait for it. False (and a log line) for a
// refused address or when the program cannot be started.
bool emOpenURL(const std::string& url);

// True when the address starts with "http://" or "https://" (case-insensitive) and holds no
// control byte or space.
bool emIsWebURL(const std::string& url);

NS_EM_END
