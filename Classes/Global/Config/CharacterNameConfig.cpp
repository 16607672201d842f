/*
 * Fills the banned-word filter from a text file and two name lists from an XML file, then joins
 * one random entry of each list into a name. _ParseConfigFile picks the reader by path. The word
 * file is cut into lines by hand, while the XML goes through the shared root parser.
 */
#include "CharacterNameConfig.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "BWXmlUtil.h"
#include "EMClock.h"
#include "GameRandom.h"

using ember::brightwork::BWXmlUtil;

void CharacterNameConfig::_RegisterConfigFiles()
{
    RegisterConfigFile("NameFilter.txt");
    RegisterConfigFile("rand_name.xml");
}

void CharacterNameConfig::_ClearConfigFileDatas()
{
    m_familyNames.clear();
    m_lastNames.clear();
    m_nameFilter.Init(0);
}

bool CharacterNameConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    if (!path) {
        return false;
    }
    if (std::strcmp(path, "NameFilter.txt") == 0) {
        return ParseNameFilter(data, size);
    }
    if (std::strcmp(path, "rand_name.xml") == 0) {
        return ParseRandomNames(path, data, size);
    }
    return false;
}

bool CharacterNameConfig::ParseNameFilter(const unsigned char* data, int size)
{
    // An empty word file counts as a successful load that bans nothing.
    if (!data || size <= 0) {
        m_nameFilter.Init(0);
        return true;
    }
    // One work buffer, split in place: each line end that closes a non-empty line becomes a zero.
    std::vector<char> buffer(data, data + size);
    // Ends a last line that has no line break. It must come before pointers into buffer are taken,
    // because growing the vector can move its bytes.
    buffer.push_back('\0');
    std::vector<const char*> words;
    size_t start = 0;
    for (size_t at = 0; at < static_cast<size_t>(size); ++at) {
        if (buffer[at] != '\n' && buffer[at] != '\r') {
            continue;
        }
        buffer[at] = '\0';
        // Skips empty lines, including the gap inside a CR LF pair: in "a\r\n\nb" the \r closes
        // "a", both \n find at equal to start, and "b" is added after the loop.
        if (at > start) {
            words.push_back(&buffer[start]);
        }
        start = at + 1;
    }
    if (start < static_cast<size_t>(size)) {
        words.push_back(&buffer[start]);
    }
    // The words are counted first because Init fixes the room and Add ignores whatever exceeds it.
    m_nameFilter.Init(static_cast<int32_t>(words.size()));
    for (const char* word : words) {
        m_nameFilter.Add(word);
    }
    return true;
}

bool CharacterNameConfig::ParseRandomNames(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    const BWXmlUtil::Element* record = root->first_node();
    if (!record) {
        _ClearConfigFileDatas();
        return false;
    }
    for (; record; record = record->next_sibling()) {
        // Both lists get an entry per record, so they always have the same length.
        const char* family = BWXmlUtil::GetAttribute(record, "family_name");
        const char* given = BWXmlUtil::GetAttribute(record, "last_name");
        m_familyNames.emplace_back(family ? family : "");
        m_lastNames.emplace_back(given ? given : "");
    }
    return true;
}

std::string CharacterNameConfig::GetRandomName() const
{
    if (m_familyNames.empty() || m_lastNames.empty()) {
        return std::string();
    }
    // Seeded with the engine clock's whole second on every call: two draws in one second agree.
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    GameRandom::Seed(static_cast<uint32_t>(now.tv_sec));
    // The remainder keeps the index inside the list; the test for empty lists above also rules out
    // a division by zero.
    size_t family = static_cast<size_t>(GameRandom::Next()) % m_familyNames.size();
    size_t given = static_cast<size_t>(GameRandom::Next()) % m_lastNames.size();
    return m_familyNames[family] + m_lastNames[given];
}
