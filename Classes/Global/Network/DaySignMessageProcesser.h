// Daily sign-in on types 9101/9102: the sign-in request, and the month, sign-in result and
// open-on-main replies applied to DaySignData, the leading actor's resources and the backpack.
// Stateless. Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;
struct DaySignEntry;
struct BackPackItem;

class DaySignMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 9101;
    static constexpr uint32_t kOpMonth = 9103;
    static constexpr uint32_t kOpSign = 9105;
    static constexpr uint32_t kOpMonthInfo = 9104;
    static constexpr uint32_t kOpSignResult = 9106;
    static constexpr uint32_t kOpOpenOnMain = 9140;
    static constexpr uint32_t kResultSuccess = 10000;
    // The room a reply is read into; a surplus is read past, never stored.
    static constexpr uint32_t kMaxMonthEntries = 100;
    static constexpr uint32_t kMaxSignEntries = 10;
    static constexpr uint32_t kMaxSignItems = 100;

    bool RequestMonth();
    bool SignDay(uint32_t day);
    // The name the sign-in screen calls.
    bool RequestSign(uint32_t day) { return SignDay(day); }

    void OnDaySignMessage(CBufferResolve& body);
    void OnMonthInfo(uint32_t today, uint32_t entryCount, uint32_t month, uint32_t year, const DaySignEntry* entries,
                     uint32_t signedToday);
    void OnSignResult(uint32_t resourceType, uint32_t resourceTotal, uint32_t strength, uint32_t entryCount,
                      const DaySignEntry* entries, uint32_t itemCount, const BackPackItem* items,
                      uint32_t signedToday);
};
