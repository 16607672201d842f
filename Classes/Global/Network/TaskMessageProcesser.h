// Tasks: the award request (749/780) and the task pushes under type 750 (the list, a removed task,
// the award reply). One flag, ready, lets a single award request be under way: sending clears it
// and the task screens set it again. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class TaskMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 749;
    static constexpr uint32_t kOpTaskList = 751;
    static constexpr uint32_t kOpTaskRemoved = 752;
    static constexpr uint32_t kOpAward = 780;
    static constexpr uint32_t kOpAwardReply = 781;
    static constexpr uint32_t kResultSuccess = 10000;

    // Nothing for id 0 or while not ready; sending clears the flag.
    bool RequestTaskAward(uint32_t taskId);
    bool RequestClaimTask(uint32_t taskId) { return RequestTaskAward(taskId); }
    void SetReady(int flag) { m_ready = flag != 0; }
    bool IsReady() const { return m_ready; }

    void OnTaskMessage(CBufferResolve& body);
    void OnTaskList(CBufferResolve& body);
    void OnTaskRemoved(CBufferResolve& body);
    void OnTaskAward(CBufferResolve& body);

private:
    bool m_ready = true;
};
