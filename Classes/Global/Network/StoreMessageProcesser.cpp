/*
 * Sends the buy and refresh requests and applies the store replies to the offers, the money and
 * the backpack. OnStoreMessage filters the code, tests the result and reads the lists in wire
 * order before it calls a handler, so a refused list changes nothing. A store list replaces the
 * offers, while the bought and refreshed replies update single offers of one store. For gold, the
 * price is worked out as a difference and reported to analytics, which requires reading the old
 * gold before the new total is stored.
 */
#include "StoreMessageProcesser.h"

#include <cstring>

#include "Analytics.h"
#include "BWLog.h"
#include "BWNotificationCenter.h"
#include "CBufferResolve.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "NetMessages.h"
#include "Network.h"
#include "WireBody.h"

using ember::brightwork::BWNotificationCenter;

namespace {

template <class T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

void Post(const char* name)
{
    BWNotificationCenter::GetInstance()->PostNotification(name);
}

// Without a language table the text is empty, so a missing name does not hold back the caller's
// report.
std::string Text(uint32_t id)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    return language ? language->GetFormatString(id) : std::string();
}

// A counted list at the cursor into its table; false (and one error line) past the bound, so the
// caller applies nothing.
template <class T>
bool ReadList(CBufferResolve& body, uint32_t code, std::vector<T>& out)
{
    const uint32_t count = body.ReadU32();
    if (count > StoreMessageProcesser::kMaxRecords) {
        BW_LOG_ERROR("Store reply %u: %u records, at most %u fit", code, count, StoreMessageProcesser::kMaxRecords);
        return false;
    }
    // The size comes from CapCount, given the count and the record size. Records are then read one
    // after another, which leaves the cursor at the next list.
    out.resize(body.CapCount(count, sizeof(T)));
    for (T& record : out) {
        body.ReadRecord(record);
    }
    return true;
}

// Current gold less the new value, in double precision so that neither unsigned value wraps.
double GoldPrice(LeadingActor& actor, uint32_t money)
{
    return static_cast<double>(actor.GetGold()) - static_cast<double>(money);
}

} // namespace

