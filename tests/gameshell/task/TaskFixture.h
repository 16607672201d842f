// The task list and its award popup on the headless surface: the dungeon screens' fixture (loopback
// game-server peer, leading actor, the shipped tables and texts) with the task layouts, solid
// pictures under every name they show, tasks the case writes and stand-ins for the windows a go opens.
#pragma once

#include <string>

#include "../copy/CopyFixture.h"
#include "BWUIGridView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUIToggleButton.h"
#include "TaskAwardController.h"
#include "TaskController.h"
#include "TaskMessageProcesser.h"

namespace tasktest {

class TaskFixture : public copytest::CopyFixture
{
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const char* layout : { "Task.xml", "TaskAward.xml" }) {
            const std::string text = commontest::ReadLayout(layout);
            for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
                const size_t from = text.find_last_of("\"", at) + 1;
                AddImage(text.substr(from, at + 4 - from), 90, 90, 90, 16, 16);
            }
        }
        for (const char* picture : { "TK_Font_Exp.png", "comm_icon_gold.png", "comm_icon_silver.png", "comm_diamond.png",
                                     "icon_4001.png", "task_1.png", "task_2.png", "task_3.png", "TK_Frame_2.png" }) {
            AddImage(picture, 200, 160, 60, 16, 16);
        }
        Register("Task");
        Register("TaskAward");
        StandIns({ "HeroListWnd", "MidasWnd", "StrengthBuyWnd" });
        MessageProcesserManager::GetInstance()->GetProcesser<TaskMessageProcesser>()->SetReady(1);
    }

    // The toasts' full-screen window takes the touches while a toast shows: let them run out.
    void ToastsGone()
    {
        for (int i = 0; i < 100 && Toasts() && Toasts()->IsActive(); ++i) {
            Frame(0.1f);
        }
    }

    // A task of the shipped table in the given state; the task id serves as the entry id.
    static void Hold(uint32_t taskId, uint32_t state, uint32_t progress = 0)
    {
        TaskEntry entry;
        entry.entryId = taskId;
        entry.taskId = taskId;
        entry.progress[0] = progress;
        entry.state = state;
        Data<TaskData>()->UpdateTask(entry);
    }

    TaskController* OpenTasks()
    {
        GameControllerManager* screens = GameControllerManager::GetInstance();
        auto* tasks = dynamic_cast<TaskController*>(screens->GetController("TaskWnd"));
        EXPECT_NE(tasks, nullptr);
        if (!tasks) {
            return nullptr;
        }
        EXPECT_TRUE(screens->OpenController("TaskWnd", nullptr));
        EXPECT_TRUE(PumpOpen(tasks));
        Settle(2);
        return tasks;
    }

    static bool IsOpen(const char* window)
    {
        GameControllerManager* screens = GameControllerManager::GetInstance();
        return screens->HasController(window) && screens->GetController(window)->IsOpened();
    }

    template <class T>
    static T* M(const std::string& tail)
    {
        return dynamic_cast<T*>(Find(("TaskWnd/TaskFrame/Panel_Windows_Mask/" + tail).c_str()));
    }

    // The grid's filled row at an index of the shown tab.
    static ember::brightwork::BWUIWidget* Row(int index)
    {
        auto* grid = M<ember::brightwork::BWUIGridView>("TaskView");
        return grid ? grid->CellAtIndex(index) : nullptr;
    }
    template <class T>
    static T* RowPart(int index, const char* name)
    {
        ember::brightwork::BWUIWidget* row = Row(index);
        return row ? dynamic_cast<T*>(row->FindWidgetByName(name)) : nullptr;
    }
    static std::string RowTitle(int index)
    {
        auto* title = RowPart<ember::brightwork::BWUIRichLabel>(index, "LabelTitle");
        return title ? title->GetText() : std::string();
    }

    // The claim replies of message 750.
    static std::vector<uint8_t> AwardReply(uint32_t taskId, uint32_t result = 10000)
    {
        if (result != 10000) {
            return maintest::U32s({ 781, result });
        }
        return maintest::U32s({ 781, result, taskId, 1, 10, 60, 100, 1000, 0 });
    }
};

} // namespace tasktest
