// Feeds arbitrary bytes to the helpers that take texts from the game server and from data files:
// the JSON form of a parameter bundle, language references and GB2312 texts, and the account input
// checks. The first byte picks the helper.
#include <cstdint>
#include <string>

#include "AccountCheck.h"
#include "BWBundle.h"
#include "EMAutoreleasePool.h"
#include "GameHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string out;
    switch (data[0] % 4) {
    case 0: {
        ember::brightwork::BWBundle* bundle = nullptr;
        JsonToBundle(bundle, text.c_str());
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        break;
    }
    case 1: ResolveStrTag(out, text.c_str()); break;
    case 2: Gb2312ToUtf8(out, text.c_str()); break;
    default: {
        const size_t half = text.size() / 2;
        CheckAccountInput(text.substr(0, half).c_str(), text.substr(half).c_str());
        break;
    }
    }
    return 0;
}
