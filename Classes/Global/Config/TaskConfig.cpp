/*
 * Reads the task records into m_tasks and finds tasks by id. A record whose task_id is 0 empties
 * the whole table and fails the parse, so GetTask searches only rows with a non-zero id. Rows are
 * appended, so a second parse without a clear in between adds behind the rows already held.
 */
#include "TaskConfig.h"

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

bool TaskConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* record = FirstRecord(path, "task_cfg.xml", data, size, &document);
    if (!record) {
        return false;
    }
    // The number is one-based and serves the log line alone: a zero id in the third record is
    // reported as 3, and the two rows stored before it are dropped.
    for (int number = 1; record; record = record->next_sibling(), ++number) {
        TaskRow row;
        row.task_id = BWXmlUtil::GetAttributeUInt(record, "task_id", 0);
        row.name = BWXmlUtil::GetAttribute(record, "name");
        row.trigger_type = BWXmlUtil::GetAttributeUInt(record, "trigger_type", 0);
        row.task_type = BWXmlUtil::GetAttributeUInt(record, "task_type", 0);
        row.judge_type = BWXmlUtil::GetAttributeInt(record, "judge_type", 0);
        row.write_type = BWXmlUtil::GetAttributeUInt(record, "write_type", 0);
        row.num = BWXmlUtil::GetAttributeUInt(record, "num", 0);
        row.target_data = BWXmlUtil::GetAttributeUInt(record, "target_data", 0);
        row.exp = BWXmlUtil::GetAttributeUInt(record, "exp", 0);
        row.gold = BWXmlUtil::GetAttributeUInt(record, "gold", 0);
        row.silver = BWXmlUtil::GetAttributeUInt(record, "silver", 0);
        row.obj = BWXmlUtil::GetAttributeUInt(record, "obj", 0);
        row.obj_num = BWXmlUtil::GetAttributeUInt(record, "obj_num", 0);
        row.dscp = BWXmlUtil::GetAttribute(record, "dscp");
        row.icon = BWXmlUtil::GetAttribute(record, "icon");
        row.target_window_id = BWXmlUtil::GetAttributeUInt(record, "target_window_id", 0);
        row.target_window_data = BWXmlUtil::GetAttribute(record, "target_window_data");
        if (row.task_id == 0) {
            LogRefusedRecord(path, number, "task_id", WrittenAttribute(record, "task_id"));
            _ClearConfigFileDatas();
            return false;
        }
        m_tasks.push_back(std::move(row));
    }
    return true;
}

const TaskRow* TaskConfig::GetTask(unsigned int taskId) const
{
    if (taskId == 0) {
        return nullptr;
    }
    // The scan stops at the first match, so a later row with the same id can be reached through
    // GetTasks only. The pointer refers into m_tasks and must not be kept across a clear or a
    // further parse.
    for (const TaskRow& task : m_tasks) {
        if (task.task_id == taskId) {
            return &task;
        }
    }
    return nullptr;
}
