// The chat, mail and sign-in replies on arbitrary bodies (1101, 2401, 9102; chat has no operation
// code), through the reply harness; each input starts from empty lists, which would otherwise only
// grow.
#include "ReplyFuzz.h"

namespace {

const replyfuzz::Kind kKinds[] = {
    { 1101, {} },
    { 2401, { 2403, 2405, 2407, 2413, 2414, 2415, 2416, 2417, 2418 } },
    { 9102, { 9104, 9106, 9140 } },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    replyfuzz::Initialize("social");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replyfuzz::Options options;
    options.clearData = true;
    return replyfuzz::Run(kKinds, data, size, options);
}
