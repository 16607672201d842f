// The broadcast strip ("BroadcastWnd", "Broadcast.xml") over every screen: each queued system
// broadcast rises into the strip, rests, scrolls out to the left one point per frame, rests again,
// and the next follows; the strip closes when none is left. Resident. Main thread only.
#pragma once

#include "BWUIEventWedge.h"
#include "EMGeometry.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIPanel;
class BWUIRichLabel;
} }

class BroadcastController : public GameController
{
public:
    static constexpr float kRestSeconds = 2.0f;

    BroadcastController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _FindWidgets() override;
    void _OnInit() override;
    void _OnDestroy() override;
    void Update(float dt) override;

    // Opens the strip unless it is open or opening; the queued lines are taken from SystemData.
    void ShowBroadcast();

    bool IsShowing() const { return m_active; }
    ember::brightwork::BWUIRichLabel* GetText() const { return m_text; }

private:
    void Reset();
    // The ground, its band and the text show together, only while a line is on the strip.
    void ShowStrip(bool on);

    ember::brightwork::BWUIEventWedge<BroadcastController> m_wedge;
    ember::brightwork::BWUIRichLabel* m_text = nullptr;
    ember::brightwork::BWUIPanel* m_background = nullptr;
    ember::brightwork::BWUIPanel* m_ground = nullptr;
    bool m_active = false;
    bool m_risen = false;
    bool m_rested = false;
    bool m_scrolled = false;
    bool m_finished = false;
    float m_restTime = 0.0f;
    float m_endTime = 0.0f;
    ember::EMCoord m_startPoint;
};
