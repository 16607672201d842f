// The world and character replies on arbitrary bodies (203, 702, 750, 900, 1000, 1201, 6000, 7001,
// 10002, 18002), through the reply harness, without a leading actor; the map's characters are real
// objects, so each input starts from an empty map.
#include "ReplyFuzz.h"

namespace {

const replyfuzz::Kind kKinds[] = {
    { 203, {} },
    { 702, {} },
    { 750, { 751, 752, 781 } },
    { 900, { 901, 904, 910, 911, 912, 913, 4003, 4005, 4007, 4009, 4013, 4015, 4017, 4018, 4019, 4022, 4024, 4026,
             17004, 17006, 17008 } },
    { 1000, { 1002, 1003, 1004, 1005, 1007, 1008, 1011 } },
    { 1201, { 1202, 1203, 1204 } },
    { 6000, { 6002, 6006, 6010, 6012 } },
    { 7001, { 7003, 7006, 7008, 7010, 7012, 7014, 7016, 7018, 7020, 7024 } },
    { 10002, { 10004, 10005 } },
    { 18002, { 18003, 18005 } },
};

void EmptyTheMap()
{
    CharacterManager* characters = CharacterManager::GetInstance();
    characters->CommitPending();
    characters->ClearKind(CharacterKindPlayer);
    characters->ClearKind(CharacterKindNpc);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    replyfuzz::Initialize("world");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replyfuzz::Options options;
    options.leadingActor = false;
    options.after = &EmptyTheMap;
    return replyfuzz::Run(kKinds, data, size, options);
}
