// The dungeon screens on the headless surface: the main screen's fixture (loopback game-server peer,
// leading actor, stepped frames, touches through the dispatcher) with the shipped dungeon, goods, task,
// map, hero and base tables and texts, solid pictures under every name the screens and layouts show,
// and the progress, tasks, tickets and cool-downs a case writes.
#pragma once

#include <cstring>
#include <string>

#include "../main_screen/MainScreenFixture.h"
#include "ActivityCopyData.h"
#include "BWUIButton.h"
#include "BWUIPageGridView.h"
#include "BackPackData.h"
#include "BaseDataConfig.h"
#include "CoolingData.h"
#include "CopyConfig.h"
#include "CopyController.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "EquipConfig.h"
#include "GameMapManager.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "MapConfig.h"
#include "TaskConfig.h"
#include "TaskData.h"

namespace copytest {

// A case starts with tables, pictures and layouts in place but without progress, tasks or
// cool-downs, and adds what it needs through Pass, Tickets or Data. C, Road and NodeButton then
// find widgets on the dungeon map, and Calm brings the surface to rest between taps.
class CopyFixture : public maintest::MainScreenFixture
{
protected:
    void SetUp() override
    {
        MainScreenFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the code below would run on a half-built surface.
        if (HasFatalFailure()) {
            return;
        }
        // A table has to be put in place before its config's LoadSync, since the load reads what
        // is there at that time.
        Put("Language.xml", commontest::ReadResource("Language.xml"));
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<LanguageConfig>()->LoadSync());
        Put("base_data.xml", commontest::ReadResource("base_data.xml"));
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
        // The whole batch is placed before the first load, so the order of the loads below does
        // not depend on which config reads which table.
        for (const char* table : { "copy_section.xml", "copy_node.xml", "elite_copy_node.xml", "copy_wave.xml",
                                   "tbl_monster.xml", "obj.xml", "task_cfg.xml", "map.xml", "map_npc.xml",
                                   "map_portal.xml", "hero.xml", "hero_star.xml", "hero_class.xml",
                                   "hero_init_attr.xml", "equipment_compound.xml", "equipment_property.xml" }) {
            Put(table, commontest::ReadResource(std::string("config/") + table));
        }
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<CopyConfig>()->LoadSync());
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<GoodsConfig>()->LoadSync());
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<TaskConfig>()->LoadSync());
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync());
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<EquipConfig>()->LoadSync());
        Put("MessageBox.xml", commontest::ReadLayout("MessageBox.xml"));
        // This is the default map. Cases about the second chapter set 1002 themselves after this.
        GameMapManager::GetInstance()->SetShownMapId(1001);
        // Road nodes: the next-or-passed look is yellow, the locked one grey; main nodes are red.
        AddImage("copy_elite_1.png", 240, 200, 40, 64, 64);
        AddImage("copy_elite_2.png", 120, 120, 120, 64, 64);
        for (int n = 1; n <= 3; ++n) {
            AddImage("copy_node_" + std::to_string(n) + ".png", 230, 40, 40, 96, 96);
        }
        AddImage("copy_star.png", 40, 230, 40, 24, 24);
        AddImage("copy_getTaskAward_btn.png", 40, 40, 230, 48, 48);
        AddImage("copy_fightLight.png", 250, 250, 250, 40, 40);
        AddImage("copy_digits.png", 255, 255, 255, 140, 22);
        for (const char* layout : { "Copy.xml", "CavernsOfTime.xml", "HeroTrial.xml", "HeroStoneCopy.xml", "World.xml" }) {
            const std::string text = commontest::ReadLayout(layout);
            // The layout is scanned as plain text: each ".png" ends a name that begins after the
            // nearest quote before it. With the quote at 10 and ".png" at 13, the name starts at
            // 11 and is 13 + 4 - 11 = 6 characters long, as in "ab.png".
            for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
                const size_t from = text.find_last_of("\"", at) + 1;
                const std::string name = text.substr(from, at + 4 - from);
                // Names starting with copy_ are left out, so the colours given above are not
                // replaced by grey; the pixel checks depend on them. A new copy_ picture in a
                // layout therefore needs its own AddImage line.
                if (name.compare(0, 5, "copy_") != 0) {
                    AddImage(name, 90, 90, 90);
                }
            }
        }
        for (const char* name : { "Copy", "CavernsOfTime", "HeroTrial", "HeroStoneCopy", "World" }) {
            Register(name);
        }
    }

    void TearDown() override
    {
        // The map manager goes first, so the shown map id a case has set does not reach the next
        // case.
        GameMapManager::DestroyInstance();
        MainScreenFixture::TearDown();
    }

    template <class T>
    static T* Data()
    {
        return DynamicData::GetInstance()->GetData<T>();
    }

    // A node passed with stars; the furthest node when latest.
    static void Pass(uint32_t node, uint32_t stars, bool latest, uint32_t today = 0)
    {
        CopyNodeProgress record;
        record.words[0] = today;
        // The id alone decides the kind: 20111 is elite and gets 1, 10001 is normal and gets 0.
        // The same limit picks the store the record goes to below.
        record.kind = node >= 20000 ? 1 : 0;
        record.nodeId = node;
        record.stars = stars;
        CopyInfoData* progress = Data<CopyInfoData>();
        if (node >= 20000) {
            progress->UpdateEliteNodeProgress(node, record);
            // The furthest node is kept apart from the per-node records, one for each kind. When
            // passing several nodes, set latest on the last one, or the map will not see the
            // progress.
            if (latest) {
                progress->SetLatestEliteNodeProgress(record);
            }
        } else {
            progress->UpdateNodeProgress(node, record);
            if (latest) {
                progress->SetLatestNodeProgress(record);
            }
        }
    }

    static void Tickets(unsigned int count)
    {
        BackPackItem item;
        // The item id is fixed, so the tickets of a case are one stack of goods 105.
        item.itemId = 501;
        item.goodsId = 105;
        item.count = count;
        Data<BackPackData>()->AddItem(item);
    }

    CopyController* OpenCopy(ember::brightwork::BWBundle* bundle = nullptr)
    {
        GameControllerManager* screens = GameControllerManager::GetInstance();
        auto* copy = dynamic_cast<CopyController*>(screens->GetController("CopyWnd"));
        EXPECT_NE(copy, nullptr);
        // A null return means the controller is missing or of another type. A failed opening is
        // recorded as a test failure, but the pointer is still returned.
        if (!copy) {
            return nullptr;
        }
        EXPECT_TRUE(screens->OpenController("CopyWnd", bundle));
        EXPECT_TRUE(PumpOpen(copy));
        return copy;
    }

    template <class T>
    static T* C(const std::string& tail)
    {
        // A missing widget and one of the wrong type both end as null here, so a cast to the
        // expected type also checks the layout.
        return dynamic_cast<T*>(Find(("CopyWnd/CopyFrame/" + tail).c_str()));
    }

    static ember::brightwork::BWUIWidget* Road(int page)
    {
        auto* grid = C<ember::brightwork::BWUIPageGridView>("CopyMapWnd/CopyMapGrid");
        // Pages count from 0, so chapter 1 is page 0. Null is passed on at each step, which lets
        // callers assert on the final result.
        ember::brightwork::BWUIWidget* cell = grid ? grid->CellAtIndex(page) : nullptr;
        return cell ? cell->FindWidgetByName("Road") : nullptr;
    }

    static ember::brightwork::BWUIWidget* NodeButton(int page, uint32_t node)
    {
        ember::brightwork::BWUIWidget* road = Road(page);
        // A node's button carries the node id as its tag. Task buttons sit on the same road under
        // node id + 100000.
        return road ? dynamic_cast<ember::brightwork::BWUIWidget*>(road->getChildByTag(int(node))) : nullptr;
    }

    // Opening a screen blocks input until it has opened, and the toasts' first opening waits for the
    // loader thread: timed frames until no toast is opening and the answered boxes have closed.
    void Calm()
    {
        WaitFor([] {
            GameControllerManager* m = GameControllerManager::GetInstance();
            // A toast holds the wait only while it is opening, and one already on show does not. A
            // box holds it for as long as it is active, so answer the box before calling this.
            const bool toast = m->HasController("ToastWnd") && m->GetController("ToastWnd")->IsOpening();
            const bool box = m->HasController("MessageBoxWnd") && m->GetController("MessageBoxWnd")->IsActive();
            return !toast && !box;
        });
        Settle(3);
    }

    // The shown box's confirm, as its button would.
    void Confirm()
    {
        // A failed ASSERT leaves this function but not the calling case, which goes on with the
        // box unanswered.
        ASSERT_NE(Boxes(), nullptr);
        WaitFor([] { return Boxes()->HasCurrent(); });
        ASSERT_TRUE(Boxes()->HasCurrent());
        // Button 0 confirms; the cases decline with answer 1.
        Boxes()->OnButton(0);
    }

    static std::string Text(uint32_t id)
    {
        return GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(id);
    }
    // The shown box's text, "" when none.
    static std::string BoxText()
    {
        if (!Boxes()) {
            return "";
        }
        const auto boxes = Boxes()->GetBoxes();
        if (boxes.empty()) {
            return "";
        }
        // A box holds either a text id or a ready string. The id wins when it is not 0, and the
        // first box in the list is the one reported.
        return boxes[0].textId != 0 ? Text(boxes[0].textId) : boxes[0].text;
    }
};

} // namespace copytest
