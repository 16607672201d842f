// The battle screen on the headless surface: the main screen's fixture (common dialogs, the
// game-server peer on a loopback port, the leading actor from a record) with the battle's tables
// (heroes with their view, scale and speed, stars, levels, goods, copies), the map manager's map
// scene whose layer 4 holds the battle layer, fighters made by the character manager and put on
// that layer, the battle data the start reply would leave, and "Battle.xml" from the resources
// with every picture it names.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "../main_screen/MainScreenFixture.h"
#include "BattleController.h"
#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "BattleLayer.h"
#include "BattleManager.h"
#include "CharacterData.h"
#include "CopyConfig.h"
#include "DynamicData.h"
#include "GameMapManager.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "MapConfig.h"
#include "MapScene.h"
#include "ProfileData.h"
#include "SkillConfig.h"

namespace battletest {

struct Fighter
{
    uint64_t id = 0;
    uint32_t cfgId = 1;
    uint32_t camp = 1;
    uint32_t wave = 0;
    uint32_t life = 100;
    uint32_t maxLife = 100;
    uint32_t mana = 0;
    uint32_t maxMana = 100;
    uint32_t star = 2;
};

inline BattleHeroInfo Record(const Fighter& f)
{
    BattleHeroInfo info;
    const uint32_t words[][2] = { { 0, uint32_t(f.id) }, { 4, uint32_t(f.id >> 32) }, { 12, f.cfgId }, { 16, f.camp },
                                  { 20, f.wave }, { 24, f.life }, { 28, f.maxLife }, { 32, f.mana }, { 36, f.maxMana },
                                  { 40, f.star }, { 92, 200 }, { 128, 10 }, { 140, 1 } };
    for (const auto& w : words) {
        std::memcpy(info.record + w[0], &w[1], 4);
    }
    return info;
}

class BattleScreenFixture : public maintest::MainScreenFixture
{
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        BattleHeroManager::DestroyInstance();
        BattleManager::DestroyInstance();
        for (const char* digits : { "fire_number.png", "fire_number_green.png", "fire_number_yellow.png" }) {
            AddImage(digits, 250, 250, 250, 24 * 15, 34);
        }
        Put("box_blink_particle.plist", commontest::ReadResource("particle/box_blink_particle.plist"));
    }

    void TearDown() override
    {
        BattleHeroManager::DestroyInstance();
        BattleManager::DestroyInstance();
        GameMapManager::DestroyInstance();
        MainScreenFixture::TearDown();
    }

