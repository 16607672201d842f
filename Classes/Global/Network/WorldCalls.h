// What the world's messages ask of the screens that have not landed yet, in one replaceable place:
// each call is recorded (name, numbers, text, bundle) and reaches the real object once it exists.
// Screens are known by window name; whether one counts as open is a switch here until its
// controller lands. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ember { namespace brightwork { class BWBundle; } }

namespace WorldCalls {

struct Call
{
    std::string name;
    std::vector<uint64_t> values;
    std::string text;
    // Retained while recorded.
    ember::brightwork::BWBundle* bundle = nullptr;
};

const std::vector<Call>& GetCalls();
std::vector<Call> GetCalls(const std::string& name);
void ClearCalls();

// Screens, by window name.
bool IsScreenOpen(const char* window);
void SetScreenOpen(const char* window, bool open);
// Opens through the controller manager and records the bundle; true when the manager opened it.
bool OpenScreen(const char* window, int effect, ember::brightwork::BWBundle* bundle);
// A screen operation ("CopyController::RefreshMapPage" ...) with its numbers, text or bundle.
void CallScreen(const char* operation, const std::vector<uint64_t>& values, const std::string& text = std::string(),
                ember::brightwork::BWBundle* bundle = nullptr);

} // namespace WorldCalls
