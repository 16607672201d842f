// The battle, activity dungeon and expedition replies on arbitrary bodies (8001, 19002), through the
// reply harness.
#include "ReplyFuzz.h"

namespace {

const replyfuzz::Kind kKinds[] = {
    { 8001, { 8003, 8005, 8007, 8009, 8011, 8013, 8014, 8016, 8018, 8020, 8022, 8030 } },
    { 19002, { 19004, 19006, 19008, 19010, 19012, 19013 } },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    replyfuzz::Initialize("battle");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return replyfuzz::Run(kKinds, data, size);
}