    // hero.xml rows "hero_id view_id view scale act_speed", with stars 1 to maxStar each.
    struct HeroRowSpec
    {
        unsigned id, viewId, range, scale, actSpeed, maxStar;
    };
    void PutHeroes(const std::vector<HeroRowSpec>& rows)
    {
        std::string heroes = "<r>", stars = "<r>";
        for (const HeroRowSpec& r : rows) {
            heroes += "<h hero_id=\"" + std::to_string(r.id) + "\" view_id=\"" + std::to_string(r.viewId) + "\" view=\"" +
                      std::to_string(r.range) + "\" scale=\"" + std::to_string(r.scale) + "\" act_speed=\"" +
                      std::to_string(r.actSpeed) + "\" avatar=\"hero_avatar_" + std::to_string(r.id) + ".png\" name=\"H\"/>";
            for (unsigned s = 1; s <= r.maxStar; ++s) {
                stars += "<s hero_id=\"" + std::to_string(r.id) + "\" star=\"" + std::to_string(s) + "\"/>";
            }
        }
        Put("hero.xml", heroes + "</r>");
        Put("hero_star.xml", stars + "</r>");
        Put("hero_class.xml", "<r><c hero_id=\"999\" class=\"1\"/></r>");
        Put("hero_init_attr.xml", "<r><a id=\"999\" data0=\"1\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync());
    }

    void PutCopies(const std::string& nodes, const std::string& elite, const std::string& waves)
    {
        Put("copy_node.xml", "<r>" + nodes + "</r>");
        Put("elite_copy_node.xml", "<r>" + elite + "<n id=\"999\" start_wave=\"999\" end_wave=\"999\"/></r>");
        Put("copy_wave.xml", "<r>" + waves + "</r>");
        Put("copy_section.xml", "<r><s id=\"999\"/></r>");
        Put("tbl_monster.xml", "<r><m id=\"999\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<CopyConfig>()->LoadSync());
    }

    static void Post(const char* name)
    {
        ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification(name);
    }

    static BattleLayer* Layer()
    {
        return dynamic_cast<BattleLayer*>(GameMapManager::GetInstance()->GetMapScene()->GetLayer(4));
    }

    // The fighters into the battle data, as the start reply leaves them; the layer makes them when
    // the battle begins.
    void PutFighters(const std::vector<battletest::Fighter>& fighters)
    {
        BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
        ASSERT_NE(nullptr, battle);
        battle->ClearBattle();
        ASSERT_NE(nullptr, Layer());
        for (const battletest::Fighter& f : fighters) {
            battle->AddHero(Record(f));
        }
    }

    // A unique skill for hero 1 (the records count one skill).
    void PutUniqueSkill()
    {
        Put("skill.xml", "<r><s skill_id=\"900\" view=\"960\" target=\"102\" start_motion=\"skill\"/></r>");
        Put("hero_fight_order.xml", "<r><o hero_id=\"1\" hero_skill_nums=\"1\" unique_skill_id=\"900\"/></r>");
        Put("skill_effect.xml", "<r><e skill_effect_id=\"999\"/></r>");
        Put("skill_lv.xml", "<r><l skill_id=\"999\" sub_lv=\"1\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<SkillConfig>()->LoadSync());
    }

    static bool Scheduled(ember::ScheduleSelector step)
    {
        return ember::EMDirector::sharedDirector()->getScheduler()->isScheduled(step, Layer());
    }

    BattleHero* Hero(uint64_t id)
    {
        for (BattleHero* hero : Layer()->GetHeroes()) {
            if (hero->GetDbId() == id) {
                return hero;
            }
        }
        return nullptr;
    }

    // The current account with the leading actor's settings record (under its selected id).
    ProfileRecord* PutProfile()
    {
        ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
        const uint64_t id = CharacterManager::GetInstance()->GetLeadingActor()->GetProfileId();
        AccountRecord account;
        account.SetAccountName("battle");
        account.GetOrAddProfile(id);
        store->AddAccount(account, 0);
        store->SetCurrentAccountName("battle");
        return store->GetCurrentAccount()->GetProfile(id);
    }

    // Registers "Battle.xml" from the resources with its pictures and opens the screen.
    BattleController* OpenBattle()
    {
        const std::string text = commontest::ReadLayout("Battle.xml");
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            AddImage(text.substr(from, at + 4 - from), 90, 90, 90);
        }
        Put("Battle.xml", text);
        if (!GameControllerManager::GetInstance()->HasController("BattleWnd")) {
            auto* factory = FindGameScreenFactoryMaker("BattleWnd")("Battle.xml", "BattleWnd");
            if (!GameControllerManager::GetInstance()->RegisterControllerFactory(factory)) {
                delete factory;
            }
        }
        auto* battle = dynamic_cast<BattleController*>(GameControllerManager::GetInstance()->GetController("BattleWnd"));
        EXPECT_NE(battle, nullptr);
        if (!battle) {
            return nullptr;
        }
        EXPECT_TRUE(GameControllerManager::GetInstance()->OpenController("BattleWnd", nullptr));
        EXPECT_TRUE(PumpOpen(battle));
        return battle;
    }

    template <class T>
    static T* B(const std::string& tail)
    {
        return dynamic_cast<T*>(Find(("BattleWnd/BattleFrame/" + tail).c_str()));
    }

    // Five own heroes 1..5 (hero 1 of hero.xml, range 150) and one enemy 90 far away.
    void FiveHeroes()
    {
        PutHeroes({ { 1, 0, 150, 100, 100, 5 } });
        std::vector<battletest::Fighter> all;
        for (uint64_t id = 1; id <= 5; ++id) {
            battletest::Fighter f;
            f.id = id;
            all.push_back(f);
        }
        battletest::Fighter enemy;
        enemy.id = 90;
        enemy.camp = 2;
        all.push_back(enemy);
        PutFighters(all);
    }

    // After the battle began: the own heroes at 100, the enemy 800 away.
    void PlaceFiveHeroes()
    {
        ASSERT_NE(nullptr, Hero(90));
        Hero(90)->GetView()->setPosition(ember::EMCoord(900, 300));
        for (uint64_t id = 1; id <= 5; ++id) {
            ASSERT_NE(nullptr, Hero(id));
            Hero(id)->GetView()->setPosition(ember::EMCoord(100, 300));
        }
    }
};

} // namespace battletest
