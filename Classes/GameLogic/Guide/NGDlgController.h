// The guide dialogue ("NGDlgWnd", "NGDlg.xml"): a line of the dialogue table in one of four layouts
// (a speaker's portrait and name beside a text box, a small speech bubble that lets touches
// through, a full-screen text revealed from the top at 60 points a second, and the same before a
// battle with a loading mark until the battle screen is up), its voice, its self-closing or its
// continue lock; and the continue buttons of the four layouts and the close button, where the
// guide story branches. Main thread only.
#pragma once

#include <vector>

#include "BWUIEventWedge.h"
#include "GameController.h"
#include "NewbieGuideManager.h"

namespace ember {
class EMClippingNode;
class EMDrawNode;
namespace brightwork {
class BWUIPanel;
class BWUIRichLabel;
class BWUIWidget;
} }

class NGDlgController : public GameController
{
public:
    static constexpr int kZOrder = 10010;
    static constexpr float kRevealSpeed = 60.0f;

    NGDlgController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // A line of the table in its layout (every call is kept in GetShown). Mode 1 closes the line
    // after seconds; otherwise seconds (0: none) keep it from being dismissed.
    void ShowDialog(unsigned int id, int mode, float seconds);
    // Invisible; the controller stays open.
    void HideDialog();
    // The whole text at once, before the reveal has ended.
    void FinishText();
    void FinishPreText();
    void OnAutoClose(float dt);
    const std::vector<GuideDialogShow>& GetShown() const { return m_shown; }
    int GetFinishTextCalls() const { return m_finishTextCalls; }
    int GetFinishPreTextCalls() const { return m_finishPreTextCalls; }
    void SetContinueLock(bool on) { m_continueLock = on; }
    bool IsContinueLocked() const { return m_continueLock; }
    void SetFontTextComplete(bool on) { m_fontComplete = on; }
    bool IsFontTextComplete() const { return m_fontComplete; }
    void SetPreFontTextComplete(bool on) { m_preFontComplete = on; }
    bool IsPreFontTextComplete() const { return m_preFontComplete; }
    // The battle screen is up: the pre-battle text may be left.
    void SetPreFontReady(bool on) { m_preFontReady = on; }
    bool IsPreFontReady() const { return m_preFontReady; }
    float GetSeconds() const { return m_seconds; }
    ember::EMDrawNode* GetTextStencil() const { return m_fontStencil; }

    void _OnInit() override;
    void _OnOpened() override;
    void Update(float dt) override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    void OnClose(ember::brightwork::BWUIEvent* event);
    void OnNormalContinue(ember::brightwork::BWUIEvent* event);
    void OnSmallContinue(ember::brightwork::BWUIEvent* event);
    void OnFontContinue(ember::brightwork::BWUIEvent* event);
    void OnPreFontContinue(ember::brightwork::BWUIEvent* event);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnDestroy() override;

private:
    enum Panel
    {
        kMask, kNormal, kTextBox, kNormalArrow, kRoleL, kRoleR, kNameBgL, kNameBgR, kSmall, kBubbleL, kBubbleRoleL,
        kBubbleR, kBubbleRoleR, kFont, kFontArrow, kPreFont, kPreArrow, kPreLoading, kPanelCount
    };
    enum Label
    {
        kNameL, kNameR, kNormalText, kBubbleTextL, kBubbleTextR, kFontText, kPreText, kLabelCount
    };
    ember::brightwork::BWUIPanel* P(int i) const { return i < int(m_panels.size()) ? m_panels[i] : nullptr; }
    ember::brightwork::BWUIRichLabel* L(int i) const { return i < int(m_labels.size()) ? m_labels[i] : nullptr; }
    void ShowNormal(const struct NgDlgRow& line);
    void ShowSmall(const struct NgDlgRow& line);
    void ShowText(const struct NgDlgRow& line, bool preBattle);
    void Reveal(ember::EMDrawNode* stencil, ember::brightwork::BWUIRichLabel* label, bool preBattle);
    void OnTextRevealed();
    void OnPreTextRevealed();
    void OnUnblock(float dt);
    // The controller's two timers: the self-closing and the end of the continue lock.
    void StopTimers();
    void WrapInClipping(ember::brightwork::BWUIPanel* dialog, ember::brightwork::BWUIRichLabel* label,
                        ember::EMClippingNode*& clip, ember::EMDrawNode*& stencil);
    void GoOn(float lockSeconds);
    void End();
    void PrepareLeadingActorLine(unsigned int line, const char* maleAudio, const char* femaleAudio);

    ember::brightwork::BWUIEventWedge<NGDlgController> m_wedge;
    std::vector<ember::brightwork::BWUIPanel*> m_panels;
    std::vector<ember::brightwork::BWUIRichLabel*> m_labels;
    std::vector<GuideDialogShow> m_shown;
    ember::EMClippingNode* m_fontClip = nullptr;
    ember::EMDrawNode* m_fontStencil = nullptr;
    ember::EMClippingNode* m_preClip = nullptr;
    ember::EMDrawNode* m_preStencil = nullptr;
    float m_seconds = 2.0f;
    // Seconds left of the self-closing and of the continue lock; below 0 when not running.
    float m_autoCloseLeft = -1.0f;
    float m_unblockLeft = -1.0f;
    bool m_continueLock = false;
    bool m_fontComplete = false;
    bool m_preFontComplete = false;
    bool m_preFontReady = false;
    int m_finishTextCalls = 0;
    int m_finishPreTextCalls = 0;
};
