// Every task's static description ("task_cfg.xml"): texts, trigger and goal, rewards, icon and the
// window its Go button opens. Kept in file order, repeats included. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "IConfig.h"

struct TaskRow
{
    unsigned int task_id = 0;
    std::string name;
    unsigned int trigger_type = 0;
    unsigned int task_type = 0;
    int judge_type = 0;
    unsigned int write_type = 0;
    unsigned int num = 0;
    unsigned int target_data = 0;
    unsigned int exp = 0;
    unsigned int gold = 0;
    unsigned int silver = 0;
    unsigned int obj = 0;
    unsigned int obj_num = 0;
    std::string dscp;
    std::string icon;
    unsigned int target_window_id = 0;
    std::string target_window_data;
};

class TaskConfig : public IConfig
{
public:
    // The first task of the id in file order, or null (id 0 included).
    const TaskRow* GetTask(unsigned int taskId) const;
    const std::vector<TaskRow>& GetTasks() const { return m_tasks; }

    void _ClearConfigFileDatas() override { m_tasks.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("task_cfg.xml"); }
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::vector<TaskRow> m_tasks;
};
