/*
 * Sends the backpack's three requests and applies the replies to the shared backpack, character
 * and leading actor data. A reply enters through Process, is routed by its first word, and its
 * handler then reads the fields in wire order from one cursor, so a field has to be read even when
 * its target is absent. Changed items from a sale, a combination or a used experience item all end
 * in ApplyItems, which posts "on_objs_update" before the handler posts its own notification.
 * Feeding a hero also holds the ready flag from the request until its reply.
 */
#include "BackPackMessageProcesser.h"

#include <vector>

#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "BackPackData.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "GameHelper.h"
#include "HeroWire.h"
#include "Hero.h"
#include "HeroRecords.h"
#include "NetMessages.h"
#include "Network.h"
#include "ReplyDispatch.h"
#include "WireBody.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWNotificationCenter;

namespace {

constexpr uint32_t kHeroRecordSize = 48;

void Post(const char* name)
{
    BWNotificationCenter::GetInstance()->PostNotification(name);
}

HeroRecord ReadHero(CBufferResolve& body)
{
    return ReadHeroRecord(body);
}

} // namespace

bool BackPackMessageProcesser::RequestSell(uint64_t itemId, uint32_t count)
{
    if (count == 0) {
        return false;
    }
    // The item id starts at offset 4, where a plain struct would normally align it to 8 and add
    // padding, so the fields are placed by offset: code at 0, id at 4, count at 12, 16 bytes in
    // all.
    uint8_t body[16] = {};
    PutU32(body, 0, kOpSell);
    PutU64(body, 4, itemId);
    PutU32(body, 12, count);
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

bool BackPackMessageProcesser::RequestCombine(uint32_t goodsId)
{
    const uint32_t body[2] = { kOpCombine, goodsId };
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

bool BackPackMessageProcesser::RequestUseExpItem(uint64_t heroId, uint32_t n, uint64_t itemId)
{
    if (!m_ready) {
        return false;
    }
    // The message is built in the network's shared buffer, so it is reset first and sent before
    // anything else can write there. Both ids go in as low half, then high half, and n goes in
    // twice, after the hero id and again after the item id.
    ByteBuffer& buffer = Network::GetInstance()->GetByteBuffer();
    buffer.Reset();
    buffer.AppendU32(kOpUseExpItem);
    buffer.AppendU64(static_cast<uint32_t>(heroId), static_cast<uint32_t>(heroId >> 32));
    buffer.AppendU32(n);
    buffer.AppendU64(static_cast<uint32_t>(itemId), static_cast<uint32_t>(itemId >> 32));
    buffer.AppendU32(n);
    m_ready = false;
    return SendMessageEx(kRequestType, buffer.GetBuffer(), buffer.GetLength());
}

void BackPackMessageProcesser::OnObjMessage(CBufferResolve& body)
{
    switch (body.ReadU32()) {
    case kOpItemList: OnItemList(body); break;
    case kOpSold: OnSoldOrCombined(body, false); break;
    case kOpCombined: OnSoldOrCombined(body, true); break;
    case kOpExpItemUsed: OnUseExpItem(body); break;
    default: break;
    }
}

void BackPackMessageProcesser::OnItemList(CBufferResolve& body)
{
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    if (!backpack) {
        return;
    }
    backpack->ClearItems();
    // The count comes from the wire, so it is bounded by the record size before it drives the
    // loop. A record with count 0 is read like the others but not added.
    const uint32_t n = body.CapCount(body.ReadU32(), sizeof(BackPackItem));
    for (uint32_t i = 0; i < n; ++i) {
        BackPackItem item;
        body.ReadRecord(item);
        if (item.count != 0) {
            backpack->AddItem(item);
        }
    }
    backpack->SortAll();
}

void BackPackMessageProcesser::OnItemsChanged(CBufferResolve& body, uint32_t n)
{
    std::vector<BackPackItem> items(body.CapCount(n, sizeof(BackPackItem)));
    for (BackPackItem& item : items) {
        body.ReadRecord(item);
    }
    ApplyItems(items.data(), uint32_t(items.size()));
}

void BackPackMessageProcesser::ApplyItems(const BackPackItem* items, uint32_t n)
{
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    if (!backpack) {
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        backpack->UpdateItem(items[i]);
    }
    backpack->SortAll();
    Post("on_objs_update");
}

void BackPackMessageProcesser::OnItemsChanged(CBufferResolve& body)
{
    // The count is an argument, so it is read before the other overload starts and the cursor then
    // stands on the first record.
    OnItemsChanged(body, body.ReadU32());
}

void BackPackMessageProcesser::OnSoldOrCombined(CBufferResolve& body, bool combined)
{
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    // This is the new total, not the amount earned. It is read before the actor is looked up,
    // because the item records follow it and would be misread if the word were left in place.
    const uint32_t silver = body.ReadU32();
    if (LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor()) {
        actor->SetSilver(silver);
    }
    OnItemsChanged(body);
    if (combined) {
        Post("on_combine_equip_success");
        Post("on_combine_book_parts_num_changed");
    } else {
        Post("on_sale_item_success");
    }
}

void BackPackMessageProcesser::OnUseExpItem(CBufferResolve& body)
{
    // Set before the result is looked at, so a refused use also lets the next request go out.
    m_ready = true;
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        Post("on_exp_item_fail");
        ShowErrorCode(result);
        return;
    }
    OnItemsChanged(body);
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    if (!character) {
        return;
    }
    const uint32_t h = body.CapCount(body.ReadU32(), kHeroRecordSize);
    uint32_t levelBefore = 0, expBefore = 0, levelNow = 0, expNow = 0;
    uint64_t heroId = 0;
    for (uint32_t i = 0; i < h; ++i) {
        const HeroRecord hero = ReadHero(body);
        if (i == 0) {
            // The hero is looked up before UpdateHero below applies the record, otherwise the
            // level and experience "before" would already be the new ones. A hero that is not held
            // leaves both at 0.
            if (Hero* held = character->GetHero(hero.dbId)) {
                levelBefore = held->GetLevel();
                expBefore = held->GetExp();
            }
        }
        character->UpdateHero(hero, 0, 1);
        levelNow = hero.level;
        expNow = hero.exp;
        heroId = hero.dbId;
    }
    BWBundle* bundle = BWBundle::CreateRetained();
    bundle->PutUInt32("exp_before", expBefore);
    bundle->PutUInt32("lv_before", levelBefore);
    bundle->PutUInt32("exp_now", expNow);
    bundle->PutUInt32("lv_now", levelNow);
    bundle->PutUInt64("hero_dbid", heroId);
    BWNotificationCenter::GetInstance()->PostNotification("on_exp_item_success", bundle);
}

void MsgObjOperateResult::Process()
{
    ProcessReply(*this, &BackPackMessageProcesser::OnObjMessage);
}
