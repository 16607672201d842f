// The card helpers of the character data: names with class colour, goods frames and backgrounds,
// enchant stars on a card, property texts, the equipment bonus, and the star advance test, drawn
// into widgets on the headless surface.
#include <gtest/gtest.h>

#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "BackPackData.h"
#include "CharacterManager.h"
#include "LevelExpConfig.h"
#include "CharacterData.h"
#include "DynamicData.h"
#include "EMTestScene.h"
#include "EquipConfig.h"
#include "EquipEnchantConfig.h"
#include "GameConfig.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "../ConfigFixture.h"

using ember::brightwork::BWUIWidget;

namespace {

// Builds on the headless director because the helpers draw into real widgets. SetUp feeds the
// config tables that the expected texts, files and numbers below are worked out from.
class Cards : public ember::test::EMDirectorFixture
{
protected:
    void SetUp() override
    {
        EMDirectorFixture::SetUp();
        // The text with "(+%.0f)" ends in two characters of two bytes each, and the shorter one
        // ends in a comma and a space. The property text loses its last two characters, so cutting
        // bytes instead of characters would leave a stray character behind.
        Feed<LanguageConfig>("Language.xml",
                             "<root><s ID=\"20500142\" VALUE=\"%s\"/><s ID=\"20500144\" VALUE=\"[3]%s+%u\"/>"
                             "<s ID=\"20500145\" VALUE=\"[4]%s+%u\"/><s ID=\"20500021\" VALUE=\"%s %u, \"/>"
                             "<s ID=\"20500020\" VALUE=\"%s %u (+%.0f)\xC3\xA9\xC3\xA9\"/>"
                             "<s ID=\"20500027\" VALUE=\"plain\"/><s ID=\"20500029\" VALUE=\"two\"/></root>");
        // Hero 102 has no name, which the name test uses for a hero that exists but cannot be
        // named.
        Feed<HeroConfig>("hero.xml", "<root><h hero_id=\"101\" name=\"Ash\" stand=\"1\"/><h hero_id=\"102\" stand=\"2\"/></root>");
        Feed<HeroConfig>("hero_class.xml",
                         "<root><c hero_id=\"101\" class=\"1\" colour=\"1\" grade=\"1\"/>"
                         "<c hero_id=\"101\" class=\"2\" colour=\"4\" grade=\"2\"/>"
                         "<c hero_id=\"101\" class=\"3\" colour=\"5\" grade=\"1\"/>"
                         "<c hero_id=\"101\" class=\"4\" colour=\"3\" grade=\"0\"/>"
                         "<c hero_id=\"102\" class=\"1\" item_1=\"3\" item_2=\"3\" item_3=\"3\" item_4=\"3\""
                         " item_5=\"3\" item_6=\"3\"/><c hero_id=\"102\" class=\"2\"/></root>");
        // Stars 1, 2 and 4: from star 2 the next row (3) is missing.
        Feed<HeroConfig>("hero_star.xml",
                         "<root><s hero_id=\"101\" star=\"1\" next_star_req_item_id=\"5001\" next_star_req_item_amount=\"1\"/>"
                         "<s hero_id=\"101\" star=\"2\" next_star_req_item_id=\"5001\" next_star_req_item_amount=\"4\"/>"
                         "<s hero_id=\"101\" star=\"4\" next_star_req_item_id=\"5001\" next_star_req_item_amount=\"1\"/></root>");
        // The colours 0, 1, 2, 4 and 7 cover both ends of the range that the frame files know.
        Feed<GoodsConfig>("obj.xml",
                          "<root><o obj_id=\"1\" color=\"0\"/><o obj_id=\"2\" color=\"1\" type=\"2\"/>"
                          "<o obj_id=\"3\" color=\"2\" type=\"2\"/><o obj_id=\"4\" color=\"4\" type=\"3\"/>"
                          "<o obj_id=\"5\" color=\"7\" type=\"5\"/><o obj_id=\"5001\" type=\"4\"/></root>");
        // Attributes 8 and 9 get no row in the enchanting table fed next, so they have no text to
        // show.
        Feed<EquipConfig>("equipment_property.xml",
                          "<root><p equip_attr_id=\"3\" data_1=\"3\" value_1=\"10\" data_2=\"8\" value_2=\"6\"/>"
                          "<p equip_attr_id=\"2\" data_1=\"3\" value_1=\"10\"/><p equip_attr_id=\"4\" data_1=\"9\" value_1=\"1\"/></root>");
        Feed<EquipEnchantConfig>("equipment_enchanting.xml",
                                 "<root><e magic_attr_id=\"3\" dscp=\"atk\" color_2=\"20\" color_4=\"50\"/></root>");
    }
    // The singletons go before the base fixture takes down the director, and no table or player
    // data is left for the next test.
    void TearDown() override
    {
        DynamicData::DestroyInstance();
        GameConfig::DestroyInstance();
        ember::brightwork::BWUISystem::DestroyInstance();
        EMDirectorFixture::TearDown();
    }
    // ASSERT_TRUE leaves only this function, so after a rejected table SetUp goes on with the next
    // one and the test is marked as failed.
    template <typename T>
    void Feed(const char* file, const std::string& xml)
    {
        cfgtest::Bytes bytes(xml);
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<T>()->_ParseConfigFile(file, bytes.get(), bytes.size()))
            << file;
    }
    // The render type has to match the state that a test reads afterwards: single sprite for
    // frames, nine sprite for backgrounds.
    static BWUIWidget* Widget(int renderType, const char* name = "w")
    {
        BWUIWidget* widget = BWUIWidget::create();
        widget->SetName(name);
        widget->SetRenderType(renderType);
        return widget;
    }
    // The equip id is 1 + position, so the pieces of one hero get different ids and none is 0. The
    // owner is hero 1 unless a test changes it.
    static HeroEquipEntry Piece(unsigned int goods, unsigned int star, unsigned int position = 0)
    {
        HeroEquipEntry entry;
        entry.equipId = 1 + position;
        entry.secondId = 1;
        entry.heroId = 1;
        entry.position = position;
        entry.goodsId = goods;
        entry.enchantStar = star;
        return entry;
    }
};

} // namespace

