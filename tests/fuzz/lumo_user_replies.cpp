// Feeds arbitrary bytes to the account logic's readers of the user server's, the message server's
// and the SDK server's replies: the generic reply handler, the system-message choice (with its
// repeat rules against a database in a private temporary folder) and the update check's status. A
// result always carries a code; a status is one of the four.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "LumoHandleDataBase.h"
#include "LumoMessageHandle.h"
#include "LumoUpdateHandle.h"
#include "LumoUserHandle.h"
#include "LumoValue.h"

namespace {

bool Prepared()
{
    static bool once = [] {
        char dir[] = "/tmp/lumo-fuzz-XXXXXX";
        if (!::mkdtemp(dir))
            return false;
        ::setenv("EM_DOCUMENTS_PATH", dir, 1);
        ::setenv("XDG_DATA_HOME", dir, 1);
        ::setenv("XDG_CONFIG_HOME", dir, 1);
        LumoHandleDataBase::initDataBase();
        return true;
    }();
    return once;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Prepared())
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    LumoUserMsg r = LumoUserHandle::genericResult(bytes);
    if (r.code != "0" && r.code != "1")
        __builtin_trap();
    LumoValue reply;
    if (LumoValue::parse(bytes.data(), bytes.size(), &reply)) {
        std::optional<LumoValue> m = LumoMessageHandle::checkValueMap(&reply);
        if (m && (!m->isObject() || !m->has("msg_repeat_way")))
            __builtin_trap();
        const int status = LumoUpdateHandle::checkUpdate(&reply, false);
        if (status != 0 && status != 2 && status != 3 && status != 4)
            __builtin_trap();
    }
    return 0;
}
