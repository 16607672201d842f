// The talent, rune and lottery replies on arbitrary bodies (12002, 13002, 4101), through the reply
// harness.
#include "ReplyFuzz.h"

namespace {

const replyfuzz::Kind kKinds[] = {
    { 12002, { 12004, 12008, 12010, 12012 } },
    { 13002, { 13004, 13005, 13006, 13008, 13010 } },
    { 4101, { 4103, 4105, 4106 } },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    replyfuzz::Initialize("herofeat");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return replyfuzz::Run(kKinds, data, size);
}
