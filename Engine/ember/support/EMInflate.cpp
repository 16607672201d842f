/*
 * Inflates into a malloc buffer that starts at the hinted size and doubles whenever zlib fills it,
 * until the stream ends, fails or reaches the ceiling. The status-answering function does the
 * work; the two length-answering ones wrap it and fold any failure into 0.
 */
#include "EMInflate.h"

#include <cstdlib>
#include <zlib.h>

NS_EM_BEGIN

int emInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                            unsigned int* outLength, unsigned int outLengthHint)
{
    if (!out || !outLength) {
        return Z_STREAM_ERROR;
    }
    *out = nullptr;
    *outLength = 0;
    if (!in) {
        return Z_STREAM_ERROR;
    }
    // At least one byte, since doubling a capacity of 0 would never grow it.
    unsigned int capacity = outLengthHint == 0 ? 1u : outLengthHint;
    if (capacity > kEMInflateCeiling) {
        capacity = kEMInflateCeiling;
    }
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buffer) {
        return Z_MEM_ERROR;
    }
    z_stream s = {};
    s.next_in = const_cast<Bytef*>(in);
    s.avail_in = inLength;
    s.next_out = buffer;
    s.avail_out = capacity;
    // 15 + 32: zlib or gzip header, detected by zlib itself.
    int rc = inflateInit2(&s, 15 + 32);
    if (rc != Z_OK) {
        std::free(buffer);
        return rc;
    }
    for (;;) {
        rc = inflate(&s, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            break;
        }
        // No preset dictionary can be supplied here, so a stream that asks for one counts as bad
        // data.
        if (rc == Z_NEED_DICT) {
            rc = Z_DATA_ERROR;
        }
        if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
            break;
        }
        if (s.avail_out != 0) {
            // Room is left, so zlib stopped for want of input: the stream is truncated.
            rc = Z_DATA_ERROR;
            break;
        }
        if (capacity >= kEMInflateCeiling) {
            rc = Z_MEM_ERROR;
            break;
        }
        // Tested against half the ceiling so that doubling cannot pass it; from the default hint,
        // 1,000,000 bytes take two growths: 262,144, 524,288, 1,048,576.
        unsigned int grown = capacity > kEMInflateCeiling / 2 ? kEMInflateCeiling : capacity * 2;
        unsigned char* bigger = static_cast<unsigned char*>(std::realloc(buffer, grown));
        if (!bigger) {
            rc = Z_MEM_ERROR;
            break;
        }
        // realloc may have moved the block, so next_out is set afresh; the old capacity was full,
        // so writing resumes at that offset.
        buffer = bigger;
        s.next_out = buffer + capacity;
        s.avail_out = grown - capacity;
        capacity = grown;
    }
    unsigned int produced = unsigned(s.total_out);
    int endRc = inflateEnd(&s);
    if (rc != Z_STREAM_END) {
        std::free(buffer);
        return rc;
    }
    *out = buffer;
    *outLength = produced;
    return endRc;
}

unsigned int emInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int outLengthHint)
{
    if (!out) {
        return 0;
    }
    unsigned int length = 0;
    int rc = emInflateMemoryWithHint(in, inLength, out, &length, outLengthHint);
    if (rc != Z_OK || !*out) {
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    // A valid stream of no bytes also answers 0, but with a buffer that the caller must free.
    return length;
}

unsigned int emInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    return emInflateMemoryWithHint(in, inLength, out, kEMInflateDefaultHint);
}

NS_EM_END
