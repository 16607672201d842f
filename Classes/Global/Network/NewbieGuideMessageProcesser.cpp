/*
 * Keeps the newbie guide's progress in step with the server. A save goes out as one request, and
 * both the full list and the save reply come back through OnGuideMessage, which picks the handler
 * by the leading opcode. The full list replaces the stored records and is announced by a
 * notification; a save reply stores its records one by one and also updates the guide manager's
 * flags and triggers.
 */
#include "NewbieGuideMessageProcesser.h"

#include "BWNotificationCenter.h"
#include "CBufferResolve.h"
#include "DynamicData.h"
#include "GameHelper.h"
#include "NetMessages.h"
#include "Network.h"
#include "NewbieGuideData.h"
#include "NewbieGuideManager.h"
#include "ReplyDispatch.h"

bool NewbieGuideMessageProcesser::RequestSaveGuide(uint32_t stageType, uint32_t stepIndex, uint32_t remark)
{
    // The order is the wire order: four 32-bit values, 16 bytes, opcode first.
    const uint32_t body[4] = { kOpSave, stageType, stepIndex, remark };
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

void NewbieGuideMessageProcesser::OnGuideMessage(CBufferResolve& body)
{
    // This read consumes the opcode, so each handler starts at the field after it.
    switch (body.ReadU32()) {
    case kOpGuideData: OnGuideData(body); break;
    case kOpSaveReply: OnSaveGuideResult(body); break;
    default: break;
    }
}

void NewbieGuideMessageProcesser::OnGuideData(CBufferResolve& body)
{
    NewbieGuideData* data = DynamicData::GetInstance()->GetData<NewbieGuideData>();
    if (!data) {
        return;
    }
    data->Clear();
    const uint32_t count = body.CapCount(body.ReadU32(), sizeof(NewbieGuideRecord));
    for (uint32_t i = 0; i < count; ++i) {
        NewbieGuideRecord record;
        body.ReadRecord(record);
        data->SetRecord(record);
    }
    // Raised only after the loop, with the records in place; a list of zero records counts as
    // received too.
    data->SetReceived(true);
    // The manager is made here at the latest: the main screen of a returning player may open
    // before the notification is delivered, and only an existing manager lets it check the guide.
    NewbieGuideManager::GetInstance();
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_ng_data_received");
}

// 0 means no trigger. The numbers follow no formula (16 gives 6, 17 gives 4), and stage 11 counts
// only at step 1.
int NewbieGuideMessageProcesser::TriggerOfStage(int32_t stageType, int32_t stepIndex)
{
    switch (stageType) {
    case 10: return 1;
    case 11: return stepIndex == 1 ? 2 : 0;
    case 16: return 6;
    case 17: return 4;
    case 18: return 5;
    case 19: return 7;
    case 20: return 8;
    case 21: return 9;
    case 22: return 10;
    case 23: return 11;
    default: return 0;
    }
}

void NewbieGuideMessageProcesser::OnSaveGuideResult(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    // On failure the rest of the body stays unread and no record changes.
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    NewbieGuideData* data = DynamicData::GetInstance()->GetData<NewbieGuideData>();
    if (!data) {
        return;
    }
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    const uint32_t count = body.CapCount(body.ReadU32(), sizeof(NewbieGuideRecord));
    for (uint32_t i = 0; i < count; ++i) {
        NewbieGuideRecord record;
        body.ReadRecord(record);
        data->SetRecord(record);
        // The trigger below ignores the remark: stage 11, step 1, remark 0 passes false here yet
        // marks trigger 2 done.
        guide->SetGuideFlag(static_cast<unsigned int>(record.stageType), record.remark == 1);
        if (const int trigger = TriggerOfStage(record.stageType, record.stepIndex)) {
            guide->SetTriggerDone(trigger, 1);
        }
    }
}

void MsgNewbieGuideOperateResult::Process()
{
    ProcessReply(*this, &NewbieGuideMessageProcesser::OnGuideMessage);
}