TEST_F(Cards, NamesWithClassColour)
{
    struct Case {
        unsigned int heroClass;
        const char* name;
    };
    // Class 2 has grade 2 and class 3 has grade 1, and the grade is the number behind the plus
    // sign. Class 1 has colour 1, and class 4 has grade 0; both show the bare name. Class 9 has no
    // row and gives an empty text.
    for (const Case& c : {Case{1, "Ash"}, Case{2, "[4]Ash+2"}, Case{3, "[4]Ash+1"}, Case{4, "Ash"}, Case{9, ""}}) {
        EXPECT_EQ(c.name, CharacterData::GetHeroNameWithClass(101, c.heroClass)) << c.heroClass;
    }
    // The class row exists, but the hero has no name.
    EXPECT_EQ("", CharacterData::GetHeroNameWithClass(102, 1));
}

TEST_F(Cards, GoodsFramesBackgroundsAndHeroFiles)
{
    struct Case {
        unsigned int goods;
        const char* frame;
        const char* background;
        bool frameShown;
    };
    // The number in the frame file is the colour minus one, held at 3: colour 2 gives 1, while 4
    // and 7 both give 3. Colour 0 ends at 3 too.
    const Case cases[] = {
        {1, "comm_frame_obj_3.png", "commn_obj_bkg.png", true},
        {2, "comm_frame_obj_0.png", "commn_obj_bkg.png", true},
        {3, "comm_frame_obj_1.png", "commn_obj_bkg.png", true},
        {4, "comm_frame_obj_3.png", "common_bkg_empty.png", false},
        {5, "comm_frame_obj_3.png", "common_bkg_empty.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods);
        EXPECT_EQ(c.frame, CharacterData::GetGoodsFrameFile(c.goods));
        BWUIWidget* frame = Widget(ember::brightwork::kBWRenderSingleSprite);
        BWUIWidget* background = Widget(ember::brightwork::kBWRenderNineSprite);
        CharacterData::SetGoodsFrame(frame, c.goods);
        CharacterData::SetGoodsBackground(background, c.goods);
        // The image is set even when the frame stays hidden, as it does for goods 4 and 5 of types
        // 3 and 5.
        EXPECT_EQ(c.frame, frame->GetSingleSpriteState().GetImage(0));
        EXPECT_EQ(c.frameShown, frame->IsVisible());
        EXPECT_EQ(c.background, background->GetNineSpriteState().GetImage(2));
        // The insets are the same in each case, also for the empty background.
        EXPECT_EQ(30.0f, background->GetNineSpriteState().GetCapInsets(1).origin.x);
    }
    // A goods without a row gets frame 0, unlike colour 0 in the table, which gets frame 3.
    EXPECT_EQ("comm_frame_obj_0.png", CharacterData::GetGoodsFrameFile(999));
    // A null widget has to be accepted; reaching the next line is the check.
    CharacterData::SetGoodsFrame(nullptr, 2);
    EXPECT_EQ("comm_frame_hero_2_2.png", CharacterData::GetHeroFrameFile(6));
    EXPECT_EQ("", CharacterData::GetHeroFrameFile(10));
    EXPECT_EQ("comm_bkg_hero_1.png", CharacterData::GetHeroBackgroundFile(3));
    // Class 2 has colour 4 and grade 2, so the file carries 3 for the colour minus one and 2 for
    // the grade.
    EXPECT_EQ("comm_frame_hero_3_2.png", CharacterData::GetHeroClassFrameFile(101, 2));
    // Class 7 has no row, and both numbers fall back to 0.
    EXPECT_EQ("comm_frame_hero_0_0.png", CharacterData::GetHeroClassFrameFile(101, 7));
    EXPECT_EQ("comm_bkg_hero_4.png", CharacterData::GetHeroClassBackgroundFile(101, 3));
}

TEST_F(Cards, EnchantStarsOnACard)
{
    struct Case {
        const char* name;
        unsigned int goods, star;
        int hideFlag;
        bool containerShown;
        int starsShown;
    };
    // At star 0 the container shows only from colour 2 on and only without the hide flag. With
    // stars present the flag has no effect, as the fourth row shows.
    const Case cases[] = {
        {"star 0 at colour 1 hides the container", 2, 0, 0, false, 0},
        {"star 0 at colour 2 shows it empty", 3, 0, 0, true, 0},
        {"star 0 with the hide flag", 3, 0, 1, false, 0},
        {"two stars", 3, 2, 1, true, 2},
        {"more stars than widgets", 3, 5, 0, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BWUIWidget* container = Widget(ember::brightwork::kBWRenderNone, "Stars");
        // Hidden at first, so a visible container must have been switched on by the call.
        container->SetVisible(false);
        for (const char* name : {"Star0", "Star1", "Star2"}) {
            container->AddWidget(Widget(ember::brightwork::kBWRenderSingleSprite, name));
        }
        HeroEquipEntry entry = Piece(c.goods, c.star);
        // The star widgets are found by name and only three exist; five stars therefore light
        // three, and the missing names must do no harm.
        CharacterData::ShowEquipStars(&entry, container, c.hideFlag);
        EXPECT_EQ(c.containerShown, container->IsVisible());
        int shown = 0;
        for (int i = 0; i < 3; ++i) {
            BWUIWidget* star = container->FindWidgetByName(("Star" + std::to_string(i)).c_str());
            if (star->IsVisible()) {
                ++shown;
                // The shown stars stand in a row at 5, 18 and 31.
                EXPECT_EQ(13.0f * i + 5.0f, star->getPositionX());
            }
        }
        EXPECT_EQ(c.starsShown, shown);
    }
}

TEST_F(Cards, PropertyTextsAndEquipmentBonus)
{
    // Goods 3 has colour 2, which adds 20 % per star, so 3 stars on a value of 10 give 60 % or +6.
    // At star 0 the shorter text without brackets is used.
    HeroEquipEntry plain = Piece(3, 0);
    HeroEquipEntry enchanted = Piece(3, 3);
    HeroEquipEntry nothingListed = Piece(4, 0);
    EXPECT_EQ("atk 10", CharacterData::GetEquipPropertyText(&plain)) << "attribute 8 has no enchanting row";
    EXPECT_EQ("atk 10 (+6)", CharacterData::GetEquipPropertyText(&enchanted)) << "two UTF-8 characters cut";
    EXPECT_EQ("", CharacterData::GetEquipPropertyText(&nothingListed)) << "nothing to cut from an empty text";
    EXPECT_EQ("", CharacterData::GetEquipPropertyText(nullptr));
    EXPECT_EQ("atk 10", CharacterData::GetGoodsPropertyText(2));
    // A missing piece is answered with the plain name and not with an empty text.
    EXPECT_EQ("plain", CharacterData::GetEquipEnchantName(nullptr));
    EXPECT_EQ("two", CharacterData::GetEnchantLevelName(2));

    CharacterData* data = DynamicData::GetInstance()->GetData<CharacterData>();
    // Goods 3 (colour 2, 20 % per star) at star 3: 10 + 10 x 60 / 100; goods 2 (colour 1): 10.
    data->UpdateHeroEquip(Piece(3, 3, 0));
    // Also at star 3, but colour 1 has no percentage in the enchanting row, so this piece adds
    // only its 10. The sum is 16 + 10 = 26.
    data->UpdateHeroEquip(Piece(2, 3, 1));
    EXPECT_FLOAT_EQ(26.0f, data->GetEquipAttributeBonus(1, 3));
    EXPECT_FLOAT_EQ(0.0f, data->GetEquipAttributeBonus(1, 25));
    // The pieces are worn by hero 1, so hero 2 has no bonus.
    EXPECT_FLOAT_EQ(0.0f, data->GetEquipAttributeBonus(2, 3));
}

TEST_F(Cards, StarAdvanceNeedsTheNextStarsRow)
{
    CharacterData* data = DynamicData::GetInstance()->GetData<CharacterData>();
    BackPackItem stones;
    stones.itemId = 1;
    stones.goodsId = 5001;
    // Far more than a row asks for, so a result of -1 in this test comes from a missing row and
    // not from too few stones.
    stones.count = 100;
    DynamicData::GetInstance()->GetData<BackPackData>()->UpdateItem(stones);
    struct Case {
        unsigned int star, heroClass;
        int expected;
    };
    // Star 1 reads star 2's amount; star 2 has no star-3 row; class 9 has no class row: the scan ends.
    for (const Case& c : {Case{1, 1, 0}, Case{2, 1, -1}, Case{4, 1, -1}, Case{1, 9, -1}}) {
        // Removes the hero of the case before, so the one under test stands at index 0, the
        // expected answer on success.
        data->_Clear();
        HeroRecord record;
        record.dbId = 1;
        record.secondId = 1;
        record.cfgId = 101;
        record.star = c.star;
        record.heroClass = c.heroClass;
        data->UpdateHero(record, 1, 0);
        EXPECT_EQ(c.expected, data->FindHeroToStarUp()) << c.star << " " << c.heroClass;
        // The search, the count and the hint must agree on whether the hero is ready.
        EXPECT_EQ(c.expected == 0 ? 1 : 0, data->CountHeroesReadyForStarUp());
        EXPECT_EQ(c.expected == 0, data->HasHeroHint());
    }
}

TEST_F(Cards, ClassUpWearAndLevelCapHints)
{
    CharacterData* data = DynamicData::GetInstance()->GetData<CharacterData>();
    HeroRecord record;
    record.dbId = 2;
    record.secondId = 1;
    record.cfgId = 102;
    // Class 1 of hero 102 asks for goods 3 in all six positions, and a class 2 row exists to move
    // up to.
    record.heroClass = 1;
    record.level = 1;
    record.exp = 98;
    data->UpdateHero(record, 1, 0);
    // With an empty backpack and nothing worn, no class piece can be supplied.
    EXPECT_FALSE(data->CanAnyHeroClassUp());
    EXPECT_FALSE(data->CanAnyHeroWearEquip());
    EXPECT_EQ(-1, data->FindHeroToWearEquip());

    // One piece in the backpack counts for all six positions: nothing is reserved.
    BackPackItem piece;
    piece.itemId = 1;
    piece.goodsId = 3;
    piece.count = 1;
    DynamicData::GetInstance()->GetData<BackPackData>()->UpdateItem(piece);
    // This check accepts pieces that are only in the backpack, whereas FindHeroToClassUp wants
    // them worn. So the two give different answers until the loop below puts the pieces on.
    EXPECT_TRUE(data->CanAnyHeroClassUp());
    EXPECT_EQ(0, data->FindHeroToWearEquip());
    EXPECT_EQ(-1, data->FindHeroToClassUp()) << "the pieces are not worn yet";
    EXPECT_TRUE(data->HasHeroHint());

    for (unsigned int position = 0; position < 6; ++position) {
        HeroEquipEntry worn = Piece(3, 0, position);
        // Piece makes hero 1 the owner, so the owner is changed to the record's id 2.
        worn.heroId = 2;
        data->UpdateHeroEquip(worn);
    }
    EXPECT_TRUE(data->HasAllClassEquipment(2));
    EXPECT_EQ(0, data->FindHeroToClassUp());
    // The piece is still in the backpack, but no position is left open for it.
    EXPECT_FALSE(data->CanAnyHeroWearEquip());
    EXPECT_EQ(0, data->FindHeroAboveFirstLevel());
    EXPECT_EQ(0, data->CountHeroesAboveFirstClass());

    // The cap is the hero level limit of the player level; at the cap the last point of
    // experience caps too.
    EXPECT_FALSE(data->IsHeroLevelCapped(2)) << "no leading actor";
    // Fed only now, after the check without a leading actor. Level 1 takes 100 hero experience, so
    // 99 is the last point before level 2.
    Feed<LevelExpConfig>("level_exp.xml", "<root><l lv=\"1\" exp=\"10\" hero_exp=\"100\" hero_lv_limit=\"1\"/>"
                                          "<l lv=\"2\" exp=\"20\" hero_exp=\"200\" hero_lv_limit=\"2\"/></root>");
    CharacterManager::GetInstance()->CreateLeadingActor()->SetLevel(1);
    // The hero's level already equals the limit of 1, but with 98 experience there is still room
    // for one point.
    EXPECT_FALSE(data->IsHeroLevelCapped(2));
    record.exp = 99;
    data->UpdateHero(record, 1, 0);
    // One more point reaches 99, and the hero is capped.
    EXPECT_TRUE(data->IsHeroLevelCapped(2));
    CharacterManager::GetInstance()->GetLeadingActor()->SetLevel(2);
    // Player level 2 raises the limit to 2, so the same hero with the same experience may grow
    // again.
    EXPECT_FALSE(data->IsHeroLevelCapped(2));
    // TearDown does not cover this singleton, so the test that created the leading actor removes
    // it here. Otherwise a later check without a leading actor would find this one.
    CharacterManager::DestroyInstance();
}
