// The newbie guide's saved progress: the save request (18001/18004) and the guide pushes under
// type 18002 (the saved records after login, the save reply). Stateless. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class NewbieGuideMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 18001;
    static constexpr uint32_t kOpGuideData = 18003;
    static constexpr uint32_t kOpSave = 18004;
    static constexpr uint32_t kOpSaveReply = 18005;
    static constexpr uint32_t kResultSuccess = 10000;

    bool RequestSaveGuide(uint32_t stageType, uint32_t stepIndex, uint32_t remark);

    void OnGuideMessage(CBufferResolve& body);
    void OnGuideData(CBufferResolve& body);
    void OnSaveGuideResult(CBufferResolve& body);
    // The trigger kind a saved stage type marks as fired (0 for none).
    static int TriggerOfStage(int32_t stageType, int32_t stepIndex);
};
