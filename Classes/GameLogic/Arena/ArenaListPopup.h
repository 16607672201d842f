// The arena's list popups (the fight log, the ranking list): each opening asks for its list, the
// list's frame shows and the grid reloads once the reply is stored, the close button closes with
// effect 1. A popup names its request, its reply's notification and its rows. Not resident. Main
// thread only.
#pragma once

#include <string>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

class ArenaMessageProcesser;

class ArenaListPopup : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

protected:
    // `panel` is the window's "<Wnd>/<Frame>/Panel_Windows" path, `grid` the grid's name under its mask.
    ArenaListPopup(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle,
                   const char* panel, const char* grid, const char* replyNotification);

    virtual void Request(ArenaMessageProcesser& processer) = 0;

    ember::brightwork::BWUIWidget* m_mask = nullptr;
    ember::brightwork::BWUIGridView* m_grid = nullptr;

private:
    void OnClose(ember::brightwork::BWUIEvent*);

    std::string m_window;
    std::string m_panel;
    std::string m_gridName;
    std::string m_reply;
    ember::brightwork::BWUIEventWedge<ArenaListPopup> m_closeWedge;
};