bool StoreMessageProcesser::RequestBuy(uint32_t storeType, uint32_t position)
{
    // Three 32-bit fields: the operation code at 0, the store at 4 and the offer's position at 8.
    // No price is sent.
    uint8_t body[12] = {};
    PutU32(body, 0, kOpBuy);
    PutU32(body, 4, storeType);
    PutU32(body, 8, position);
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

bool StoreMessageProcesser::RequestRefresh(uint32_t storeType)
{
    uint8_t body[8] = {};
    PutU32(body, 0, kOpRefresh);
    PutU32(body, 4, storeType);
    return SendMessageEx(kRequestType, body, static_cast<int32_t>(sizeof(body)));
}

void StoreMessageProcesser::OnStoreMessage(CBufferResolve& body)
{
    if (!body.GetCursor()) {
        return;
    }
    const uint32_t code = body.ReadU32();
    // The request codes 11003, 11005 and 11007 are not accepted here; only their replies are.
    if (code != kOpStoreList && code != kOpBought && code != kOpRefreshed) {
        return;
    }
    const uint32_t result = body.ReadU32();
    if (result != kResultSuccess) {
        ShowErrorCode(result);
        return;
    }
    GoodsList goods;
    if (code == kOpStoreList) {
        // This field is not used, but it has to be read to move the cursor on to the tip count.
        body.ReadU32();
        // The bound of 100 does not apply to tips; their count goes through CapCount alone, with
        // 120 bytes per tip.
        std::vector<std::string> tips(body.CapCount(body.ReadU32(), kTipSize));
        for (std::string& tip : tips) {
            char text[kTipSize];
            body.ReadBytes(text, kTipSize);
            // A tip that fills its field is cut at the field's end.
            tip.assign(text, strnlen(text, kTipSize));
        }
        if (ReadList(body, code, goods)) {
            OnStoreList(tips, goods);
        }
        return;
    }
    // The bought and refreshed replies share this head and the offer list, so both are read once
    // here.
    const uint32_t storeType = body.ReadU32();
    const uint32_t moneyType = body.ReadU32();
    const uint32_t money = body.ReadU32();
    if (!ReadList(body, code, goods)) {
        return;
    }
    // A refreshed reply ends with its offers. Only a bought reply goes on with the item records,
    // which are read next.
    if (code == kOpRefreshed) {
        OnRefresh(storeType, moneyType, money, goods);
        return;
    }
    ItemList items;
    if (ReadList(body, code, items)) {
        OnBuy(storeType, moneyType, money, goods, items);
    }
}

void StoreMessageProcesser::OnStoreList(const std::vector<std::string>& tips, const GoodsList& goods)
{
    StoreData* store = Data<StoreData>();
    if (!store) {
        return;
    }
    // The list covers the stores together, so the old offers go first and a store without offers
    // in this reply ends up empty.
    store->ClearGoods();
    // One running position per store, as the offers of different stores may come mixed. With
    // offers for stores A, B, A, the positions are 0, 0 and 1.
    uint32_t counts[StoreData::kStoreTypeCount] = {};
    for (const StoreGoods& offer : goods) {
        const uint32_t type = offer.storeType;
        // An unknown store is skipped before its type is used as an index; the subtraction below
        // would otherwise leave the counts array.
        if (type < StoreData::kFirstStoreType || type >= StoreData::kFirstStoreType + StoreData::kStoreTypeCount) {
            continue;
        }
        store->SetGoods(type, counts[type - StoreData::kFirstStoreType]++, offer);
        // Only a type with offers in this reply takes its tips; the others keep theirs.
        store->SetTips(type, tips);
    }
    Post("on_store_obj_changed");
}

void StoreMessageProcesser::OnBuy(uint32_t storeType, uint32_t moneyType, uint32_t money, const GoodsList& goods,
                                  const ItemList& items)
{
    StoreData* store = Data<StoreData>();
    BackPackData* backpack = Data<BackPackData>();
    CharacterData* character = Data<CharacterData>();
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    const bool gold = moneyType == kMoneyGold;
    // Everything needed is checked before the first change, so the purchase is not applied in
    // part. The leading actor matters only for gold, where its balance gives the price.
    if (!store || !backpack || !character || (gold && !actor)) {
        return;
    }
    std::string item;
    double price = 0.0;
    if (gold) {
        item = Text(kBuyItemText);
        // Taken now, because money is the new total and the old one is needed too: 800 held and
        // 650 left make a price of 150. The report itself waits until the end of the method.
        price = GoldPrice(*actor, money);
    }
    character->SetPlayerResource(static_cast<int>(moneyType), money);
    Post("on_character_property_changed");
    for (const StoreGoods& offer : goods) {
        store->UpdateGoods(storeType, offer);
    }
    // Posted once the offers are updated but before the backpack takes the new items, so the
    // backpack may not be relied on at this point.
    Post("on_store_obj_buyed");
    for (const BackPackItem& record : items) {
        backpack->UpdateItem(record);
    }
    if (gold) {
        // The last item record names the purchase; a reply without items is reported with id 0.
        const uint32_t goodsId = items.empty() ? 0 : items.back().goodsId;
        // The report's name joins the text and the id, so a text "Offer" and id 305 give
        // "Offer_305".
        item += "_" + std::to_string(goodsId);
        AnalyticsBuy(item.c_str(), 1, price);
    }
}

void StoreMessageProcesser::OnRefresh(uint32_t storeType, uint32_t moneyType, uint32_t money, const GoodsList& goods)
{
    StoreData* store = Data<StoreData>();
    BackPackData* backpack = Data<BackPackData>();
    CharacterData* character = Data<CharacterData>();
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    const bool gold = moneyType == kMoneyGold;
    if (!store || !backpack || !character || (gold && !actor)) {
        return;
    }
    if (gold) {
        // Reported before the money is stored, for the same reason as in OnBuy: afterwards the old
        // balance could no longer be relied on for the difference.
        AnalyticsBuy(Text(kRefreshItemText).c_str(), 1, GoldPrice(*actor, money));
    }
    character->SetPlayerResource(static_cast<int>(moneyType), money);
    // Updates the offers the reply names within this store and clears nothing, so other stores
    // keep theirs.
    for (const StoreGoods& offer : goods) {
        store->UpdateGoods(storeType, offer);
    }
    Post("on_store_obj_changed");
}

void MsgStoreOperateResult::Process()
{
    StoreMessageProcesser* processer = MessageProcesserManager::GetInstance()->GetProcesser<StoreMessageProcesser>();
    if (!processer) {
        return;
    }
    // The resolver is copied and then pointed at this message, so OnStoreMessage starts at the
    // operation code with a cursor of its own.
    CBufferResolve body = Network::GetInstance()->GetBufferResolve();
    body.SetBody(*this);
    processer->OnStoreMessage(body);
}
