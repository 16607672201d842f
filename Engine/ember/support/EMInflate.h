// In-memory inflate of zlib or gzip data (embedded compressed data of particle files and tile
// maps). Stateless; any thread. Buffers come from malloc/realloc and are released with free().
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// No inflate grows its output past this, so a small bomb cannot exhaust memory.
static const unsigned int kEMInflateCeiling = 256u * 1024u * 1024u;
static const unsigned int kEMInflateDefaultHint = 256u * 1024u;

// zlib status (Z_OK on success) with the output and its length; on failure *out is null and
// *outLength 0. Output beyond the ceiling answers Z_MEM_ERROR.
int emInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                            unsigned int* outLength, unsigned int outLengthHint);

// The inflated length, or 0 with *out null on any failure.
unsigned int emInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int outLengthHint);

// The length-answering inflate with a hint of 262,144 bytes.
unsigned int emInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);

NS_EM_END
