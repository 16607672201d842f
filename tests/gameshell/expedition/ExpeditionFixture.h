// The expedition map and its difficulty choice on the headless surface: the dungeon screens' fixture
// (loopback game-server peer, leading actor, shipped tables and texts) with the shipped expedition
// table, heroes of five stars, the expedition layouts with solid pictures (nodes red, chests yellow),
// opponents the case writes and a stand-in for the formation screen.
#pragma once

#include <string>

#include "../copy/CopyFixture.h"
#include "BWUIAtlasLabel.h"
#include "BWUIGridView.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "ExpeditionCopyConfig.h"
#include "ExpeditionCopyController.h"
#include "ExpeditionCopyInfoData.h"
#include "ExpeditionDifficultController.h"

namespace expeditiontest {

// Prepares the expedition screens for a case and gives it short ways to reach into them. SetUp
// runs the base fixture first, then writes the tables and flat pictures the screens draw from, and
// registers the layouts last. A case normally puts its progress and opponents into the shared
// ExpeditionCopyInfoData before OpenExpedition, so that the map is built from them. The lookups
// cast what they find, so a missing widget and one of another type both come back as null.
class ExpeditionFixture : public copytest::CopyFixture
{
protected:
    void SetUp() override
    {
        CopyFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
        // here; otherwise the tables would load on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        Put("expedition_copy.xml", commontest::ReadResource("config/expedition_copy.xml"));
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<ExpeditionCopyConfig>()->LoadSync());
        std::string heroes = "<root>", stars = "<root>", classes = "<root>";
        for (unsigned id : { 100001u, 100101u, 100201u }) {
            const std::string i = std::to_string(id);
            heroes += "<h hero_id=\"" + i + "\" view_id=\"1\" name=\"H" + i + "\" avatar=\"av_" + i + ".png\"/>";
            for (int s = 1; s <= 5; ++s) {
                stars += "<s hero_id=\"" + i + "\" star=\"" + std::to_string(s) + "\"/>";
            }
            classes += "<c hero_id=\"" + i + "\" class=\"1\" grade=\"1\" colour=\"2\"/>";
            AddImage("av_" + i + ".png", 40, 200, 40, 8, 8);
        }
        Put("hero.xml", heroes + "</root>");
        Put("hero_star.xml", stars + "</root>");
        Put("hero_class.xml", classes + "</root>");
        HeroConfig* config = GameConfig::GetInstance()->GetConfig<HeroConfig>();
        // Emptied before the load so that only the three heroes written above are left to look up.
        config->_ClearConfigFileDatas();
        ASSERT_TRUE(config->LoadSync());
        for (const char* layout : { "ExpeditionCopy.xml", "ExpeditionDifficulty.xml" }) {
            const std::string text = commontest::ReadLayout(layout);
            // Takes the picture name between the last quote before ".png" and the end of the
            // extension. With the quote at 10 and ".png" at 15, from is 11 and the length 8, as in
            // "node.png". The search goes on 4 characters later, behind the extension just
            // handled, or it would find the same one for ever.
            for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
                const size_t from = text.find_last_of("\"", at) + 1;
                AddImage(text.substr(from, at + 4 - from), 90, 90, 90, 16, 16);
            }
        }
        // The node and the fight button get strongly unequal channels because the cases tell
        // usable from greyed by comparing channels; the flat 90, 90, 90 used above would look grey
        // in either state.
        AddImage("expedition_node.png", 220, 40, 40, 80, 80);
        AddImage("expedition_chest.png", 230, 200, 30, 240, 240);
        AddImage("expedition_chest_open.png", 40, 40, 230, 240, 240);
        AddImage("expedition_btn_fight.png", 220, 40, 40, 160, 56);
        for (const char* picture : { "icon_4001.png", "icon_4002.png", "comm_icon_silver.png", "rk_1st.png", "rk_2nd.png",
                                     "rk_3rd.png", "expedition_avatar_1.png", "comm_frame_hero_0_0.png" }) {
            AddImage(picture, 200, 160, 60, 16, 16);
        }
        Register("ExpeditionCopy");
        Register("ExpeditionDifficulty");
        StandIns({ "FormationWnd", "StoreWnd" });
    }

    static ExpeditionCopyInfoData* Expedition() { return Data<ExpeditionCopyInfoData>(); }

    // An opponent of a fight node; its heroes as (hero id, class, star, health).
    static void Opponent(uint32_t node, uint32_t difficulty, uint32_t state,
                         const std::vector<std::array<uint32_t, 4>>& heroes = {})
    {
        ExpeditionEnemyInfo enemy;
        enemy.nodeId = node;
        enemy.difficulty = difficulty;
        // The figures follow from the difficulty so that each cell can be told apart: difficulty 3
        // gives 3000, 30 and 23.
        enemy.words[0] = 1000 * difficulty;
        enemy.words[1] = 10 * difficulty;
        enemy.words[2] = 20 + difficulty;
        enemy.state = state;
        enemy.firstText = "expedition_avatar_1.png";
        enemy.secondText = "Warden " + std::to_string(difficulty);
        for (const auto& h : heroes) {
            ExpeditionHeroState s;
            // The hero id fills the low 32 bits and the class the high 32. Both are widened first,
            // since shifting a 32-bit value by 32 is undefined.
            s.id = uint64_t(h[0]) | uint64_t(h[1]) << 32;
            // The field names differ from what goes in: hp takes the star count and mana the
            // health in hundredths of a percent, so 3500 is shown as 35 %.
            s.hp = h[2];
            s.mana = h[3];
            enemy.heroes.push_back(s);
        }
        // The count is a field apart from the vector, so it is set once the loop has filled the
        // list.
        enemy.heroCount = uint32_t(enemy.heroes.size());
        Expedition()->AddEnemy(enemy);
    }

    ExpeditionCopyController* OpenExpedition()
    {
        GameControllerManager* screens = GameControllerManager::GetInstance();
        auto* map = dynamic_cast<ExpeditionCopyController*>(screens->GetController("ExpeditionCopyWnd"));
        // EXPECT with an explicit return, because the ASSERT macros only work in functions
        // returning void. Callers have to check the result for null themselves.
        EXPECT_NE(map, nullptr);
        if (!map) {
            return nullptr;
        }
        EXPECT_TRUE(screens->OpenController("ExpeditionCopyWnd", nullptr));
        EXPECT_TRUE(PumpOpen(map));
        Settle(2);
        return map;
    }

    template <class T>
    static T* E(const std::string& tail)
    {
        return dynamic_cast<T*>(Find(("ExpeditionCopyWnd/ExpeditionCopyFrame/" + tail).c_str()));
    }
    template <class T>
    static T* D(const std::string& tail)
    {
        return dynamic_cast<T*>(
            Find(("ExpeditionDifficultyWnd/ExpeditionDifficultyFrame/ExpeditionDifficultyBkgWnd/" + tail).c_str()));
    }

    // The whole road lies in the grid's first cell, so without that cell there is no road and no
    // node either.
    static ember::brightwork::BWUIWidget* Road()
    {
        auto* grid = E<ember::brightwork::BWUIGridView>("ExpeditionCopyMapWnd/ExpeditionNodeGrid");
        ember::brightwork::BWUIWidget* cell = grid ? grid->CellAtIndex(0) : nullptr;
        return cell ? cell->FindWidgetByName("MapRoad") : nullptr;
    }
    static ember::brightwork::BWUIWidget* Node(uint32_t id)
    {
        // Nodes are found by tag, which is their id in the node table, and not by a widget name.
        ember::brightwork::BWUIWidget* road = Road();
        return road ? dynamic_cast<ember::brightwork::BWUIWidget*>(road->getChildByTag(int(id))) : nullptr;
    }
};

} // namespace expeditiontest
