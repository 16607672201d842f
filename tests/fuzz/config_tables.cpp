// Feeds arbitrary text to the configuration tables: the first byte picks one table file, the rest is
// its text; then every lookup of that table runs with 0, 1 and the first numbers found in the text.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "IConfig.h"

namespace {

// One table file: how to make its table and how to exercise its lookups with a few keys.
struct TableFile
{
    const char* name;
    IConfig* (*make)();
    void (*lookups)(IConfig* table, const std::vector<long long>& keys);
};

// Each table adds its files here.
const TableFile kFiles[] = {
    {nullptr, nullptr, nullptr},
};

std::vector<long long> KeysOf(const char* text, size_t size)
{
    std::vector<long long> keys = {0, 1};
    for (size_t i = 0; i < size && keys.size() < 6; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) && (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1])))) {
            keys.push_back(std::strtoll(text + i, nullptr, 10));
        }
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t count = 0;
    while (count < sizeof(kFiles) / sizeof(kFiles[0]) && kFiles[count].name) {
        ++count;
    }
    if (count == 0 || size < 1) {
        return 0;
    }
    const TableFile& file = kFiles[data[0] % count];
    // The in-place parse writes into its text: a NUL-terminated copy of exactly the input's bytes.
    std::vector<unsigned char> text(data + 1, data + size);
    text.push_back(0);
    IConfig* table = file.make();
    table->_ParseConfigFile(file.name, text.data(), static_cast<int>(size - 1));
    file.lookups(table, KeysOf(reinterpret_cast<const char*>(text.data()), size - 1));
    table->_ClearConfigFileDatas();
    file.lookups(table, {0, 1});
    table->release();
    return 0;
}
