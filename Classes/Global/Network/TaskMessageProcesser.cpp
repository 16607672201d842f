/*
 * Sends the request for a task's award and applies the task messages that come back. OnTaskMessage
 * consumes the operation code and passes the rest of the body to one handler, which changes the
 * task, character or backpack data first and tells the screens afterwards. Listeners are reached
 * through notifications, the copy screen directly and the award window through a bundle.
 */
#include "TaskMessageProcesser.h"

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "BaseDataConfig.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CopyController.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "NetMessages.h"
#include "Network.h"
#include "ReplyDispatch.h"
#include "TaskData.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;

namespace {

// Does nothing unless the manager hands back an opened copy screen.
void RefreshCopyScreen()
{
    if (auto* copy = GameControllerManager::GetOpened<CopyController>("CopyWnd")) {
        copy->RefreshMapPage();
    }
}

} // namespace

bool TaskMessageProcesser::RequestTaskAward(uint32_t taskId)
{
    if (taskId == 0) {
        return false;
    }
    ByteBuffer& buffer = Network::GetInstance()->GetByteBuffer();
    // The buffer belongs to Network and is shared, so whatever an earlier request left in it must
    // go before this one is appended.
    buffer.Reset();
    buffer.AppendU32(kOpAward);
    buffer.AppendU32(taskId);
    if (!m_ready) {
        return false;
    }
    // The award reply does not raise the flag again, whether it grants or refuses; the next
    // request waits for a SetReady with a value other than 0.
    m_ready = false;
    return SendMessageEx(kRequestType, buffer.GetBuffer(), buffer.GetLength());
}

void TaskMessageProcesser::OnTaskMessage(CBufferResolve& body)
{
    switch (body.ReadU32()) {
    case kOpTaskList: OnTaskList(body); break;
    case kOpTaskRemoved: OnTaskRemoved(body); break;
    case kOpAwardReply: OnTaskAward(body); break;
    default: break;
    }
}

void TaskMessageProcesser::OnTaskList(CBufferResolve& body)
{
    TaskData* tasks = DynamicData::GetInstance()->GetData<TaskData>();
    if (!tasks) {
        return;
    }
    // Entries are merged by UpdateTask. A task missing from the push is not removed here; that
    // takes the separate removal message.
    const uint32_t count = body.CapCount(body.ReadU32(), sizeof(TaskEntry));
    for (uint32_t i = 0; i < count; ++i) {
        TaskEntry entry;
        body.ReadRecord(entry);
        tasks->UpdateTask(entry);
    }
    // Posted once behind the loop, so listeners see the whole batch, and also for an empty list.
    BWNotificationCenter::GetInstance()->PostNotification("on_task_update");
}

void TaskMessageProcesser::OnTaskRemoved(CBufferResolve& body)
{
    TaskData* tasks = DynamicData::GetInstance()->GetData<TaskData>();
    if (!tasks) {
        return;
    }
    // The task goes first, so that the listeners and the copy screen refresh without it.
    tasks->RemoveTask(body.ReadU32());
    BWNotificationCenter::GetInstance()->PostNotification("on_task_update");
    RefreshCopyScreen();
}

void TaskMessageProcesser::OnTaskAward(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    // A refusal is shown before any data is looked up, so it does not depend on the character or
    // backpack being there.
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    if (!character || !backpack) {
        return;
    }
    // All six values are read even when there is no actor, which leaves the cursor at the item
    // count.
    const uint32_t taskId = body.ReadU32();
    const uint32_t level = body.ReadU32();
    const uint32_t exp = body.ReadU32();
    const uint32_t strength = body.ReadU32();
    const uint32_t gold = body.ReadU32();
    const uint32_t silver = body.ReadU32();
    if (LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor()) {
        // Taken before SetLevel, or the comparison below would find no rise: 9 to 10 marks the
        // class-up as pending, 10 to 10 does not.
        const uint32_t oldLevel = actor->GetLevel();
        actor->SetLevel(level);
        actor->SetExp(exp);
        actor->SetStrength(strength);
        if (oldLevel < level) {
            character->SavePlayerLevelAfter();
            character->SetClassUpPending(true);
        }
        actor->SetGold(gold);
        actor->SetSilver(silver);
    }
    const uint32_t objects = body.CapCount(body.ReadU32(), sizeof(BackPackItem));
    for (uint32_t i = 0; i < objects; ++i) {
        BackPackItem item;
        body.ReadRecord(item);
        backpack->UpdateItem(item);
    }
    RefreshCopyScreen();
    if (BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>()) {
        PlayEffect(base->GetString("DEFAULT_TASK_AUDIO_EFFECT", ""), false);
    }
    // Carries the task id to the award window under the key "taskCfgId".
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("taskCfgId", taskId);
    GameControllerManager::GetInstance()->OpenControllerWithEffect("TaskAwardWnd", 1, bundle);
    // Comes last, when the properties and the items are already stored.
    BWNotificationCenter::GetInstance()->PostNotification("on_character_property_changed");
}

void MsgTaskResult::Process()
{
    ProcessReply(*this, &TaskMessageProcesser::OnTaskMessage);
}
