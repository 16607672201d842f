// The role centre ("RoleCenterWnd", "RoleCenter.xml"): the player's contact form (name, intimate
// entry, e-mail, messaging account, phone) saved on the game server, and its one-time reward. The
// five entries are platform text fields drawn above every window, so they hide while the waiting
// window or a message box covers the screen. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUITableView.h"
#include "CoverList.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIButton;
class BWUITextField;
} }

class RoleCenterController : public GameController, public ember::brightwork::BWUITableViewDataSource
{
public:
    static constexpr uint32_t kRewardTakenCode = 12003;
    static constexpr int kFieldCount = 5;

    RoleCenterController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnOpened() override;
    void OnCloseBegin() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    // Texts left null keep their fields; a reward flag other than 0 counts as taken.
    void SetInfo(const char* name, const char* intimate, const char* mail, const char* qq, const char* phone,
                 uint32_t rewardTaken);

    void OnClose(ember::brightwork::BWUIEvent* event);
    void OnGet(ember::brightwork::BWUIEvent* event);
    void OnSave(ember::brightwork::BWUIEvent* event);

    // No table of its own.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView*, int) override { return nullptr; }
    int GetCellCount(ember::brightwork::BWUITableView*) override { return 0; }

    bool IsRewardTaken() const { return m_rewardTaken != 0; }
    ember::brightwork::BWUITextField* GetField(int index) const
    {
        return index >= 0 && index < kFieldCount ? m_fields[index] : nullptr;
    }

private:
    void UpdateFields();
    void SetFieldsVisible(bool on);

    ember::brightwork::BWUIEventWedge<RoleCenterController> m_wedge;
    CoverList m_covers;
    // Name, intimate, e-mail, messaging account, phone.
    ember::brightwork::BWUITextField* m_fields[kFieldCount] = {};
    ember::brightwork::BWUIButton* m_get = nullptr;
    uint8_t m_rewardTaken = 0;
    ember::brightwork::BWUIButton* m_save = nullptr;
    ember::brightwork::BWUIButton* m_change = nullptr;
};
