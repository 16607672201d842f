// Goods in the backpack: selling (6005), combining (6009) and feeding experience items to a hero
// (6011) under type 5999, and the replies under type 6000 (the full list, sold, combined, used).
// The ready flag lets one experience-item request be under way at a time. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;
struct BackPackItem;

class BackPackMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 5999;
    static constexpr uint32_t kOpItemList = 6002;
    static constexpr uint32_t kOpSell = 6005;
    static constexpr uint32_t kOpSold = 6006;
    static constexpr uint32_t kOpCombine = 6009;
    static constexpr uint32_t kOpCombined = 6010;
    static constexpr uint32_t kOpUseExpItem = 6011;
    static constexpr uint32_t kOpExpItemUsed = 6012;
    static constexpr uint32_t kResultSuccess = 10000;

    // Nothing for a count of 0.
    bool RequestSell(uint64_t itemId, uint32_t count);
    bool RequestSale(uint64_t itemId, uint32_t count) { return RequestSell(itemId, count); }
    bool RequestCombine(uint32_t goodsId);
    // Nothing while not ready; sending clears the flag, the reply sets it again.
    bool RequestUseExpItem(uint64_t heroId, uint32_t n, uint64_t itemId);
    void SetReady(bool ready) { m_ready = ready; }
    bool IsReady() const { return m_ready; }

    void OnObjMessage(CBufferResolve& body);
    void OnItemList(CBufferResolve& body);
    // n records from the cursor into the backpack, then "on_objs_update" (the records are read
    // past without a backpack, so what follows them stays in place).
    void OnItemsChanged(CBufferResolve& body, uint32_t n);
    // Each record into the backpack, the backpack sorted, then "on_objs_update"; nothing without it.
    void ApplyItems(const BackPackItem* items, uint32_t n);
    // The records of a reply that carries n and its records at the cursor (17008's too).
    void OnItemsChanged(CBufferResolve& body);
    void OnSoldOrCombined(CBufferResolve& body, bool combined);
    void OnUseExpItem(CBufferResolve& body);

private:
    bool m_ready = true;
};
