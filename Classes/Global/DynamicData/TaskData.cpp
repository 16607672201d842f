/*
 * Holds every task in one full list and copies some into a trigger list chosen by their config
 * row. UpdateTask is the main way in: it adds an unknown entry, writes new values to each copy of
 * a known one or removes it, and then sorts all three lists. Entries are matched by entry id on
 * update but by task id on removal. State queries read the full list, the finished count only the
 * trigger lists.
 */
#include "TaskData.h"

#include <algorithm>

#include "GameConfig.h"
#include "TaskConfig.h"

namespace {

TaskConfig* Tasks()
{
    return GameConfig::GetInstance()->GetConfig<TaskConfig>();
}

TaskEntry* FindEntry(TaskData::TaskList& list, uint64_t entryId)
{
    for (TaskEntry& held : list) {
        if (held.entryId == entryId) {
            return &held;
        }
    }
    return nullptr;
}

void CopyValues(TaskEntry& to, const TaskEntry& from)
{
    // The ids are left alone, so an entry keeps its identity and its place in the trigger lists.
    std::copy(std::begin(from.progress), std::end(from.progress), std::begin(to.progress));
    to.state = from.state;
}

} // namespace

void TaskData::AddTask(const TaskEntry& entry)
{
    if (FindEntry(m_all, entry.entryId)) {
        return;
    }
    m_all.push_back(entry);
    TaskConfig* config = Tasks();
    const TaskRow* row = config ? config->GetTask(entry.taskId) : nullptr;
    // Type 5 tasks, and those without a row, stay in the full list only: GetTaskState knows them,
    // but CountFinishedTasks leaves them out.
    if (!row || row->task_type == 5) {
        return;
    }
    if (row->trigger_type == 0) {
        m_triggerZero.push_back(entry);
    } else if (row->trigger_type == 1) {
        m_triggerOne.push_back(entry);
    }
}

void TaskData::UpdateTask(const TaskEntry& entry)
{
    TaskEntry* held = FindEntry(m_all, entry.entryId);
    if (!held) {
        AddTask(entry);
    } else {
        CopyValues(*held, entry);
        if (entry.state != 0) {
            if (TaskEntry* zero = FindEntry(m_triggerZero, entry.entryId)) {
                CopyValues(*zero, entry);
            }
            if (TaskEntry* one = FindEntry(m_triggerOne, entry.entryId)) {
                CopyValues(*one, entry);
            }
        } else {
            // The task id is passed by value, which matters here: held points into m_all, whose
            // elements the erase shifts. Every entry with this task id goes, whatever its entry
            // id.
            RemoveTask(held->taskId);
        }
    }
    Sort(m_all);
    Sort(m_triggerZero);
    Sort(m_triggerOne);
}

void TaskData::RemoveTask(uint32_t taskId)
{
    for (TaskList* list : { &m_all, &m_triggerZero, &m_triggerOne }) {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [taskId](const TaskEntry& held) { return held.taskId == taskId; }),
                    list->end());
    }
}

// Finished tasks with a record first, every other entry after. A task without a record cannot be
// "equal to every entry" while finished ones go before unfinished ones (that is no strict weak
// order, and the sort could read outside the list), so it ranks with the unfinished ones; every
// "before" of the rule still holds.
void TaskData::Sort(TaskList& list) const
{
    if (list.size() < 2) {
        return;
    }
    TaskConfig* config = Tasks();
    auto first = [config](const TaskEntry& entry) {
        return entry.state == kStateFinished && config && config->GetTask(entry.taskId);
    };
    // std::sort is not stable, so the order within the finished and the unfinished group may
    // change. Entries also move in memory, so a pointer from FindTask may show another task
    // afterwards.
    std::sort(list.begin(), list.end(),
              [&first](const TaskEntry& a, const TaskEntry& b) { return first(a) && !first(b); });
}

unsigned int TaskData::CountFinishedTasks() const
{
    unsigned int count = 0;
    for (const TaskList* list : { &m_triggerZero, &m_triggerOne }) {
        for (const TaskEntry& held : *list) {
            count += held.state == kStateFinished ? 1 : 0;
        }
    }
    return count;
}

int TaskData::GetTaskState(uint32_t taskId) const
{
    if (!Tasks()) {
        return 2;
    }
    bool found = false;
    for (const TaskEntry& held : m_all) {
        if (held.taskId == taskId) {
            if (held.state == kStateFinished) {
                // One finished entry decides the answer, so the loop runs on past unfinished
                // entries with the same task id.
                return 1;
            }
            found = true;
        }
    }
    return found ? 0 : 2;
}

uint32_t TaskData::GetCopyNodeTaskId(uint32_t nodeId) const
{
    TaskConfig* config = Tasks();
    if (!config) {
        return 0;
    }
    // The first matching row in table order wins. No match gives 0.
    for (const TaskRow& row : config->GetTasks()) {
        if (row.task_type == 5 && row.target_data == nodeId) {
            return row.task_id;
        }
    }
    return 0;
}

int TaskData::GetCopyNodeTaskState(uint32_t nodeId) const
{
    if (!Tasks()) {
        return 2;
    }
    // A node without a task asks for task id 0, which gives 2 (unknown) unless an entry with that
    // id is held.
    return GetTaskState(GetCopyNodeTaskId(nodeId));
}

void TaskData::_Clear()
{
    m_all.clear();
    m_triggerZero.clear();
    m_triggerOne.clear();
}

// The pointer leads into m_all and holds only until the list is next changed or sorted.
const TaskEntry* TaskData::FindTask(uint64_t entryId) const
{
    for (const TaskEntry& entry : m_all) {
        if (entry.entryId == entryId) {
            return &entry;
        }
    }
    return nullptr;
}
