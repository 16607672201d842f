// The account screen ("AccountWnd", "Account.xml"): account name and password of the game's own
// accounts, login, registration and quick login handed to the channel. Its two text fields float
// above the game's drawing, so they hide while a waiting window or message box covers the screen.
// Main thread only.
#pragma once

#include "BWUIEventWedge.h"
#include "CoverList.h"
#include "GameController.h"

namespace ember { namespace brightwork {
class BWUIButton;
class BWUITextField;
} }

class AccountController : public GameController
{
public:
    AccountController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void AddCover(int32_t kind);
    void RemoveCover(int32_t kind);
    void RefreshFields();
    const CoverList& GetCovers() const { return m_covers; }

    void OnQuickClicked(ember::brightwork::BWUIEvent* event);
    void OnLoginClicked(ember::brightwork::BWUIEvent* event);
    void OnRegisterClicked(ember::brightwork::BWUIEvent* event);
    void OnCloseClicked(ember::brightwork::BWUIEvent* event);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpenBegin() override;
    void _OnCloseBegin() override;
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    void ShowFields(bool show);

    ember::brightwork::BWUIEventWedge<AccountController> m_wedge;
    CoverList m_covers;
    ember::brightwork::BWUITextField* m_account = nullptr;
    ember::brightwork::BWUITextField* m_password = nullptr;
    ember::brightwork::BWUIButton* m_quick = nullptr;
};
