// The waiting indicator ("CommunicateWnd", "Communicate.xml"): a small popup with a looping
// animation that stays open while at least one request waits. Each request family waits under its
// own kind (0..26), so ending one does not end another's wait; an entry ends with its reply or
// expires after its time-out with a toast and "on_communicate_timeout". Resident, on the popup
// screen. Main thread only.
#pragma once

#include <map>

#include "BWUIAnimation.h"
#include "BWUIEventWedge.h"
#include "GameController.h"

class CommunicateController : public GameController, public ember::brightwork::BWUIAnimationDelegate
{
public:
    static constexpr int kKindCount = 27;
    static constexpr float kDefaultTimeOut = 30.0f;

    struct Entry
    {
        int kind = 0;
        float elapsed = 0.0f;
        float timeOut = 0.0f;
        bool done = false;
    };

    CommunicateController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // False for a kind outside 0..26; a time-out of 0 or less means 30 s.
    bool Begin(int kind, float timeOut);
    void End(int kind);

    // A wait that has not ended (an entry marked done waits no more).
    bool IsWaiting(int kind) const;
    bool IsAnyWaiting() const;
    const std::map<int, Entry>& GetEntries() const { return m_entries; }
    ember::brightwork::BWUIAnimation* GetAnimation() const { return m_animation; }

    void OnAnimationFinished(ember::brightwork::BWUIAnimation* animation);
    void OnAnimationLoaded(ember::brightwork::BWUIAnimation* animation) override;

    void Update(float dt) override;
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnCloseBegin() override;
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override;

private:
    ember::brightwork::BWUIEventWedge<CommunicateController> m_wedge;
    std::map<int, Entry> m_entries;
    ember::brightwork::BWUIAnimation* m_animation = nullptr;
};
