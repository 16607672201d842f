// The task list ("TaskWnd", "Task.xml"): growth and daily tasks on two tabs, each row with its icon,
// texts, rewards and progress, a claim on a finished row and a go button that opens the screen where
// the task is done. Every fill reads the task data anew. Not resident. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

struct TaskEntry;
struct TaskRow;
namespace ember { namespace brightwork { class BWUIToggleButton; } }

class TaskController : public GameController,
                       public ember::brightwork::BWUIGridViewDataSource,
                       public ember::brightwork::BWUIGridViewDelegate
{
public:
    TaskController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnInit() override;
    void _OnOpened() override;
    void _OnDestroy() override;
    void OnNotification(const char* name, ember::EMObject* data) override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView* grid, int row, int column, int section,
                                           int index, int indexInSection, bool isTitle) override;
    int GetCellCount(ember::brightwork::BWUIGridView* grid, int section) override;

    void ScrollToIndex(int index);
    uint32_t GetTab() const { return m_tab; }

    // The two numbers of the count text and the bar's percentage (clamped to 0..100) of a task_type.
    struct Progress
    {
        uint32_t first = 0;
        uint32_t second = 0;
        float percent = 0.0f;
    };
    static Progress ProgressOf(uint32_t taskType, uint32_t progress, uint32_t num);

private:
    void OnClose(ember::brightwork::BWUIEvent*);
    void OnGrowth(ember::brightwork::BWUIEvent*) { SwitchTab(0); }
    void OnDaily(ember::brightwork::BWUIEvent*) { SwitchTab(1); }
    void OnClaim(ember::brightwork::BWUIEvent* event);
    void OnGo(ember::brightwork::BWUIEvent* event);
    void SwitchTab(uint32_t tab);
    void FillRow(ember::brightwork::BWUIWidget* cell, int index);
    void FillProgress(ember::brightwork::BWUIWidget* cell, const TaskEntry& entry, const TaskRow& record);
    void FillRewards(ember::brightwork::BWUIWidget* bonuses, const TaskRow& record);
    // False (after its toast) when the go must stop; may replace the bundle's node.
    bool CheckCopyNode(ember::brightwork::BWBundle* bundle);
    void OpenedGuide();

    ember::brightwork::BWUIEventWedge<TaskController> m_wedge;
    TaskController* m_self = nullptr;
    ember::brightwork::BWUIGridView* m_grid = nullptr;
    ember::brightwork::BWUIToggleButton* m_growth = nullptr;
    ember::brightwork::BWUIToggleButton* m_daily = nullptr;
    ember::brightwork::BWUIWidget* m_growthCaption = nullptr;
    ember::brightwork::BWUIWidget* m_dailyCaption = nullptr;
    uint32_t m_tab = 0;
};
