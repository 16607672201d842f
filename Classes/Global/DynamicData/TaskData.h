// The player's tasks as the server reports them, in three lists the task screens show (all tasks;
// the trigger-0 and trigger-1 tasks that are not dungeon-node tasks), finished ones first, and the
// answers whether a task or a dungeon node's task is finished. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "IData.h"

#pragma pack(push, 1)
struct TaskEntry
{
    uint64_t entryId = 0;
    uint32_t taskId = 0;
    uint32_t progress[5] = {};
    // 3 finished; 0 in an update means the task is gone.
    uint32_t state = 0;
};
#pragma pack(pop)
static_assert(sizeof(TaskEntry) == 36, "TaskEntry is the 36-byte wire record");

class TaskData : public IData
{
public:
    typedef std::vector<TaskEntry> TaskList;
    static constexpr uint32_t kStateFinished = 3;

    void UpdateTask(const TaskEntry& entry);
    // Nothing when the entry id is held already.
    void AddTask(const TaskEntry& entry);
    void RemoveTask(uint32_t taskId);

    TaskList& GetAllTasks() { return m_all; }
    // The entry of that 64-bit id among all tasks, or null.
    const TaskEntry* FindTask(uint64_t entryId) const;
    TaskList& GetTriggerZeroTasks() { return m_triggerZero; }
    TaskList& GetTriggerOneTasks() { return m_triggerOne; }
    unsigned int CountFinishedTasks() const;
    // 1 finished, 0 held but not finished, 2 unknown (or no task table).
    int GetTaskState(uint32_t taskId) const;
    uint32_t GetCopyNodeTaskId(uint32_t nodeId) const;
    int GetCopyNodeTaskState(uint32_t nodeId) const;

    void _Clear() override;

private:
    void Sort(TaskList& list) const;

    TaskList m_all;
    TaskList m_triggerZero;
    TaskList m_triggerOne;
};
