// The equipment and enchanting screens on the headless surface: the hero screens' fixture (the
// common dialogs, the game-server peer on a loopback port, recording stand-ins of the experience and
// dungeon screens) with two heroes whose class asks for pieces 6001-6006 of colours 1 to 4, recipes
// of one to four parts, drop nodes on both sides of the elite line, enchant stars and materials, a
// leading actor of level 30, and texts that name their ids.
#pragma once

#include <string>
#include <vector>

#include "../hero_screens/HeroScreensFixture.h"
#include "BWUIButton.h"
#include "BWUIProgressView.h"
#include "CharacterManager.h"
#include "CopyConfig.h"
#include "CopyInfoData.h"
#include "EquipConfig.h"
#include "EquipEnchantConfig.h"
#include "LeadingActor.h"
#include "NewbieGuideConfig.h"
#include "NewbieGuideManager.h"

namespace equiptest {

const std::string kInfo = "EquipWnd/EquipFrame/EquipInfo/EquipInfo_Mask/";
const std::string kCombine = "EquipWnd/EquipFrame/Panel_Equip_Combine/Combine_Window_Mask/";
const std::string kEnchant = "EnchantWnd/EnchantFrame/Panel_Windows/";
// Built from kEnchant, so it has to stay below it: constants at namespace scope are initialised in
// the order they are written. The prefixes end in a slash so that a test can append a child's name
// directly.
const std::string kBottom = kEnchant + "Panel_Bottom/";

class EquipFixture : public herotest::HeroScreensFixture
{
protected:
    // Builds the whole world a screen reads: heroes, tables, texts, pictures, then the actor. Each
    // table is put in place before the LoadSync of the config that reads it. A new piece has to
    // appear in several of these steps at once, because the goods row, the recipe, the property
    // row and the icon are tied together only by the id.
    void SetUp() override
    {
        HeroScreensFixture::SetUp();
        // An ASSERT in the base's SetUp leaves only that function, so the failure has to be asked
        // for here before anything builds on a half-made fixture. Derived fixtures repeat the
        // check for the same reason.
        if (HasFatalFailure()) {
            return;
        }
        PutHeroes({ { 101, 1, 1, 1, 0, 0 }, { 201, 2, 2, 1, 0, 0 } });
        // Both heroes ask for the same six pieces. item_1 to item_6 become positions 0 to 5, so
        // 6001 belongs in position 0 and 6004 in position 3.
        std::string classes = "<root>";
        for (const char* hero : { "101", "201" }) {
            classes += std::string("<c hero_id=\"") + hero +
                       "\" class=\"1\" grade=\"1\" colour=\"2\" item_1=\"6001\" item_2=\"6002\" item_3=\"6003\" "
                       "item_4=\"6004\" item_5=\"6005\" item_6=\"6006\"/>";
        }
        Put("hero_class.xml", classes + "</root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync());
        // The three nodes of 6001 lie just below, on and just above 20000, where the elite nodes
        // begin. The stones give 10, 50 and 5 experience, so one 4302 and two 4301 add up to 70.
        PutGoods(Goods(6001, 2, "copy_node_1=\"19999\" copy_node_2=\"20000\" copy_node_3=\"20001\"") + Goods(6002, 1) +
                 Goods(6003, 3) + Goods(6004, 2) + Goods(6005, 4) + Goods(6006, 2) + Goods(7001, 1) +
                 Goods(7002, 1, "copy_node_1=\"10001\" copy_node_2=\"10002\"") + Goods(7003, 1) + Goods(7004, 1, "copy_node_1=\"7\" copy_node_2=\"42\"") +
                 Goods(7005, 1) + Goods(4301, 2, "magic_exp=\"10\"") + Goods(4302, 3, "magic_exp=\"50\"") + Goods(4303, 2, "magic_exp=\"5\""));
        // Recipes of 1 to 4 parts; 6005 leaves its second pair empty; 7001 is itself combined.
        Put("equipment_compound.xml",
            "<root><c id=\"6003\" name=\"\" tex=\"\" item_1=\"7001\" num_1=\"2\" silver=\"30\"/>"
            "<c id=\"6004\" item_1=\"7001\" num_1=\"1\" item_2=\"7002\" num_2=\"2\" silver=\"40\"/>"
            "<c id=\"6005\" item_1=\"7001\" num_1=\"1\" item_3=\"7003\" num_3=\"3\" silver=\"50\"/>"
            "<c id=\"6006\" item_1=\"7001\" num_1=\"1\" item_2=\"7002\" num_2=\"2\" item_3=\"7003\" num_3=\"3\" "
            "item_4=\"7004\" num_4=\"4\" silver=\"60\"/>"
            "<c id=\"7001\" item_1=\"7005\" num_1=\"2\" silver=\"10\"/></root>");
        // Only the six pieces get a property row. The parts 7001 to 7005 stay without one, which
        // the test of a piece without property row relies on. Attribute 3 is the one
        // equipment_enchanting.xml calls Attack, hence "Attack +20" on the labels.
        std::string properties = "<root>";
        for (int id = 6001; id <= 6006; ++id) {
            properties += "<p equip_attr_id=\"" + std::to_string(id) + "\" data_1=\"3\" value_1=\"20\"/>";
        }
        Put("equipment_property.xml", properties + "</root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<EquipConfig>()->LoadSync());
        // Colour 2: stars 1-3 of 10, 30 and 60 experience at 5, 10 and 20 silver a point.
        Put("enchanting_star.xml",
            "<root><s color_id=\"2\" star=\"1\" exp=\"10\" silver=\"5\"/><s color_id=\"2\" star=\"2\" exp=\"30\" silver=\"10\"/>"
            "<s color_id=\"2\" star=\"3\" exp=\"60\" silver=\"20\"/><s color_id=\"3\" star=\"1\" exp=\"20\" silver=\"8\"/>"
            "<s color_id=\"3\" star=\"2\" exp=\"50\" silver=\"16\"/><s color_id=\"4\" star=\"1\" exp=\"40\" silver=\"9\"/>"
            "</root>");
        // The color_N values are percentages for a star: a piece of colour 2 with value 20 gains 5
        // percent, shown as +1.0, at star 1. Colour 1 has no column here and no rows in the star
        // table, so 6002 can stand for the piece that is never enchanted.
        Put("equipment_enchanting.xml", "<root><a magic_attr_id=\"3\" dscp=\"Attack\" color_2=\"5\" color_3=\"8\" color_4=\"12\"/></root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<EquipEnchantConfig>()->LoadSync());
        // These tables come unchanged from the game's resources; the two node tables below are
        // written by hand so that the tests can rely on their ids and names.
        for (const char* table : { "copy_section.xml", "copy_wave.xml", "tbl_monster.xml" }) {
            Put(table, commontest::ReadResource(std::string("config/") + table));
        }
        Put("copy_node.xml", "<root><n id=\"10001\" name=\"Den Mouth\" tex=\"node_a.png\"/><n id=\"10002\" name=\"Wolf Run\"/>"
                             "<n id=\"19999\" name=\"Far Gate\"/><n id=\"7\" name=\"Old Well\"/><n id=\"42\" name=\"Mill\"/></root>");
        Put("elite_copy_node.xml", "<root><n id=\"20000\" name=\"Elite Gate\"/><n id=\"20001\" name=\"Elite Hall\"/></root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<CopyConfig>()->LoadSync());
        // The formats follow printf. Both attribute texts end in a comma and a space, while the
        // tests expect "Attack +20" without them, so the separator must not reach the label after
        // the last attribute.
        std::map<uint32_t, std::string> texts = {
            { 20000155, "Opens at level %u." }, { 20500000, "Needs level %u" }, { 20500001, "Costs %u" },
            { 20500006, "%u/%u" }, { 20500007, "%u" }, { 20500012, "Combine" }, { 20500016, "Ready" },
            { 20500019, "Star: %s" }, { 20500020, "%s +%u (+%.1f), " }, { 20500021, "%s +%u, " },
            { 20500023, "Not enchantable" }, { 20500024, "Highest" }, { 20500025, "No more" },
            { 20500034, "Choose materials" }, { 20500036, "At highest" }, { 20500106, "Owned %u" },
            { 20500124, "Chapter %u" }, { 20500126, "Not reached" }, { 20500128, "Drops" },
            { 20500163, "Choose a piece" }, { 20500181, "Elite" }, { 20500182, "%s made" } };
        // Fills 20500027 to 20500032, which ends just short of the fixed text 20500034. More stars
        // would run into it.
        for (uint32_t star = 0; star <= 5; ++star) {
            texts[20500027 + star] = "Star " + std::to_string(star);
        }
        for (uint32_t tip = 1; tip <= 9; ++tip) {
            texts[20100000 + tip] = "Tip " + std::to_string(tip);
        }
        PutTexts(texts);
        for (const char* goods : { "6001", "6002", "6003", "6004", "6005", "6006", "7001", "7002", "7003", "7004",
                                   "7005", "4301", "4302", "4303" }) {
            // The file name has to match the tex attribute that Goods() writes for the same id.
            AddImage(std::string("icon_") + goods + ".png", 200, 60, 60, 8, 8);
        }
        // The picture number is the colour less one: colour 3 uses comm_frame_obj_2.png. The
        // pictures are one solid green so that a single pixel read back tells a full frame (200)
        // from a dimmed one, and 64 pixels leave room for cap insets of 30 on both sides.
        for (int frame = 0; frame < 4; ++frame) {
            AddImage("comm_frame_obj_" + std::to_string(frame) + ".png", 20, 200, 20, 64, 64);
        }
        AddImage("node_a.png", 10, 10, 200);
        StandIns({ "ExpWnd", "CopyWnd", "HeroStoneCopyWnd" });
        // Level 30 is the first at which the enchant button is enabled; a test that needs it
        // disabled lowers the actor to 29.
        actor = MakeActor(maintest::ActorFields{ 30 });
    }

    // Every piece needs hero level 10 through lv_limit, so heroes of level 10 and 9 fall on either
    // side of it. The extra text is pasted in as raw attributes and must already be well-formed
    // XML.
    static std::string Goods(int id, int colour, const std::string& extra = std::string())
    {
        const std::string n = std::to_string(id);
        return "<o obj_id=\"" + n + "\" name=\"Goods" + n + "\" tex=\"icon_" + n + ".png\" dscp=\"About " + n +
               "\" color=\"" + std::to_string(colour) + "\" type=\"4\" max=\"99\" lv_limit=\"10\" " + extra + "/>";
    }

    // Puts a piece straight into the character data, without a request or a reply. The id follows
    // from the position alone, 903 for position 3, so wearing again in the same position changes
    // the star of that piece instead of adding a second one.
    static void Wear(uint64_t hero, unsigned int position, unsigned int goods, unsigned int star = 0,
                     unsigned int exp = 0)
    {
        HeroEquipEntry entry;
        entry.equipId = 900 + position;
        entry.secondId = 1;
        entry.heroId = hero;
        entry.position = position;
        entry.goodsId = goods;
        entry.enchantStar = star;
        entry.enchantExp = exp;
        Characters()->UpdateHeroEquip(entry);
    }

    // The position is signed so that a test can hand over -1 as well as a number past the last
    // slot.
    static ember::brightwork::BWBundle* EquipBundle(uint64_t hero, int position, unsigned int goods)
    {
        ember::brightwork::BWBundle* bundle = ember::brightwork::BWBundle::Create();
        bundle->PutUInt64("sel_hero_db_id", hero);
        bundle->PutInt32("equip_pos", position);
        bundle->PutUInt32("equip_cfg_id", goods);
        return bundle;
    }

    // The game's own guide steps, with the guide at (guide, step).
    void StartGuideAt(int guideId, int step)
    {
        // Has to run before the screen is opened, since the guide may already talk while it opens.
        // The three setters come after the load so that the step is set on a table that is there.
        Put("newbieguide_cfg.xml", commontest::ReadResource("config/newbieguide_cfg.xml"));
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->LoadSync());
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        guide->SetGuideActive(1);
        guide->SetGuideId(guideId);
        guide->SetStepId(step);
    }
    // Gives the ids of all dialogs shown so far, oldest first, so a later check has to list the
    // earlier ones again.
    static std::vector<unsigned int> ShownDialogs()
    {
        std::vector<unsigned int> ids;
        for (const GuideDialogShow& shown : NewbieGuideManager::GetInstance()->GetShownDialogs()) {
            ids.push_back(shown.id);
        }
        return ids;
    }

    // Closed and destroyed, as the frame loop does with a screen that is no longer active.
    void CloseScreen(const char* window)
    {
        GameControllerManager::GetInstance()->CloseController(window);
        // The frames let the closing finish before the controller is removed. Pointers to the
        // screen or its widgets must not be used after this call.
        Settle(2);
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }

    template <class T = ember::brightwork::BWUIWidget>
    static T* At(const std::string& path)
    {
        // Gives null both for a path that is not found and for a widget of another type, so a test
        // should assert the result before using it.
        return dynamic_cast<T*>(Find(path.c_str()));
    }
    // False means hidden or not found; where the difference matters, fetch the widget with At()
    // and check it for null first.
    static bool Shown(const std::string& path)
    {
        ember::brightwork::BWUIWidget* w = Find(path.c_str());
        return w && w->IsVisible();
    }
    static std::string LabelText(const std::string& path)
    {
        auto* label = At<ember::brightwork::BWUIRichLabel>(path);
        return label ? label->GetText() : std::string("<none>");
    }

    LeadingActor* actor = nullptr;
};

} // namespace equiptest
