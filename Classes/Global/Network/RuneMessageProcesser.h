// The rune side of the protocol: the rune screens send their requests under type 13001 themselves;
// the replies and pushes under 13002 (all runes, a slot opened, a rune refreshed, a refreshed rune
// kept) are applied here to the rune, character and backpack data and the leading actor. Every
// list is taken whole into a table of its bound before anything is applied. Stateless. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "HeroRecords.h"
#include "IMessageProcesser.h"
#include "RuneData.h"

class CBufferResolve;
struct BackPackItem;

class RuneMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 13001;
    static constexpr uint16_t kReplyType = 13002;
    static constexpr uint32_t kOpRuneList = 13004;
    static constexpr uint32_t kOpOpenSlot = 13005;
    static constexpr uint32_t kOpSlotOpened = 13006;
    static constexpr uint32_t kOpRefresh = 13007;
    static constexpr uint32_t kOpRefreshed = 13008;
    static constexpr uint32_t kOpKeep = 13009;
    static constexpr uint32_t kOpKept = 13010;
    static constexpr uint32_t kResultSuccess = 10000;
    static constexpr uint32_t kRefreshItemText = 20100283;
    // Table bounds of the replies.
    static constexpr uint32_t kMaxListRunes = 2000;
    static constexpr uint32_t kMaxSlotRecords = 100;
    static constexpr uint32_t kMaxRefreshRunes = 10;
    static constexpr uint32_t kMaxKeptHeroes = 100;

    typedef std::vector<RuneRecord> RuneList;
    typedef std::vector<HeroRecord> HeroList;

    // A 13002 body from its operation code on: the result is tested before any handler, pushes
    // included; codes other than 13004, 13006, 13008 and 13010 are ignored.
    void OnRuneMessage(CBufferResolve& body);
    void OnRuneList(uint32_t count, const RuneRecord* records);
    void OnRuneSlotOpened(uint32_t silver, uint32_t runeCount, const RuneRecord* runes, uint32_t itemCount,
                          const BackPackItem* items, uint32_t heroCount, const HeroRecord* heroes);
    void OnRuneRefreshed(uint32_t resourceType, uint32_t value, uint32_t count, const RuneRecord* runes);
    void OnRuneRefreshKept(uint32_t runeCount, const RuneRecord* runes, uint32_t heroCount, const HeroRecord* heroes);
};
