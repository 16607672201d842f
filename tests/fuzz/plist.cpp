// Feeds arbitrary bytes to the property-list reader, then writes what it read back to text and
// reads that again.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "EMArray.h"
#include "EMDictionary.h"
#include "EMFileUtilsLinuxPlist.h"

USING_NS_EM;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char* copy = static_cast<char*>(std::malloc(size ? size : 1));
    if (size) {
        std::memcpy(copy, data, size);
    }
    if (EMDictionary* d = emPlistDictionaryFromData(copy, size)) {
        const std::string text = emPlistTextFromDictionary(d);
        EMDictionary* again = emPlistDictionaryFromData(text.data(), text.size());
        // What was written must read back, and with as many keys.
        if (!again || again->count() != d->count()) {
            __builtin_trap();
        }
        again->release();
        d->release();
    }
    if (EMArray* a = emPlistArrayFromData(copy, size)) {
        a->release();
    }
    std::free(copy);
    return 0;
}
