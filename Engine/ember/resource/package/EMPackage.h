// Resource packages ("XPKG" files holding many named entries) and the "res_hash" catalogue file:
// the on-disk records, the one-byte scramble and the three readers. Any thread may call them; each
// call opens, reads and closes its own file. The entry reader keeps each package file's index
// (guarded, shared by every thread) while the file stays the same: its size, its modification
// time and its inode; a file replaced or rewritten is read anew, so the answers are the file's.
#pragma once

#include <cstdint>
#include <cstdio>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// The scramble key shared by the package index, the entry data and "res_hash".
static const unsigned char kEMPackageScrambleKey = 0xA7;

// An entry may claim at most this many unpacked bytes; beyond it the read is refused before any
// allocation, so a tiny entry cannot ask for gigabytes.
static const uint32_t kEMPackageMaxUnpackedSize = 256u * 1024u * 1024u;

static const uint32_t kEMPackageHeaderSize = 36;
static const uint32_t kEMPackageEntrySize = 76;
static const uint32_t kEMPackageNameSize = 48;
static const uint32_t kEMResHashHeaderSize = 40;

// The 36-byte header at offset 0 of a package (little-endian words).
struct EMPackageHeader
{
    char magic[4] = {0, 0, 0, 0};       // "XPKG"
    uint32_t zero0 = 0;
    char version[4] = {0, 0, 0, 0};     // "0090"
    uint32_t zero1 = 0;
    uint32_t totalSize = 0;             // must equal the file length
    uint32_t indexOffset = 0;           // must be 36
    uint32_t entryCount = 0;            // nonzero
    uint32_t indexLength = 0;           // entryCount * 76
    uint32_t reserved = 0;
};

// One 76-byte index record, as it is after unscrambling.
struct EMPackageEntry
{
    char name[48] = {};                 // NUL-padded, at most 47 characters
    uint32_t dataOffset = 0;
    uint32_t reserved0 = 0;
    uint32_t unpackedSize = 0;
    uint32_t storedSize = 0;            // compressed stream length (compressed entries only)
    uint32_t compressed = 0;
    uint32_t scrambled = 0;
    uint32_t reserved1 = 0;
};

// The 40-byte header of "res_hash"; the zlib payload follows at offset 40.
struct EMResHashHeader
{
    char magic[4] = {0, 0, 0, 0};       // "XPKG"
    char version[4] = {0, 0, 0, 0};     // "0090"
    uint32_t fileLength = 0;
    uint32_t words[5] = {0, 0, 0, 0, 0};
    uint32_t unpackedLength = 0;
    uint32_t compressedLength = 0;
};

// Applies the scramble in place: every byte that is neither 0 nor the key is XORed with the key.
// The mapping is its own inverse.
void EMPackageUnscramble(unsigned char* buffer, unsigned int length);

// Frees a buffer returned by these readers or by the platform file layer and nulls the pointer.
void EMPackageFreeBuffer(unsigned char*& buffer);

// Decodes one index record out of the unscrambled index (76 bytes at `record`).
EMPackageEntry EMPackageDecodeEntry(const unsigned char* record);

// Opens and checks a package. On success the caller owns the file (positioned after the index)
// and the unscrambled index (entryCount * 76 bytes, freed with EMPackageFreeBuffer). On failure:
// null, a zeroed header and a null index.
FILE* EMPackageOpen(const char* packagePath, EMPackageHeader& header, unsigned char*& index);

// Reads one entry by exact name. 1 with a new buffer of size + 1 bytes (NUL-terminated) and the
// unpacked size; 0 with a null buffer and size 0.
int EMPackageReadEntry(const char* entryName, const char* packagePath, unsigned char*& buffer, int32_t& size);

// Reads "res_hash" (package directory of kind 1, then the optional sub-directory) through the
// platform file layer. 1 with the header copied out and the unscrambled JSON text; 0 otherwise.
int EMResHashRead(EMResHashHeader& header, unsigned char*& buffer, int32_t& size, const char* subDirectory = nullptr);

// The checks and the decoding of "res_hash" on bytes already in memory; EMResHashRead uses it
// after the file read.
int EMResHashDecode(const unsigned char* data, uint32_t length, EMResHashHeader& header, unsigned char*& buffer,
                    int32_t& size);

NS_EM_END
