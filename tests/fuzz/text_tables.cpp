// Feeds arbitrary text to the start-up tables the other table target leaves out: the texts
// ("Language.xml", each then formatted with numbers and words, as the screens format them), the loose
// constants ("base_data.xml"), the server addresses ("Server.xml") and the developer overrides
// ("debug.xml" from the writable folder). The first byte picks the file, the rest is its text; then
// every lookup runs with the ids and words found in the text.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "BaseDataConfig.h"
#include "ClientDebugConfig.h"
#include "EMResourceManager.h"
#include "LanguageConfig.h"
#include "ServerConfig.h"

namespace {

// The first few quoted words of the text (attribute values: ids, keys, addresses), then "" and "1".
std::vector<std::string> WordsOf(const std::string& text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (words.size() < 6) {
        const size_t open = text.find('"', at);
        if (open == std::string::npos) {
            break;
        }
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos) {
            break;
        }
        words.push_back(text.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    words.push_back("");
    words.push_back("1");
    return words;
}

void Language(unsigned char* text, int size, const std::vector<std::string>& words)
{
    LanguageConfig* table = new LanguageConfig();
    table->_ParseConfigFile("Language.xml", text, size);
    for (const std::string& word : words) {
        // A text is a format of its own: each one meets too few, enough and mismatched arguments.
        table->GetFormatString(word.c_str()).size();
        table->GetFormatString(word.c_str(), 7).size();
        table->GetFormatString(word.c_str(), "word", -1, 2.5).size();
        table->GetFormatString(word.c_str(), 0u, "a", "b", 4294967295u, -2147483647 - 1).size();
        table->GetFormatString(static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 10)), word).size();
    }
    table->_ClearConfigFileDatas();
    table->release();
}

void BaseData(unsigned char* text, int size, const std::vector<std::string>& words)
{
    BaseDataConfig* table = new BaseDataConfig();
    table->_ParseConfigFile("base_data.xml", text, size);
    for (const std::string& word : words) {
        table->GetString(word.c_str(), "default");
        table->GetInt(word.c_str(), -5);
        table->GetUInt(word.c_str(), 5);
        table->GetFloat(word.c_str(), 0.5f);
    }
    table->GetString(nullptr, "default");
    table->_ClearConfigFileDatas();
    table->release();
}

void Servers(unsigned char* text, int size, const std::vector<std::string>& words)
{
    ServerConfig* table = new ServerConfig();
    table->_ParseConfigFile("Server.xml", text, size);
    std::string read = std::string(table->GetCenterServerAddr()) + table->GetUpdateServerAddr() + table->GetPayServerAddr();
    read += std::to_string(table->GetCenterServerPort());
    for (const std::string& word : words) {
        read += table->GetMappingAddr(word.c_str());
    }
    table->_ClearConfigFileDatas();
    table->release();
}

void Debug(unsigned char* text, int size, const std::vector<std::string>& words)
{
    ClientDebugConfig* table = new ClientDebugConfig();
    table->_ParseConfigFile("debug.xml", text, size);
    std::string read = std::string(table->GetCenterServerAddr()) + table->GetOfficialPayServerAddr();
    read += std::to_string(table->GetCenterServerPort() + int(table->GetMainChannelId()));
    read += char('0' + table->IsCenterServerActive() + table->IsOfficialPayServerActive() + table->IsIgnoreUpdate() +
                 table->IsShowBattleBloodEffect());
    for (const std::string& word : words) {
        read += table->GetMappingAddr(word.c_str());
    }
    table->release();
}

using Reader = void (*)(unsigned char*, int, const std::vector<std::string>&);
const Reader kReaders[] = { Language, BaseData, Servers, Debug };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const Reader read = kReaders[data[0] % (sizeof(kReaders) / sizeof(kReaders[0]))];
    // The in-place parse writes into its text: a NUL-terminated copy of exactly the input's bytes.
    std::vector<unsigned char> text(data + 1, data + size);
    text.push_back(0);
    const std::vector<std::string> words = WordsOf(std::string(data + 1, data + size));
    read(text.data(), static_cast<int>(size - 1), words);
    return 0;
}
