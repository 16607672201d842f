// The banned words that names and chat lines are checked against: upper-cased copies, compared byte
// by byte (UTF-8 words included). Main thread only.
#pragma once

#include <cstdint>

class CNameFilter
{
public:
    CNameFilter() = default;
    virtual ~CNameFilter();
    CNameFilter(const CNameFilter&) = delete;
    CNameFilter& operator=(const CNameFilter&) = delete;

    // Releases every word and makes room for `capacity` words.
    void Init(int32_t capacity);
    // Stores an upper-cased copy; ignored once the room is full.
    void Add(const char* word);
    // True when the name may be used: not empty and no banned word in its first 31 bytes.
    bool Check(const char* name) const;

    int32_t GetCount() const { return m_count; }
    int32_t GetCapacity() const { return m_capacity; }
    const char* GetWord(int32_t index) const;

private:
    void Release();

    char** m_words = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
};

// ASCII-only upper-casing: the same result in every locale, UTF-8 bytes untouched.
inline char NameFilterUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
