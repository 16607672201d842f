// The harness of the reply targets: the first byte picks the message, the second its operation code
// (a kind without codes takes the raw body), the rest is the body; it is framed, made into its
// message and processed as on the main thread, with a leading actor to change. What the handlers
// queue or record is dropped after each input.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "BWNotificationCenter.h"
#include "CharacterManager.h"
#include "CNetMsg.h"
#include "DynamicData.h"
#include "EMAutoreleasePool.h"
#include "NetMessageCreator.h"
#include "Network.h"

namespace replyfuzz {

struct Kind
{
    uint16_t type;
    // The operation codes of the type, the first picked by the input's second byte (none: raw body).
    std::vector<uint32_t> codes;
};

// Folders of its own under /tmp for what the handlers write; the handlers' log lines go nowhere.
inline void Initialize(const char* name)
{
    std::string pattern = std::string("/tmp/fuzz-") + name + "-XXXXXX";
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back('\0');
    if (::mkdtemp(dir.data())) {
        const std::string root(dir.data());
        ::setenv("EM_CACHES_PATH", (root + "/caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (root + "/bundle").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    }
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        close(devnull);
    }
}

// What a target asks of each input beyond framing and processing it.
struct Options
{
    // A leading actor to change, so the handlers that need one run their whole way.
    bool leadingActor = true;
    // The player data emptied afterwards (lists that would only grow).
    bool clearData = false;
    // Run last, for what else the target's handlers leave behind.
    void (*after)() = nullptr;
};

// One input.
template <size_t N>
int Run(const Kind (&kinds)[N], const uint8_t* data, size_t size, const Options& options = Options())
{
    if (size < 2) {
        return 0;
    }
    if (options.leadingActor && !CharacterManager::GetInstance()->GetLeadingActor()) {
        uint8_t record[192] = { 77 };
        record[132] = 3;
        CharacterManager::GetInstance()->CreateLeadingActor(record);
    }
    const Kind& kind = kinds[data[0] % N];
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
    if (options.clearData) {
        DynamicData::GetInstance()->ClearAllData();
    }
    if (options.after) {
        options.after();
    }
    return 0;
}

} // namespace replyfuzz
