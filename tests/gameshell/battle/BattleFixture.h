// The fight itself on the headless surface: the battle screen's fixture with hero rows that carry
// stands and mana gains, a four-skill rotation with a unique skill, the screen opened and the
// battle begun through it, a fixed clock and seed, and the battle layer stepped by hand at a fixed
// dt (the layer's steps are taken off the scheduler so that only the test moves the fight).
#pragma once

#include <string>
#include <vector>

#include "../battle_screen/BattleScreenFixture.h"
#include "EMScheduler.h"
#include "GameRandom.h"
#include "SkillManager.h"

namespace fighttest {

using battletest::Fighter;

struct HeroFields
{
    unsigned id = 1;
    unsigned range = 150;
    int stand = 1;
    unsigned blowMana = 0;
    unsigned atkMana = 0;
    unsigned viewId = 0;
};

class FightFixture : public battletest::BattleScreenFixture
{
protected:
    void SetUp() override
    {
        BattleScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        MakeActor(maintest::ActorFields());
        PutProfile();
        GameRandom::Seed(7);
        SkillManager::GetInstance()->ClearCoolDowns();
        for (const char* image : { "hero_life_box.png", "hero_life_cell.png", "hero_life_1.png", "hero_life_2.png",
                                   "battle_kill_blue.png", "battle_award_close.png", "battle_award_open.png",
                                   "battle_award_light.png", "drop_heal.png", "drop_box.png" }) {
            AddImage(image, 255, 255, 255, 40, 8);
        }
    }

    void TearDown() override
    {
        SkillManager::DestroyInstance();
        BattleScreenFixture::TearDown();
    }

    void PutHeroRows(const std::vector<HeroFields>& rows)
    {
        std::string heroes = "<r>", stars = "<r>";
        for (const HeroFields& r : rows) {
            heroes += "<h hero_id=\"" + std::to_string(r.id) + "\" view_id=\"" + std::to_string(r.viewId) + "\" view=\"" + std::to_string(r.range) +
                      "\" stand=\"" + std::to_string(r.stand) + "\" blow_mana=\"" + std::to_string(r.blowMana) +
                      "\" atk_mana=\"" + std::to_string(r.atkMana) + "\" scale=\"100\" act_speed=\"100\" avatar=\"hero_avatar_1.png\"/>";
            stars += "<s hero_id=\"" + std::to_string(r.id) + "\" star=\"1\"/>";
        }
        Put("hero.xml", heroes + "</r>");
        Put("hero_star.xml", stars + "</r>");
        Put("hero_class.xml", "<r><c hero_id=\"999\" class=\"1\"/></r>");
        Put("hero_init_attr.xml", "<r><a id=\"999\" data0=\"1\"/></r>");
        // A load parses on top of what is there: the rows are replaced, not added to.
        GameConfig::GetInstance()->GetConfig<HeroConfig>()->_ClearConfigFileDatas();
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync());
    }

    // "<name>.ExportJson": one bone showing a white 8 x 8 frame, with its sheet.
    void PutWhiteExport(const std::string& name)
    {
        Put(name + ".ExportJson",
            R"({"armature_data":[{"name":")" + name + R"(","version":1.0,"bone_data":[{"name":")" + name +
                R"(","display_data":[{"displayType":0,"name":")" + name +
                R"(_f.png"}]}]}],"animation_data":[{"name":")" + name +
                R"(","mov_data":[{"name":"m","dr":10,"lp":1,"mov_bone_data":[{"name":")" + name +
                R"(","frame_data":[{"fi":0,"dI":0},{"fi":10,"dI":0}]}]}]}],"config_file_path":[")" + name +
                R"(.png"]})");
        Put(name + ".plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict><key>" +
                name + "_f.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key>"
                       "<string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict></dict>"
                       "<key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>\n");
        AddImage(name + ".png", 255, 255, 255, 8, 8);
    }

    // Hero 1 with one skill: attacks 11 (cooling 5000), none, 13, 14; replacement 15; unique 900.
    void PutRotation(const std::string& extraSkills = "")
    {
        Put("skill.xml", "<r><s skill_id=\"11\" view=\"150\" target=\"102\" cooling=\"5000\" start_motion=\"attack\"/>"
                         "<s skill_id=\"13\" view=\"150\" target=\"102\" start_motion=\"attack3\"/>"
                         "<s skill_id=\"14\" view=\"150\" target=\"102\" start_motion=\"attack4\"/>"
                         "<s skill_id=\"15\" view=\"150\" target=\"102\" start_motion=\"spare\"/>"
                         "<s skill_id=\"900\" view=\"960\" target=\"102\" start_motion=\"skill\"/>" +
                             extraSkills + "</r>");
        Put("hero_fight_order.xml", "<r><o hero_id=\"1\" hero_skill_nums=\"1\" skill_1=\"11\" skill_2=\"0\" skill_3=\"13\""
                                    " skill_4=\"14\" replace_skill_id=\"15\" unique_skill_id=\"900\"/></r>");
        Put("skill_effect.xml", "<r><e skill_effect_id=\"71\" effect_type=\"1\"/><e skill_effect_id=\"72\" effect_type=\"2\"/></r>");
        Put("skill_lv.xml", "<r><l skill_id=\"999\" sub_lv=\"1\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<SkillConfig>()->LoadSync());
    }

    // Opens the screen and begins the battle through it (the cell refresh makes camp 1 the
    // player's); the steps then only run when the test calls them.
    BattleController* Begin(const std::vector<Fighter>& fighters)
    {
        PutFighters(fighters);
        BattleController* battle = OpenBattle();
        if (!battle) {
            return nullptr;
        }
        Post("on_enter_map");
        Frame(0);
        Hold();
        return battle;
    }

    // Takes the layer's steps off the scheduler; the wave stays running.
    static void Hold()
    {
        ember::EMScheduler* s = ember::EMDirector::sharedDirector()->getScheduler();
        for (ember::ScheduleSelector step :
             { schedule_selector(BattleLayer::Tick), schedule_selector(BattleLayer::TickClock),
               schedule_selector(BattleLayer::BigSkillStep), schedule_selector(BattleLayer::UpdateLifeBars) }) {
            s->unscheduleSelector(step, Layer());
        }
    }

    static void Ticks(int n, float dt = 0.01f)
    {
        for (int i = 0; i < n; ++i) {
            Layer()->Tick(dt);
        }
    }

    static Fighter Make(uint64_t id, uint32_t camp, uint32_t cfgId = 1, uint32_t wave = 0)
    {
        Fighter f;
        f.id = id;
        f.camp = camp;
        f.cfgId = cfgId;
        f.wave = wave;
        return f;
    }

};

} // namespace fighttest
