// The activity, arena and ranking replies on arbitrary bodies: the first byte picks the message
// (9002, 14002, 16002), the second its operation code, the rest is the body; it is framed, made into
// its message and processed as on the main thread, with a leading actor to change. What the
// handlers queue or record is dropped after each input.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "BWNotificationCenter.h"
#include "CharacterManager.h"
#include "CNetMsg.h"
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
    { 9002, { 9108, 9110, 9112, 9114, 9116, 9118, 9120, 9122, 9124, 9126, 9128, 9130, 9132, 9134, 9136, 9138,
              9142, 9144 } },
    { 14002, { 14004, 14006, 14008, 14010, 14012, 14014, 14016, 14018, 14021, 14022, 14023 } },
    { 16002, {} },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char dir[] = "/tmp/fuzz-activity-XXXXXX";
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
    // The handlers that need the leading actor run their whole way.
    if (!CharacterManager::GetInstance()->GetLeadingActor()) {
        uint8_t record[192] = { 77 };
        record[132] = 3;
        CharacterManager::GetInstance()->CreateLeadingActor(record);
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
    return 0;
}
