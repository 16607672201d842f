/*
 * Carries out the answers to the dungeon screens' confirm boxes. Each handler drops a press of any
 * other button, then passes a request to a message processer when the manager returns one.
 * Handlers that need data cast the box's user object to a bundle and do nothing if that cast
 * fails.
 */
#include "CopyConfirm.h"

#include "BWBundle.h"
#include "BattleMessageProcesser.h"
#include "CharacterData.h"
#include "CharacterMessageProcesser.h"
#include "DynamicData.h"
#include "MapMessageProcesser.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWBundle;

CopyConfirm* CopyConfirm::GetShared()
{
    static CopyConfirm* shared = nullptr;
    // Built on the first call, without a lock, and never deleted here.
    if (!shared) {
        shared = new CopyConfirm();
    }
    return shared;
}

void CopyConfirm::OnStrengthConfirmed(int, int button, const char*, ember::EMObject*)
{
    if (button != kConfirmButton) {
        return;
    }
    if (auto* character = MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()) {
        character->RequestStrengthBuyInfo();
    }
}

void CopyConfirm::OnGoToMapConfirmed(int, int button, const char*, ember::EMObject* user)
{
    auto* bundle = dynamic_cast<BWBundle*>(user);
    if (button != kConfirmButton || !bundle) {
        return;
    }
    const uint32_t target = bundle->GetUInt32("target_map_id");
    // A bundle without a map id stops here, before the replay state is touched.
    if (target == 0) {
        return;
    }
    if (CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>()) {
        // The flag is written in both cases, so a journey that wants no reopening also clears an
        // older pending one. It is set before the map request, so it is in place however soon the
        // map change arrives.
        const bool reopen = bundle->GetUInt32("need_open_controller") == 1;
        character->SetCopyReplayPending(reopen);
        if (reopen) {
            character->SetCopyReplayType(bundle->GetUInt32("copy_type"));
        }
    }
    if (auto* maps = MessageProcesserManager::GetInstance()->GetProcesser<MapMessageProcesser>()) {
        maps->RequestEnterMap(target);
    }
}

void CopyConfirm::OnBuyTimesConfirmed(int, int button, const char*, ember::EMObject* user)
{
    auto* bundle = dynamic_cast<BWBundle*>(user);
    if (button != kConfirmButton || !bundle) {
        return;
    }
    if (auto* battle = MessageProcesserManager::GetInstance()->GetProcesser<BattleMessageProcesser>()) {
        battle->RequestBuyNodeTimes(bundle->GetUInt32("copy_node_id"));
    }
}

void CopyConfirm::OnBuyTicketsConfirmed(int, int button, const char*, ember::EMObject*)
{
    if (button != kConfirmButton) {
        return;
    }
    if (auto* battle = MessageProcesserManager::GetInstance()->GetProcesser<BattleMessageProcesser>()) {
        battle->RequestBuyRushTickets();
    }
}
