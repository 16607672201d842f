// The store, recharge and reward exchange replies on arbitrary bodies (11002, 9202, 1901), through
// the reply harness; each input starts from empty stores and offers.
#include "ReplyFuzz.h"

namespace {

const replyfuzz::Kind kKinds[] = {
    { 11002, { 11004, 11006, 11008 } },
    { 9202, { 9204, 9206 } },
    { 1901, { 1903 } },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    replyfuzz::Initialize("shop");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replyfuzz::Options options;
    options.clearData = true;
    return replyfuzz::Run(kKinds, data, size, options);
}
