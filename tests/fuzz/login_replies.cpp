// The login road's reply handlers on arbitrary bodies: the first byte picks the reply (101, 201,
// 301, 303, 305, 310, 312, 401), the rest is its body, framed and made into its message, which then
// processes itself as on the main thread. The character list (308) is left out: its empty form
// opens a scene, which needs the GL view. Whatever the handlers queue is dropped after each input.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "BWNotificationCenter.h"
#include "CNetMsg.h"
#include "EMAutoreleasePool.h"
#include "NetMessageCreator.h"
#include "Network.h"

namespace {

const uint16_t kTypes[] = { 101, 201, 301, 303, 305, 310, 312, 401 };

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The account store and its key go to a private folder.
    char dir[] = "/tmp/fuzz-login-XXXXXX";
    if (::mkdtemp(dir)) {
        const std::string root(dir);
        ::setenv("EM_CACHES_PATH", (root + "/caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (root + "/bundle").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    }
    // The handlers log refused input; keep the fuzzer's own output readable.
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        close(devnull);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const uint16_t type = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
    const size_t body = size - 1 < CNetMsg::kMaxBodySize ? size - 1 : CNetMsg::kMaxBodySize;
    const uint16_t length = static_cast<uint16_t>(8 + body);
    std::vector<uint8_t> frame = { 1, 0, uint8_t(length), uint8_t(length >> 8), uint8_t(type), uint8_t(type >> 8), 0, 0 };
    frame.insert(frame.end(), data + 1, data + 1 + body);
    if (CNetMsg* msg = NetMessageCreator::CreateNetMessage(frame.data(), length)) {
        msg->Process();
        delete msg;
    }
    ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
    ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
    Network::GetInstance()->ClearQueues();
    return 0;
}
