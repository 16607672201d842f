// Feeds arbitrary bytes to the channel SDK's readers of outside bytes: a server's JSON reply (then
// the pay-init record built from it), the settings file's property list, and a Base64 DES text. The
// first byte picks the reader.
#include <cstdint>
#include <string>

#include "DESUtils.h"
#include "EMAutoreleasePool.h"
#include "LumoPaymentRecords.h"
#include "LumoSettings.h"
#include "LumoValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    switch (data[0] % 3) {
    case 0: {
        LumoValue reply;
        std::string error;
        const bool ok = LumoValue::parse(bytes, length, &reply, &error);
        // A refused reply leaves nothing behind and says why.
        if (!ok && (!reply.isNull() || error.empty())) {
            __builtin_trap();
        }
        LumoPaymentServerInfoEnt* info = LumoPaymentServerInfoEnt::initWithDictionary(reply);
        if (info->payType().size() != reply["ptype"].items().size()) {
            __builtin_trap();
        }
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        break;
    }
    case 1: {
        LumoSettingsValues values;
        std::string why;
        if (!LumoSettings::parse(std::string(bytes, length), &values, &why) && why.empty()) {
            __builtin_trap();
        }
        break;
    }
    default: {
        const std::string text(bytes, length);
        auto clear = DESUtils::cipherDES(text, "fuzzkey8", std::string(8, '\0'), false);
        // What decrypts must encrypt back to the same cipher text.
        if (clear) {
            auto again = DESUtils::cipherDES(*clear, "fuzzkey8", std::string(8, '\0'), true);
            if (!again || *again != text) {
                __builtin_trap();
            }
        }
        break;
    }
    }
    return 0;
}
