// The roster, the formation and the reveal on the headless surface: the main screen's fixture (the
// common dialogs, the game-server peer on a loopback port, recording stand-ins of the screens that
// have not landed), small hero and goods tables a case writes, owned heroes put into the player
// data, and the screens opened from their layouts in the resource folder with a solid picture for
// every image they name.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../main_screen/MainScreenFixture.h"
#include "BWBundle.h"
#include "BWUIGridView.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "CharacterData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "ToastController.h"

namespace herotest {

struct HeroDef
{
    unsigned int id;
    int stand;
    int type;
    int gender;
    unsigned int allowRecruit;
    unsigned int viewId;
};

// One hero table row per definition, a star row per star up to maxStar (stone item 9000 + id % 1000,
// amount 10 each, silver 100 each) and a class row 1 (colour 2, grade 1; items 5001 and 5002).
inline std::string HeroTables(const std::vector<HeroDef>& heroes, unsigned int maxStar, std::string& stars,
                              std::string& classes)
{
    std::string rows = "<root>";
    stars = "<root>";
    classes = "<root>";
    for (const HeroDef& h : heroes) {
        const std::string id = std::to_string(h.id);
        rows += "<h hero_id=\"" + id + "\" view_id=\"" + std::to_string(h.viewId) + "\" name=\"Hero" + id +
                "\" gender=\"" + std::to_string(h.gender) + "\" type=\"" + std::to_string(h.type) + "\" stand=\"" +
                std::to_string(h.stand) + "\" avatar=\"av_" + id + ".png\" hero_se=\"\" allow_recruit=\"" +
                std::to_string(h.allowRecruit) + "\"/>";
        for (unsigned int s = 1; s <= maxStar; ++s) {
            stars += "<s hero_id=\"" + id + "\" star=\"" + std::to_string(s) + "\" next_star_req_item_id=\"" +
                     std::to_string(9000 + h.id % 1000) + "\" next_star_req_item_amount=\"10\" next_star_req_silver=\"100\"/>";
        }
        classes += "<c hero_id=\"" + id + "\" class=\"1\" grade=\"1\" colour=\"2\" item_1=\"5001\" item_2=\"5002\"/>";
    }
    stars += "</root>";
    classes += "</root>";
    return rows + "</root>";
}

class HeroScreensFixture : public maintest::MainScreenFixture
{
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Put("MessageBox.xml", commontest::ReadLayout("MessageBox.xml"));
        // The class frames lie over the avatars: clear, so a read-back sees the avatar.
        for (const char* frame : { "comm_frame_hero_0_0.png", "comm_frame_hero_2_1.png", "comm_frame_hero_1_0.png" }) {
            AddClearImage(frame);
        }
        AddImage("comm_bkg_hero_0.png", 60, 60, 60, 8, 8);
    }

    void PutHeroes(const std::vector<HeroDef>& heroes, unsigned int maxStar = 5)
    {
        std::string stars;
        std::string classes;
        Put("hero.xml", HeroTables(heroes, maxStar, stars, classes));
        Put("hero_star.xml", stars);
        Put("hero_class.xml", classes);
        Put("hero_init_attr.xml", "<root><a id=\"7\" data0=\"1001\"/></root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync());
        for (const HeroDef& h : heroes) {
            AddImage("av_" + std::to_string(h.id) + ".png", 200, 30, 30, 8, 8);
        }
    }

    void PutGoods(const std::string& rows)
    {
        Put("obj.xml", "<root>" + rows + "</root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<GoodsConfig>()->LoadSync());
    }

    static CharacterData* Characters() { return DynamicData::GetInstance()->GetData<CharacterData>(); }

    // An owned hero (class 1), with its life and mana in ten-thousandths.
    static void Own(uint64_t dbId, unsigned int cfgId, unsigned int combat, unsigned int star = 1,
                    unsigned int life = 10000, unsigned int level = 1)
    {
        HeroRecord record{};
        record.dbId = dbId;
        record.secondId = 1;
        record.cfgId = cfgId;
        record.star = star;
        record.heroClass = 1;
        record.level = level;
        record.combat = combat;
        record.gauge1 = life;
        record.gauge2 = 5000;
        Characters()->UpdateHero(record, 1, 0);
        Characters()->RefreshHeroLists();
    }

    static void Stones(unsigned int goodsId, unsigned int count)
    {
        BackPackItem item;
        item.itemId = 700000 + goodsId;
        item.goodsId = goodsId;
        item.count = count;
        DynamicData::GetInstance()->GetData<BackPackData>()->UpdateItem(item);
    }

    // Registers the window's landed factory with its layout from the resource folder (a solid
    // picture for every image the layout names that the case has not put) and opens it.
    template <class C>
    C* OpenScreen(const char* name, ember::brightwork::BWBundle* bundle, int effect = 0,
                  const std::string& layoutText = std::string())
    {
        const std::string window = std::string(name) + "Wnd";
        const std::string layout = std::string(name) + ".xml";
        const std::string text = layoutText.empty() ? commontest::ReadLayout(layout) : layoutText;
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            const std::string file = text.substr(from, at + 4 - from);
            if (!Has(file)) {
                AddImage(file, 90, 90, 90);
            }
        }
        Put(layout, text);
        GameControllerManager* manager = GameControllerManager::GetInstance();
        if (m_registered.insert(window).second) {
            manager->RegisterControllerFactory(FindGameScreenFactoryMaker(window.c_str())(layout.c_str(), window.c_str()));
        }
        C* screen = dynamic_cast<C*>(manager->GetController(window.c_str()));
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return nullptr;
        }
        EXPECT_TRUE(manager->OpenControllerWithEffect(window.c_str(), effect, bundle));
        EXPECT_TRUE(PumpOpen(screen));
        Frame(0);
        return screen;
    }

    bool Has(const std::string& file) { return m_put.count(file) != 0; }
    void Put(const std::string& name, const std::string& data)
    {
        m_put[name] = true;
        MainScreenFixture::Put(name, data);
    }
    void AddImage(const std::string& name, unsigned char r, unsigned char g, unsigned char b, int w = 4, int h = 4)
    {
        m_put[name] = true;
        MainScreenFixture::AddImage(name, r, g, b, w, h);
    }

    void AddClearImage(const std::string& name)
    {
        const std::vector<unsigned char> png = imgtest::encodePNG(imgtest::solid(8, 8, 0, 0, 0, 0), 8, 8, true);
        Put(name, std::string(png.begin(), png.end()));
    }

    // Opening the toast's window holds every touch until its layout has loaded.
    void PassToast()
    {
        if (ember::brightwork::BWUIController* toasts = Toasts()) {
            if (toasts->IsOpening()) {
                EXPECT_TRUE(PumpOpen(toasts));
            }
        }
        Frame(0);
    }

    template <class T>
    static T* Child(ember::brightwork::BWUIWidget* cell, const char* name)
    {
        return cell ? dynamic_cast<T*>(cell->FindWidgetByName(name)) : nullptr;
    }

    // The visible cell of a grid index, or null.
    static ember::brightwork::BWUIGridCell* Cell(ember::brightwork::BWUIGridView* grid, int index)
    {
        return grid ? grid->CellAtIndex(index) : nullptr;
    }

    std::map<std::string, bool> m_put;
    std::set<std::string> m_registered;
};

} // namespace herotest
