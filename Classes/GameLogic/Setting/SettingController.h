// The settings popup ("SettingWnd", "Setting.xml"): the music and effect switches, kept per
// character in the device's profile table, the way to the gift-code popup and the notice page, and
// the sign-out and exit confirm boxes. Not resident; the switches are read from the profile at
// every opening. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIImageView;
class BWUIToggleButton;
} }

class SettingController : public GameController
{
public:
    static constexpr uint32_t kSignOutText = 20000119;
    static constexpr uint32_t kExitText = 20000134;

    SettingController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void SetMusic(int on);
    void SetEffect(int on);

    ember::brightwork::BWUIToggleButton* GetMusicSwitch() const { return m_musicSwitch; }
    ember::brightwork::BWUIToggleButton* GetEffectSwitch() const { return m_effectSwitch; }

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnOpenBegin() override;
    void _OnDestroy() override;

private:
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnExchange(ember::brightwork::BWUIEvent*);
    void OnSignOut(ember::brightwork::BWUIEvent*);
    void OnExit(ember::brightwork::BWUIEvent*);
    void OnMusicOn(ember::brightwork::BWUIEvent*) { SetMusic(1); }
    void OnMusicOff(ember::brightwork::BWUIEvent*) { SetMusic(0); }
    void OnEffectOn(ember::brightwork::BWUIEvent*) { SetEffect(1); }
    void OnEffectOff(ember::brightwork::BWUIEvent*) { SetEffect(0); }
    void OnNotice(ember::brightwork::BWUIEvent*);

    ember::brightwork::BWUIEventWedge<SettingController> m_wedge;
    ember::brightwork::BWUIImageView* m_musicOn = nullptr;
    ember::brightwork::BWUIImageView* m_musicOff = nullptr;
    ember::brightwork::BWUIImageView* m_effectOn = nullptr;
    ember::brightwork::BWUIImageView* m_effectOff = nullptr;
    ember::brightwork::BWUIToggleButton* m_musicSwitch = nullptr;
    ember::brightwork::BWUIToggleButton* m_effectSwitch = nullptr;
};
