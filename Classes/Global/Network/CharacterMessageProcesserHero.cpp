// The hero messages of the character processer: the hero list that the game server pushes after
// the backpack when the game is entered, and the recruit reply, which shows the new hero on the
// reveal while the roster is open.
#include "CharacterMessageProcesser.h"

#include "BWBundle.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "HeroConfig.h"
#include "HeroListController.h"
#include "HeroWire.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"
#include "RuneData.h"
#include "RuneMessageProcesser.h"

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
    } else if (operation == CharacterMessageProcesser::kOpRecruitHeroReply) {
        processer->OnHeroRecruited(body);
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

void CharacterMessageProcesser::OnHeroRecruited(CBufferResolve& body)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    const uint32_t silver = body.ReadU32();
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    if (character) {
        character->SetPlayerResource(100, silver);
    }
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_character_property_changed");
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    const uint32_t items = body.CapCount(body.ReadU32(), sizeof(BackPackItem));
    for (uint32_t i = 0; i < items; ++i) {
        BackPackItem item;
        body.ReadRecord(item);
        if (backpack) {
            backpack->UpdateItem(item);
        }
    }
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    GameControllerManager* screens = GameControllerManager::GetInstance();
    const uint32_t records = body.CapCount(body.ReadU32(), kHeroWireRecordSize);
    for (uint32_t i = 0; i < records; ++i) {
        const HeroRecord record = ReadHeroRecord(body);
        if (character) {
            character->UpdateHero(record, 1, 1);
        }
        const HeroRow* row = heroes ? heroes->GetHero(record.cfgId) : nullptr;
        auto* roster = screens->HasController("HeroListWnd")
                           ? dynamic_cast<HeroListController*>(screens->GetController("HeroListWnd"))
                           : nullptr;
        if (!row || !roster || !roster->IsOpened()) {
            continue;
        }
        ember::brightwork::BWBundle* bundle = ember::brightwork::BWBundle::Create();
        bundle->PutUInt32("have_hero", 0);
        bundle->PutString("hero_name", row->name.c_str());
        bundle->PutUInt32("hero_view_id", row->view_id);
        bundle->PutUInt32("hero_star", row->allow_recruit);
        bundle->PutUInt32("hero_stone", 0);
        screens->OpenControllerWithEffect("ShowHeroWnd", ember::brightwork::kBWEffectNone, bundle);
        if (!row->hero_se.empty()) {
            PlayEffect(row->hero_se.c_str(), false);
        }
    }
    const uint32_t skills = body.CapCount(body.ReadU32(), sizeof(HeroSkillEntry));
    for (uint32_t i = 0; i < skills; ++i) {
        HeroSkillEntry entry;
        body.ReadRecord(entry);
        if (character) {
            character->UpdateHeroSkill(entry);
        }
    }
    // Without skills the server's reply is not a whole recruit: the lists stay as they were.
    if (skills == 0) {
        return;
    }
    MessageProcesserManager::GetInstance()->GetProcesser<RuneMessageProcesser>();
    RuneData* runes = DynamicData::GetInstance()->GetData<RuneData>();
    const uint32_t runeCount = body.CapCount(body.ReadU32(), sizeof(RuneRecord));
    for (uint32_t i = 0; i < runeCount; ++i) {
        RuneRecord rune;
        body.ReadRecord(rune);
        if (runes) {
            runes->UpdateRuneRecord(&rune);
        }
    }
    if (character) {
        character->RefreshHeroLists();
        character->RecalculateHeroes();
    }
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_hero_num_changed");
}
