// What the arena screens share: the typed reading of an arena player row, the looks of a picture
// widget, the hero head pictures of the rows without avatars, the local checks before a challenge and
// the opening of the formation screen for it. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ArenaData.h"
#include "BWUIEventWedge.h"
#include "CommonWidgetLookup.h"
#include "EMObject.h"

namespace ember { namespace brightwork { class BWUIWidget; } }
class ArenaMessageProcesser;

// The fields of a 104-byte arena player row; the texts end at their room's end even without a NUL.
struct ArenaTargetView
{
    explicit ArenaTargetView(const ArenaTarget& record) : bytes(record.bytes) {}
    uint64_t GetRank() const { return U64(0); }
    uint64_t GetId() const { return U64(8); }
    uint32_t GetLevel() const { return U32(16); }
    uint32_t GetFightPower() const { return U32(20); }
    std::string GetAvatar() const { return Text(32, 40); }
    std::string GetNick() const { return Text(72, 32); }

    uint64_t U64(size_t at) const;
    uint32_t U32(size_t at) const;
    std::string Text(size_t at, size_t room) const;

    const uint8_t* bytes;
};

namespace arena {

constexpr unsigned int kCoolingType = 5;
constexpr unsigned int kCoolingId = 0;
constexpr int kHubControllerType = 32;
constexpr int kDetailControllerType = 36;
constexpr unsigned int kChallengeFormation = 4;

// Null when the processer is not registered.
ArenaMessageProcesser* Processer();

// The same picture on the normal, pressed and disabled looks.
void SetLooks(ember::brightwork::BWUIWidget* widget, const char* file);

constexpr int kHeroHeadCount = 25;
// Entry index mod 25 of the hero head table.
const char* HeroHead(int index);

// The local refusals before a challenge: no challenge left (80003), the cool-down running or its
// entry missing (82001). False also without the arena or cooling data (nothing shown then).
bool MayChallenge();

// Opens "FormationWnd" for a challenge (or a revenge when recordId is not 0) with the controller
// type the battle returns to; false when the screen is missing or already active.
bool OpenChallengeFormation(int openControllerType, uint64_t opponentId, uint64_t recordId);

// A click handler on the widget at `panel` + "/" + `path`; a missing widget is passed over.
template <class C>
struct ClickBinding
{
    const char* path;
    void (C::*handler)(ember::brightwork::BWUIEvent*);
};

template <class C, size_t N>
void BindClicks(ember::brightwork::BWUIEventWedge<C>& wedge, const char* panel, const ClickBinding<C> (&bindings)[N])
{
    for (const ClickBinding<C>& binding : bindings) {
        const std::string path = std::string(panel) + "/" + binding.path;
        if (ember::brightwork::BWUIWidget* widget = FindWidgetAs<ember::brightwork::BWUIWidget>(path.c_str())) {
            wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, binding.handler);
        }
    }
}

// Drops the textures that nothing uses: avatars and frames are loaded per cell.
void DropUnusedTextures();

} // namespace arena

// The target of the hub's confirm boxes: one long-lived instance, so a box never outlives its
// target when the hub closes first. Each acts on the first button only.
class ArenaConfirm : public ember::EMObject
{
public:
    static ArenaConfirm* GetShared();
    // 14005.
    void OnBuyConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);
    // Opens "RechargeWnd".
    void OnRechargeConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);
    // 14013.
    void OnClearConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);
};
