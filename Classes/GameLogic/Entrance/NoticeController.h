// The notice page popup ("NoticeWnd", "Notice.xml"): the operator's page in a platform web view,
// whose address is the base data's "NOTICE_PAGE_URL" with the game id. The web view lies above the
// game's drawing, so it hides while a waiting window or message box covers it; closing the popup
// lets the entrance connect. Main thread only.
#pragma once

#include <string>

#include "BWUIEventWedge.h"
#include "CoverList.h"
#include "GameController.h"

namespace ember { namespace brightwork { class BWUIWebView; } }

class NoticeController : public GameController
{
public:
    static constexpr size_t kAddressSize = 1024;

    NoticeController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void UpdateWebView();
    // False when nothing was loaded.
    bool LoadPage();
    // The address the page was last told to load ("" before).
    const std::string& GetLoadedAddress() const { return m_address; }
    const CoverList& GetCovers() const { return m_covers; }
    void OnCloseClicked(ember::brightwork::BWUIEvent* event);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnOpened() override;
    void _OnCloseBegin() override;
    void _OnClosed() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    ember::brightwork::BWUIEventWedge<NoticeController> m_wedge;
    CoverList m_covers;
    ember::brightwork::BWUIWebView* m_page = nullptr;
    std::string m_address;
};
