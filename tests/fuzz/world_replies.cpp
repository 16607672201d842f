// The world and character replies on arbitrary bodies: the first byte picks the message (203, 702,
// 750, 900, 1000, 1201, 6000, 10002, 18002), the next two bytes its operation code's low bits for
// the coded types, the rest is the body; it is framed, made into its message and processed as on
// the main thread. What the handlers queue or record is dropped after each input.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "BWNotificationCenter.h"
#include "CNetMsg.h"
#include "CharacterManager.h"
#include "EMAutoreleasePool.h"
#include "NetMessageCreator.h"
#include "Network.h"
#include "WorldCalls.h"

namespace {

struct Kind
{
    uint16_t type;
    // The operation codes of the type, the first picked by the input's second byte (none: raw body).
    std::vector<uint32_t> codes;
};

const Kind kKinds[] = {
    { 203, {} },
    { 702, {} },
    { 750, { 751, 752, 781 } },
    { 900, { 901, 904, 910, 911, 912, 913, 4003, 4005, 4007, 4009, 4013, 4015, 4017, 4018, 4019, 4022, 4024, 4026,
             17004, 17006, 17008 } },
    { 1000, { 1002, 1003, 1004, 1005, 1007, 1008, 1011 } },
    { 1201, { 1202, 1203, 1204 } },
    { 6000, { 6002, 6006, 6010, 6012 } },
    { 10002, { 10004, 10005 } },
    { 18002, { 18003, 18005 } },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char dir[] = "/tmp/fuzz-world-XXXXXX";
    if (::mkdtemp(dir)) {
        const std::string root(dir);
        ::setenv("EM_CACHES_PATH", (root + "/caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (root + "/bundle").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    }
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        close(devnull);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const Kind& kind = kKinds[data[0] % (sizeof(kKinds) / sizeof(kKinds[0]))];
    std::vector<uint8_t> body;
    if (!kind.codes.empty()) {
        const uint32_t code = kind.codes[data[1] % kind.codes.size()];
        for (int i = 0; i < 4; ++i) {
            body.push_back(uint8_t(code >> (8 * i)));
        }
    }
    const size_t room = CNetMsg::kMaxBodySize - body.size();
    body.insert(body.end(), data + 2, data + 2 + (size - 2 < room ? size - 2 : room));
    const uint16_t length = static_cast<uint16_t>(8 + body.size());
    std::vector<uint8_t> frame = { 1, 0, uint8_t(length), uint8_t(length >> 8), uint8_t(kind.type),
                                   uint8_t(kind.type >> 8), 0, 0 };
    frame.insert(frame.end(), body.begin(), body.end());
    if (CNetMsg* msg = NetMessageCreator::CreateNetMessage(frame.data(), length)) {
        msg->Process();
        delete msg;
    }
    ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
    ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
    Network::GetInstance()->ClearQueues();
    WorldCalls::ClearCalls();
    // The map's characters are real objects now: each input starts from an empty map.
    CharacterManager* characters = CharacterManager::GetInstance();
    characters->CommitPending();
    characters->ClearKind(CharacterKindPlayer);
    characters->ClearKind(CharacterKindNpc);
    return 0;
}
