// The hero messages of the character processer: the hero list that the game server pushes after
// the backpack when the game is entered.
#include "CharacterMessageProcesser.h"

#include "BWLog.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "DynamicData.h"
#include "HeroWire.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"

void MsgHero::Process()
{
    CharacterMessageProcesser* processer =
        MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
    if (!processer) {
        return;
    }
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    const uint32_t operation = body.ReadU32();
    if (operation == CharacterMessageProcesser::kOpHeroList) {
        processer->OnHeroList(body);
    }
}

void CharacterMessageProcesser::OnHeroList(CBufferResolve& body)
{
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    if (!character) {
        return;
    }
    // A count beyond the frame is cut to the records it holds.
    const uint32_t count = body.CapCount(body.ReadU32(), kHeroWireRecordSize);
    for (uint32_t i = 0; i < count; ++i) {
        character->UpdateHero(ReadHeroRecord(body), 1, 1);
    }
    character->RefreshHeroLists();
}
