// The arena screens, the leaderboards and the rank ladder on the headless surface: the hero screens'
// fixture (loopback game-server peer, leading actor 77, hero tables, message boxes, toasts) with the
// shipped texts and base data, stand-ins for the formation, recharge and rule screens, and the
// arena rows and details the cases build.
#pragma once

#include <string>
#include <vector>

#include "../hero_screens/HeroScreensFixture.h"
#include "ArenaData.h"
#include "BaseDataConfig.h"
#include "CoolingData.h"
#include "FormationInfoData.h"
#include "LanguageConfig.h"
#include "WireBodyBuilder.h"

namespace arenatest {

using testwire::Body;

inline std::vector<uint8_t> TargetRow(uint64_t rank, uint64_t id, uint32_t level, uint32_t power,
                                      const std::string& avatar, const std::string& nick)
{
    return Body().U64(rank).U64(id).U32(level).U32(power).Zeros(8).Text(avatar, 40).Text(nick, 32).bytes;
}

inline ArenaTarget Target(uint64_t rank, uint64_t id, const std::string& nick, uint32_t level = 9,
                          uint32_t power = 1200)
{
    ArenaTarget t;
    const auto bytes = TargetRow(rank, id, level, power, "face.png", nick);
    std::copy(bytes.begin(), bytes.end(), t.bytes);
    return t;
}

class ArenaFixture : public herotest::HeroScreensFixture
{
protected:
    void SetUp() override
    {
        HeroScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Put("Language.xml", commontest::ReadResource("Language.xml"));
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<LanguageConfig>()->LoadSync());
        Put("base_data.xml", commontest::ReadResource("base_data.xml"));
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
        StandIns({ "FormationWnd", "RechargeWnd", "RuleWnd" });
        MakeActor(maintest::ActorFields());
        AddImage("face.png", 30, 200, 30, 8, 8);
        // The atlas labels' character maps: ten digits side by side.
        AddImage("arena_new_num.png", 255, 220, 120, 160, 24);
        AddImage("arena_new_small_num.png", 255, 240, 200, 120, 18);
        AddImage("rk_num.png", 255, 255, 255, 160, 24);
        for (const char* picture : { "arena_new_win.png", "arena_new_fail.png", "arena_new_up_arrow.png",
                                     "arena_new_down_arrow.png", "rk_1st.png", "rk_2nd.png", "rk_3rd.png" }) {
            AddImage(picture, 200, 200, 40, 8, 8);
        }
        arena = DynamicData::GetInstance()->GetData<ArenaData>();
        cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    }

    // The arena cool-down entry (type 5, id 0) with its seconds; none when seconds < 0.
    void Cooling(int seconds)
    {
        cooling->Clear();
        if (seconds >= 0) {
            CoolingEntry entry;
            entry.coolingType = 5;
            entry.coolingId = 0;
            entry.secondsLeft = seconds;
            cooling->AddCooling(entry);
        }
    }


    ArenaData* arena = nullptr;
    CoolingData* cooling = nullptr;
};

} // namespace arenatest
