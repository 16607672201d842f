// The loading screen ("LoadingWnd", "Loading.xml") between the entrance or a map and the next map:
// the loading bar, an animation that runs along it and a tip that differs from the last loading's.
// It reports its opening and closing so the loading scene can fade its mask and switch scenes.
// Main thread only.
#pragma once

#include <cstdint>

#include "BWUIAnimation.h"
#include "BWUIEventWedge.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIProgressView;
class BWUIRichLabel;
} }

class LoadingController : public GameController, public ember::brightwork::BWUIAnimationDelegate
{
public:
    static constexpr uint32_t kFirstTipText = 20100201;
    // The animation stands this far left of the bar's point of progress.
    static constexpr float kAnimationLead = 40.0f;

    LoadingController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // Bar and animation for a step of 0..100 (larger and smaller steps stop the bar at its ends).
    void ShowStep(int32_t step);
    void OnAnimationFinished(ember::brightwork::BWUIAnimation* animation);
    void OnAnimationLoaded(ember::brightwork::BWUIAnimation* animation) override;

    ember::brightwork::BWUIProgressView* GetProgressBar() const { return m_progressBar; }
    ember::brightwork::BWUIAnimation* GetAnimation() const { return m_animation; }
    ember::brightwork::BWUIRichLabel* GetTipLabel() const { return m_tipLabel; }
    // The text id of the tip shown last, 0 before any.
    uint32_t GetTipTextId() const { return m_tipTextId; }

    void OnNotification(const char* name, ember::EMObject* data) override;
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override;

private:
    ember::brightwork::BWUIEventWedge<LoadingController> m_wedge;
    ember::brightwork::BWUIProgressView* m_progressBar = nullptr;
    ember::brightwork::BWUIAnimation* m_animation = nullptr;
    ember::brightwork::BWUIRichLabel* m_tipLabel = nullptr;
    uint32_t m_tipTextId = 0;
};
