#include "CNameFilter.h"

#include <cstring>

CNameFilter::~CNameFilter()
{
    Release();
}

void CNameFilter::Release()
{
    for (int32_t i = 0; i < m_count; ++i) {
        delete[] m_words[i];
    }
    delete[] m_words;
    m_words = nullptr;
    m_capacity = 0;
    m_count = 0;
}

void CNameFilter::Init(int32_t capacity)
{
    Release();
    if (capacity <= 0) {
        return;
    }
    m_words = new char*[capacity]();
    m_capacity = capacity;
}

void CNameFilter::Add(const char* word)
{
    if (!word || m_count >= m_capacity) {
        return;
    }
    size_t length = std::strlen(word);
    char* copy = new char[length + 1];
    for (size_t i = 0; i < length; ++i) {
        copy[i] = NameFilterUpper(word[i]);
    }
    copy[length] = '\0';
    m_words[m_count++] = copy;
}

const char* CNameFilter::GetWord(int32_t index) const
{
    return (index >= 0 && index < m_count) ? m_words[index] : nullptr;
}

bool CNameFilter::Check(const char* name) const
{
    if (!name || name[0] == '\0') {
        return false;
    }
    // Only the first 31 bytes are checked, in a fixed buffer that is always terminated.
    char copy[32] = {};
    size_t length = 0;
    while (length < sizeof(copy) - 1 && name[length] != '\0') {
        copy[length] = NameFilterUpper(name[length]);
        ++length;
    }
    // The copy is terminated, so one strstr per word searches it without measuring the words.
    for (int32_t i = 0; i < m_count; ++i) {
        if (std::strstr(copy, m_words[i]) != nullptr) {
            return false;
        }
    }
    return true;
}
