// The task award popup ("TaskAwardWnd", "TaskAward.xml"): the claimed task's name and the rewards it
// brought, stacked from the top; its closing lets the task list send the next claim. Opened by the
// task processer on a successful claim. Not resident. Main thread only.
#pragma once

#include "BWUIEventWedge.h"
#include "BWUIGridView.h"
#include "GameController.h"

namespace ember { namespace brightwork { class BWUIRichLabel; } }

class TaskAwardController : public GameController, public ember::brightwork::BWUIGridViewDataSource
{
public:
    TaskAwardController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void _FindWidgets() override;
    void _BindWidgetEvents() override;
    void _OnOpened() override;
    void _OnClosed() override;
    void _OnDestroy() override;

    ember::brightwork::BWUIWidget* GetCell(ember::brightwork::BWUIGridView*, int, int, int, int, int, bool) override
    {
        return nullptr;
    }

private:
    void OnOk(ember::brightwork::BWUIEvent*);
    void Fill(unsigned int taskId);
    void OpenedGuide();
    void OkGuide();

    ember::brightwork::BWUIEventWedge<TaskAwardController> m_wedge;
    TaskAwardController* m_self = nullptr;
    ember::brightwork::BWUIWidget* m_inner = nullptr;
    ember::brightwork::BWUIWidget* m_frame = nullptr;
    ember::brightwork::BWUIRichLabel* m_title = nullptr;
};
