// The activity, arena and ranking replies on arbitrary bodies (9002, 14002, 16002), through the
// reply harness.
#include "ReplyFuzz.h"

namespace {

const replyfuzz::Kind kKinds[] = {
    { 9002, { 9108, 9110, 9112, 9114, 9116, 9118, 9120, 9122, 9124, 9126, 9128, 9130, 9132, 9134, 9136, 9138,
              9142, 9144 } },
    { 14002, { 14004, 14006, 14008, 14010, 14012, 14014, 14016, 14018, 14021, 14022, 14023 } },
    { 16002, {} },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    replyfuzz::Initialize("activity");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return replyfuzz::Run(kKinds, data, size);
}
