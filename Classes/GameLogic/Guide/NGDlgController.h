// The guide dialogue ("NGDlgWnd", "NGDlg.xml"): the continue buttons of its four layouts (normal,
// small, font, pre-font) and its close button, where the guide story branches. Showing a line,
// writing its text out and the continue lock are recorded here until the dialogue's own logic
// lands. Main thread only.
#pragma once

#include <vector>

#include "BWUIEventWedge.h"
#include "GameController.h"
#include "NewbieGuideManager.h"

namespace ember { namespace brightwork {
class BWUIPanel;
class BWUIRichLabel;
} }

class NGDlgController : public GameController
{
public:
    NGDlgController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // Recording stand-ins of the dialogue's logic: a line shown (no auto-close: mode 0) with a
    // continue lock of seconds (0: none), and the reveals finished at once.
    void ShowDialog(unsigned int id, int mode, float seconds);
    void FinishText() { m_fontComplete = true; ++m_finishTextCalls; }
    void FinishPreText() { m_preFontComplete = true; ++m_finishPreTextCalls; }
    const std::vector<GuideDialogShow>& GetShown() const { return m_shown; }
    int GetFinishTextCalls() const { return m_finishTextCalls; }
    int GetFinishPreTextCalls() const { return m_finishPreTextCalls; }
    void SetContinueLock(bool on) { m_continueLock = on; }
    bool IsContinueLocked() const { return m_continueLock; }
    void SetFontTextComplete(bool on) { m_fontComplete = on; }
    void SetPreFontTextComplete(bool on) { m_preFontComplete = on; }
    void SetPreFontReady(bool on) { m_preFontReady = on; }

    void OnClose(ember::brightwork::BWUIEvent* event);
    void OnNormalContinue(ember::brightwork::BWUIEvent* event);
    void OnSmallContinue(ember::brightwork::BWUIEvent* event);
    void OnFontContinue(ember::brightwork::BWUIEvent* event);
    void OnPreFontContinue(ember::brightwork::BWUIEvent* event);

    void Update(float dt) override;
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnDestroy() override;

private:
    void GoOn(float lockSeconds);
    void End();
    void PrepareLeadingActorLine(unsigned int line, const char* maleAudio, const char* femaleAudio);

    ember::brightwork::BWUIEventWedge<NGDlgController> m_wedge;
    std::vector<ember::brightwork::BWUIPanel*> m_panels;
    std::vector<ember::brightwork::BWUIRichLabel*> m_labels;
    std::vector<GuideDialogShow> m_shown;
    bool m_continueLock = false;
    float m_lockLeft = 0.0f;
    bool m_fontComplete = false;
    bool m_preFontComplete = false;
    bool m_preFontReady = false;
    int m_finishTextCalls = 0;
    int m_finishPreTextCalls = 0;
};
