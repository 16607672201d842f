// The engine's UTF-8 and UTF-16 text functions: character counts, UTF-8 to 16-bit units (one unit
// per character; characters beyond the basic plane keep their low 16 bits), and the white-space
// helpers of bitmap-font wrapping and rich text. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// Characters of the text; a negative limit counts to the terminating zero byte. Never steps past
// the terminator, even when the last character's first byte announces more bytes than follow.
int emUTF8Length(const char* text, int byteLimit);

// A new zero-terminated array of emUTF8Length units (free with delete[]); null for a null text.
// The count written equals the units before the terminator.
uint16_t* emUTF8ToUTF16(const char* text, int byteLimit, int* count = nullptr);

int emUTF16Length(const uint16_t* units);
std::vector<uint16_t> emUTF16VectorFromString(const uint16_t* units);
bool emIsUnicodeSpace(uint16_t unit);
void emTrimUTF16TrailingSpaces(std::vector<uint16_t>& units);
// Index of the last element other than the unit, -1 when there is none.
int emUTF16FindLastNotChar(const std::vector<uint16_t>& units, uint16_t unit);
// A character of the wide ranges (CJK, kana, hangul, full-width forms ...): a line may break
// before and after it, as it may at a space. Rich text and the text-only web view break alike.
bool emIsWideCharacter(uint16_t unit);

NS_EM_END
