// The connection notice ("NetworkConnectionWnd", "NetworkConnection.xml"): a small panel that
// slides in from above the screen's top edge while the network thread connects, says so, counts
// the failed attempts and then offers a restart. The network processer shows and hides it every
// frame. The panel's place is its bottom alignment offset; it slides at 300 points a second and the
// screen closes itself once the panel is out. Resident, on the popup screen. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIButton;
class BWUIPanel;
class BWUIRichLabel;
} }

class NetworkConnectionController : public GameController
{
public:
    static constexpr float kSlideSpeed = 300.0f;
    static constexpr uint32_t kConnectingText = 20000161;
    static constexpr uint32_t kRetriesText = 20000162;

    NetworkConnectionController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void ShowNotice();
    void HideNotice();
    // 0: connecting; otherwise the failed attempts so far, and the restart button shows for good.
    void ShowRetries(uint32_t count);
    void StartSlide();
    void OnRestartClicked(ember::brightwork::BWUIEvent* event);

    bool IsNoticeShown() const { return m_showing; }
    // Changes of the showing flag, not the calls that found it set as asked.
    int GetShowCount() const { return m_showCount; }
    int GetHideCount() const { return m_hideCount; }
    float GetShownOffset() const { return m_shownOffset; }
    float GetHiddenOffset() const { return m_hiddenOffset; }
    float GetPanelHeight() const { return m_panelHeight; }
    float GetSpeed() const { return m_speed; }
    float GetDuration() const { return m_duration; }
    ember::brightwork::BWUIPanel* GetPanel() const { return m_panel; }
    ember::brightwork::BWUIRichLabel* GetLabel() const { return m_label; }
    ember::brightwork::BWUIButton* GetRestartButton() const { return m_restart; }

    void Update(float dt) override;
    void OnNotification(const char* name, ember::EMObject* data) override;
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnOpened() override;
    void _OnDestroy() override;

private:
    float Target() const { return m_showing ? m_shownOffset : m_hiddenOffset; }

    ember::brightwork::BWUIEventWedge<NetworkConnectionController> m_wedge;
    ember::brightwork::BWUIPanel* m_panel = nullptr;
    ember::brightwork::BWUIRichLabel* m_label = nullptr;
    ember::brightwork::BWUIButton* m_restart = nullptr;
    float m_shownOffset = 0.0f;
    float m_hiddenOffset = 0.0f;
    float m_panelHeight = 0.0f;
    float m_speed = 0.0f;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
    bool m_showing = false;
    int m_showCount = 0;
    int m_hideCount = 0;
};
