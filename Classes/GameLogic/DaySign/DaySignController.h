// The monthly sign-in ("DaySignWnd", "DaySign.xml"): a calendar of the month with signed days
// stamped and missed ones masked, a table of the daily awards with their claim buttons, and the
// month, year and counts. Asks for the month at every opening. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "BWUITableView.h"
#include "GameController.h"

namespace ember { namespace brightwork { class BWUIAtlasLabel; } }

class DaySignController : public GameController,
                          public ember::brightwork::BWUIGridViewDataSource,
                          public ember::brightwork::BWUITableViewDataSource
{
public:
    DaySignController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;
    void _BindWidgetEvents() override;
    void _FindWidgets() override;
    void _OnInit() override;

    // Calendar.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;
    // Award rows.
    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUITableView* table, int index) override;
    int GetCellCount(ember::brightwork::BWUITableView* table) override;

    // The award list of the day just signed, after a successful sign result.
    void ShowSignAward();
    // The calendar's cells: the smallest multiple of 6 at or above the entry count.
    static int CalendarCells(size_t entries);

private:
    void OnBtnClose(ember::brightwork::BWUIEvent*);
    void OnBtnAwardIns(ember::brightwork::BWUIEvent*);
    void OnBtnDaySign(ember::brightwork::BWUIEvent*);
    void OnBtnChargeSign(ember::brightwork::BWUIEvent*);
    void OnBtnSign(ember::brightwork::BWUIEvent* event);
    void OnBtnAwardIcon(ember::brightwork::BWUIEvent* event);
    void UpdateTexts();
    void FillDay(ember::brightwork::BWUIWidget* cell, uint32_t day);
    void FillRow(ember::brightwork::BWUIWidget* cell, uint32_t day);

    ember::brightwork::BWUIEventWedge<DaySignController> m_wedge;
    ember::brightwork::BWUIWidget* m_title = nullptr;
    ember::brightwork::BWUIGridView* m_calendar = nullptr;
    ember::brightwork::BWUITableView* m_awards = nullptr;
    ember::brightwork::BWUIWidget* m_monthWord = nullptr;
    ember::brightwork::BWUIWidget* m_monthEng = nullptr;
    ember::brightwork::BWUIWidget* m_monthIcon = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_year = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_month = nullptr;
    ember::brightwork::BWUIWidget* m_word = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_curDay = nullptr;
    ember::brightwork::BWUIAtlasLabel* m_allDay = nullptr;
    ember::brightwork::BWUIWidget* m_daySignBg = nullptr;
    ember::brightwork::BWUIWidget* m_chargeSignBg = nullptr;
    ember::brightwork::BWUIWidget* m_main = nullptr;
    ember::brightwork::BWUIWidget* m_turnRight = nullptr;
    bool m_calendarLoaded = false;
    uint32_t m_lastDay = 0;
    bool m_vipClaim = false;
};
