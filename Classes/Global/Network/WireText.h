// Texts in received bodies that are not fixed char[N] fields: a 0-terminated text that runs to the
// end of the body or the frame. They stop at the frame's end, where a full-sized frame has no 0
// behind it. Main thread only.
#pragma once

#include <cstring>
#include <string>

#include "CBufferResolve.h"

// The text at the cursor up to its 0 or the frame's end; the cursor moves behind the 0.
inline std::string ReadZeroText(CBufferResolve& body)
{
    const uint32_t remaining = body.GetRemaining();
    const char* at = reinterpret_cast<const char*>(body.GetCursor());
    if (!at || remaining == 0) {
        return std::string();
    }
    const size_t length = strnlen(at, remaining);
    std::string text(at, length);
    body.Skip(static_cast<uint32_t>(length < remaining ? length + 1 : length));
    return text;
}
