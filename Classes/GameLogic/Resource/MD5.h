// RFC 1321 MD5 digest with a lower-case hexadecimal text output; the resource update compares these
// texts with the lists it downloads. One context per computation; any thread that owns it.
#pragma once

#include <cstddef>
#include <cstdint>

class MD5
{
public:
    MD5() { Init(); }

    void Init();
    // Processes each complete 64-byte block; nothing once finished.
    void Update(const void* bytes, size_t length);
    // Appends the padding and the bit count and stores the digest; nothing when already finished.
    void Final();
    // A new 33-byte text (free it with delete[]): 32 lower-case hexadecimal digits, or "" before Final.
    char* HexDigest() const;
    const uint8_t* Digest() const { return m_digest; }

    void Transform(const uint8_t block[64]);

private:
    uint32_t m_state[4] = {0, 0, 0, 0};
    uint32_t m_count[2] = {0, 0}; // bits so far, low then high
    uint8_t m_buffer[64] = {0};
    uint8_t m_digest[16] = {0};
    bool m_finished = false;
};
