#include "WorldCalls.h"

#include <set>

#include "BWBundle.h"
#include "GameControllerManager.h"

using ember::brightwork::BWBundle;

namespace WorldCalls {
namespace {

std::vector<Call>& Log()
{
    static std::vector<Call> calls;
    return calls;
}

std::set<std::string>& OpenScreens()
{
    static std::set<std::string> open;
    return open;
}

void Record(const char* name, std::vector<uint64_t> values, const std::string& text = std::string(),
            BWBundle* bundle = nullptr)
{
    Call call;
    call.name = name;
    call.values = std::move(values);
    call.text = text;
    if (bundle) {
        bundle->retain();
        call.bundle = bundle;
    }
    Log().push_back(std::move(call));
}

} // namespace

const std::vector<Call>& GetCalls()
{
    return Log();
}

std::vector<Call> GetCalls(const std::string& name)
{
    std::vector<Call> found;
    for (const Call& call : Log()) {
        if (call.name == name) {
            found.push_back(call);
        }
    }
    return found;
}

void ClearCalls()
{
    for (Call& call : Log()) {
        if (call.bundle) {
            call.bundle->release();
        }
    }
    Log().clear();
    OpenScreens().clear();
}

bool IsScreenOpen(const char* window)
{
    return window && OpenScreens().count(window) != 0;
}

void SetScreenOpen(const char* window, bool open)
{
    if (!window) {
        return;
    }
    if (open) {
        OpenScreens().insert(window);
    } else {
        OpenScreens().erase(window);
    }
}

bool OpenScreen(const char* window, int effect, BWBundle* bundle)
{
    if (!window) {
        return false;
    }
    Record("OpenScreen", { static_cast<uint64_t>(effect) }, window, bundle);
    return GameControllerManager::GetInstance()->OpenControllerWithEffect(window, effect, bundle);
}

void CallScreen(const char* operation, const std::vector<uint64_t>& values, const std::string& text, BWBundle* bundle)
{
    Record(operation ? operation : "", values, text, bundle);
}

} // namespace WorldCalls
