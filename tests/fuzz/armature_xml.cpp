// The armature skeleton reader (XML) on arbitrary bytes, then the armatures it registered built,
// played, drawn and built again.
#include "ArmatureFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return armfuzz::initialize();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    armfuzz::run(data, size, true);
    return 0;
}
