// Feeds arbitrary bytes to the road script's parser as a script file's text: every outcome is a
// list of well-formed steps or "LINE: reason", never a crash.
#include <cstdint>
#include <string>
#include <vector>

#include "RoadScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<RoadStep> steps;
    std::string error;
    if (RoadScript::Parse(text, &steps, &error)) {
        for (const RoadStep& s : steps) {
            const bool framed = s.kind == RoadStep::kTap || s.kind == RoadStep::kType || s.kind == RoadStep::kShot ||
                                (s.frames >= 1 && s.frames <= RoadScript::kMaxFrames);
            const bool counted = s.kind != RoadStep::kPlayers || (s.count >= 0 && s.count <= RoadScript::kMaxPlayers);
            if (!framed || !counted || s.line < 1 || (s.kind == RoadStep::kShot && !RoadScript::IsShotName(s.text))) {
                __builtin_trap();
            }
        }
    } else if (error.empty() || error.find(": ") == std::string::npos || !steps.empty()) {
        __builtin_trap();
    }
    return 0;
}
