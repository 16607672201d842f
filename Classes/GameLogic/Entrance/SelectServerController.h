// The server list popup ("SelectServerWnd", "SelectServer.xml"): the server played last, the
// recommended servers and all servers in three grids of buttons captioned with number and name and
// marked new or hot; a tap on an enterable server makes it the current choice and closes the popup.
// Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember { namespace brightwork { class BWUIRichLabel; } }

class SelectServerController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    static constexpr int32_t kNoServerId = 2147483647;

    SelectServerController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    bool FindLastServer();
    void OnServerCellClicked(ember::brightwork::BWUIEvent* event);
    void OnCloseClicked(ember::brightwork::BWUIEvent* event);
    int32_t GetLastServerId() const { return m_lastServerId; }
    int32_t GetLastServerIndex() const { return m_lastServerIndex; }

    // BWUIGridViewDataSource
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

private:
    ember::brightwork::BWUIEventWedge<SelectServerController> m_wedge;
    ember::brightwork::BWUIGridView* m_lastGrid = nullptr;
    ember::brightwork::BWUIGridView* m_recommendGrid = nullptr;
    ember::brightwork::BWUIGridView* m_allGrid = nullptr;
    ember::brightwork::BWUIRichLabel* m_tip = nullptr;
    int32_t m_lastServerId = kNoServerId;
    int32_t m_lastServerIndex = 0;
};
