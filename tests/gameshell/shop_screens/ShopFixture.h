// The lottery, recharge and purchase popups on the headless surface: the hero screens' fixture
// (the common dialogs, the game-server peer on a loopback port, small tables a case writes, the
// screens opened from their layouts in the resource folder), with the reply bodies these screens
// are played and the cool-downs a case sets.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "../hero_screens/HeroScreensFixture.h"
#include "CoolingData.h"
#include "DynamicData.h"

namespace shoptest {

using maintest::U32s;

inline void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A cooling record as the replies carry it.
inline std::vector<uint8_t> CoolingRecord(uint32_t type, uint32_t id, int32_t seconds)
{
    std::vector<uint8_t> out(16, 0);
    Append(out, U32s({ type, id, static_cast<uint32_t>(seconds) }));
    out.resize(out.size() + 8, 0);
    return out;
}

struct Award
{
    uint32_t type, id, count, star;
};

// A 4101 draw reply: kind, count, money, free draws, no coolings unless given, the awards, no lists.
inline std::vector<uint8_t> DrawReply(uint32_t kind, const std::vector<Award>& awards, uint32_t count = 1,
                                      uint32_t freeLeft = 0, uint32_t freeAll = 0)
{
    std::vector<uint8_t> body = U32s({ 4105, 10000, kind, count, 500, freeLeft, freeAll, 0, uint32_t(awards.size()) });
    for (const Award& a : awards) {
        Append(body, U32s({ a.type, a.id, a.count, a.star }));
    }
    Append(body, U32s({ 0, 0, 0, 0 }));
    return body;
}

class ShopFixture : public herotest::HeroScreensFixture
{
protected:
    void SetUp() override
    {
        HeroScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        DynamicData::GetInstance()->SetRefused<CoolingData>(false);
    }

    static CoolingData* Cooling() { return DynamicData::GetInstance()->GetData<CoolingData>(); }

    static void SetCooling(uint32_t type, uint32_t id, int seconds)
    {
        CoolingEntry entry;
        entry.coolingType = type;
        entry.coolingId = id;
        entry.secondsLeft = seconds;
        Cooling()->UpdateCooling(entry);
    }

    // The request bodies of a type the peer has seen, as words.
    std::vector<std::vector<uint32_t>> Bodies(uint16_t type, size_t count = 1)
    {
        std::vector<std::vector<uint32_t>> out;
        for (const GameServerPeer::Frame& frame : Sent(type, count)) {
            std::vector<uint32_t> words(frame.body.size() / 4);
            std::memcpy(words.data(), frame.body.data(), words.size() * 4);
            out.push_back(words);
        }
        return out;
    }
};

} // namespace shoptest
