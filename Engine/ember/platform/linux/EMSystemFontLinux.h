// The platform's default CJK font: the one outline font fontconfig matches for Simplified Chinese
// sans-serif text, as a file path and a face index inside it. Any thread.
#pragma once

#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// Matched once per process; false (and a log line) when fontconfig finds no outline font.
bool emLocateSystemCJKFont(std::string& path, long& faceIndex);
// The bold sans outline font's file, matched once; false (and a log line) when there is none.
bool emLocateSystemBoldFont(std::string& path);

NS_EM_END
