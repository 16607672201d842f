// Base64 decoding for data embedded in particle files and tile maps. Any thread.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// Decodes up to the first '=' of in[0 .. length), skipping bytes outside the alphabet (line breaks,
// indentation). Returns the number of bytes written to *out, a new[] buffer the caller deletes.
// Malformed input (a single character before the '=') gives 0 and a null *out; other short input
// gives 0 with the buffer kept.
int base64Decode(const unsigned char* in, unsigned int length, unsigned char** out);

NS_EM_END
