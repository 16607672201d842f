// The hero detail hub through taps and the peer: the arrows that never wrap, the centred star row,
// the experience bar, the class and star upgrades with their captions, boxes and requests, the soul
// stones' line, the attribute bonus texts, the skill costs, caps and level-up with its floating
// values, the regeneration line; and the upgrade popup's content by star comparison and mode and the
// skill detail of a skill the hero lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

#include "BWRichLabel.h"
#include "BWUIButton.h"
#include "BWUIProgressView.h"
#include "BWUIToggleButton.h"
#include "BaseDataConfig.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "CoolingData.h"
#include "EMParticleSystemQuad.h"
#include "HeroDetailController.h"
#include "HeroScreensFixture.h"
#include "LeadingActor.h"
#include "MessageBoxController.h"
#include "SkillConfig.h"
#include "SkillDetailController.h"
#include "UpHeroClassController.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIWidget;

namespace {

// Writes each value lowest byte first in the width given before it, for expected requests and for
// replies played to the client. { 4, 7013 } becomes 65 1B 00 00, since 7013 is 0x1B65.
std::vector<uint8_t> Le(std::initializer_list<std::pair<int, uint64_t>> fields)
{
    std::vector<uint8_t> out;
    for (const auto& f : fields) {
        for (int i = 0; i < f.first; ++i) {
            out.push_back(uint8_t(f.second >> (8 * i)));
        }
    }
    return out;
}

// The part of the path shared by the hub's widgets. At puts it before each tail, so popups and
// message boxes have to be looked up by their full path instead.
const char* const kMask = "HeroDetailWnd/HeroDetailFrame/Panel_Window_Mask/";

// Heroes 101, 102, 103 stand in front, 301 at the back. Hero 101 has classes 1 and 2 (six pieces
// 5001-5006 each), stars 1-5 at 30 stones (goods 9101) and 500 silver each.
class HeroDetailTest : public herotest::HeroScreensFixture
{
protected:
    void SetUp() override
    {
        HeroScreensFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        std::string stars = "<root>";
        std::string classes = "<root>";
        // Heroes 102, 103 and 301 get star rows as well, since the arrows and lists open them too.
        for (unsigned int id : { 101u, 102u, 103u, 301u }) {
            for (unsigned int s = 1; s <= 5; ++s) {
                stars += "<s hero_id=\"" + std::to_string(id) + "\" star=\"" + std::to_string(s) +
                         "\" next_star_req_item_id=\"9101\" next_star_req_item_amount=\"30\" next_star_req_silver=\"500\""
                         " grow_pow=\"" + std::to_string(s) + ".5\" grow_wit=\"2\" grow_agi=\"3\"/>";
            }
            // Hero 101 alone has a second class. Its class 2 row opens skill 1002, which the
            // upgrade popup test relies on, while class 1 opens none.
            for (unsigned int c = 1; c <= (id == 101 ? 2u : 1u); ++c) {
                classes += "<c hero_id=\"" + std::to_string(id) + "\" class=\"" + std::to_string(c) + "\" grade=\"" +
                           std::to_string(c) + "\" colour=\"" + std::to_string(c) + "\" skill_id=\"" +
                           (c == 2 ? "1002" : "0") +
                           "\" item_1=\"5001\" item_2=\"5002\" item_3=\"5003\" item_4=\"5004\" item_5=\"5005\" item_6=\"5006\"/>";
            }
        }
        Put("hero_star.xml", stars + "</root>");
        Put("hero_class.xml", classes + "</root>");
        // Hero 101's skills: 1001 (cost 500 + 100 a level, sub_lv 10) and 1002; hero.xml keeps skill_1 0.
        Put("hero.xml", HeroXml());
        Put("hero_init_attr.xml", "<root><a id=\"7\" data0=\"1001\"/></root>");
        // The file names must match the avatar attributes that HeroXml writes.
        for (unsigned int id : { 101u, 102u, 103u, 301u }) {
            AddImage("av_" + std::to_string(id) + ".png", 200, 30, 30, 8, 8);
        }
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync());
        std::string goods;
        for (unsigned int g = 5001; g <= 5006; ++g) {
            goods += "<o obj_id=\"" + std::to_string(g) + "\" name=\"Piece\" tex=\"icon_" + std::to_string(g) +
                     ".png\" color=\"2\" type=\"4\" max=\"1\" lv_limit=\"1\"/>";
        }
        PutGoods(goods + "<o obj_id=\"9101\" name=\"Stone\" tex=\"icon_9101.png\" color=\"1\" type=\"5\" max=\"999\"/>");
        Put("skill.xml", "<r><s skill_id=\"1001\"/><s skill_id=\"1002\"/></r>");
        Put("skill_effect.xml", "<r><e skill_effect_id=\"1\"/></r>");
        Put("hero_fight_order.xml", "<r><o hero_id=\"1\" hero_skill_nums=\"1\"/></r>");
        // Skill 1001 has one value growing by 2.5 a level (add 250) and one by 2 (add 200), so
        // both number formats are met. Its cost starts at 500 and grows by 100.
        Put("skill_lv.xml", "<r><l skill_id=\"1001\" sub_lv=\"10\" basc_silver=\"500\" add_silver=\"100\" base_val_1=\"10\""
                            " add_val_1=\"250\" base_val_2=\"10\" add_val_2=\"200\" name=\"Slash\" tex=\"skill_1001.png\""
                            " add_dscp_1=\"Damage \" add_dscp_2=\"Hits \" base_dscp=\"Cuts.\" open_dscp=\"Class two.\"/>"
                            "<l skill_id=\"1002\" sub_lv=\"1\" basc_silver=\"20\" base_val_1=\"10\" add_val_1=\"250\""
                            " name=\"Whirl\" tex=\"skill_1002.png\" add_dscp_1=\"Damage \" base_dscp=\"Spins.\""
                            " open_dscp=\"Class two.\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<SkillConfig>()->LoadSync());
        // Five points are the maximum, where the points line turns from the countdown to "full".
        Put("base_data.xml", "<b><d key=\"SKILL_MAX\" value=\"5\"/></b>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
        // Hero 1101 is level 25, so its experience bar is measured against the 200 of that row.
        PutLevels("<l lv=\"1\" hero_exp=\"200\"/><l lv=\"25\" hero_exp=\"200\"/>");
        // Distinct short texts in place of the real ones, so a test can tell from a toast, caption
        // or box which check answered. The placeholders must fit the values the screens pass in,
        // as in "Star for %u stones and %u silver?".
        PutTexts({ { 20000091, "P%u %s" }, { 20000094, "full" }, { 20000095, "%d:%d" }, { 20000092, "buy %d:%d" },
                   { 20000101, "Star for %u stones and %u silver?" }, { 20000113, "CLASS UP" }, { 20000114, "STAR UP" },
                   { 20000035, "pieces missing" }, { 20000036, "stones short" }, { 20000097, "not learned" },
                   { 20000098, "level short" }, { 20015004, "no points" }, { 20500164, "silver short, exchange?" },
                   { 20500184, "MAX CLASS" }, { 20500185, "MAX STAR" }, { 20500186, "top star" },
                   { 20500187, "highest class" }, { 20500191, "Need %u silver" }, { 20500140, "highest star" },
                   { 20500006, "%u/%u" }, { 20500086, "Combat %u" }, { 20000142, "Lv %u%s" }, { 20000039, "opens %s" },
                   { 20000022, "unlearned" }, { 20000122, "About" }, { 20000123, "Values" }, { 20000124, "Opens" },
                   { 20000143, "Lv %u%s" }, { 20500161, "%.1f" }, { 20500162, "%u" }, { 20500139, "%u stars" },
                   { 20500007, "%u" }, { 100011, "Green" }, { 100012, "Blue" }, { 20500142, "%s" },
                   { 20500143, "%s +%u" }, { 20500137, "Class" }, { 20500138, "Star" }, { 20500151, "New %s" },
                   { 20000030, "none" }, { 20000031, "level short" }, { 20000032, "wear" }, { 20000033, "make" },
                   { 20000115, "Story" }, { 20000116, "Evaluation" }, { 20500115, "Attributes" }, { 20500129, "PA" },
                   { 20500130, "PD" }, { 20500131, "MA" }, { 20500132, "MD" } });
        StandIns({ "HeroStoneCopyWnd", "MagicAwardWnd" });
        Register("Equip");
        Put("box_blink_particle.plist", commontest::ReadResource("particle/box_blink_particle.plist"));
        actor = MakeActor({ 30, 0, 100, 10000 });
        ASSERT_NE(actor, nullptr);
        // Below the maximum of 5 and above 0, so a level-up has a point to spend and the countdown
        // is the line's starting state.
        actor->SetSkillPoint(3);
        // Front list by combat: 101, 102, 103.
        Own(1101, 101, 900, 3, 10000, 25);
        Own(1102, 102, 800);
        Own(1103, 103, 700);
        // The only hero at the back, which gives the arrows test a list of one.
        Own(1301, 301, 600);
    }

    // Skills 1 and 2 are the ones the skill rows show: row 0 is 1001 and row 1 is 1002. The
    // evaluation values and the description come back as rows of the property table.
    static std::string HeroXml()
    {
        std::string rows = "<root>";
        for (unsigned int id : { 101u, 102u, 103u, 301u }) {
            const std::string s = std::to_string(id);
            rows += "<h hero_id=\"" + s + "\" name=\"Hero" + s + "\" type=\"1\" stand=\"" + (id == 301 ? "3" : "1") +
                    "\" avatar=\"av_" + s + ".png\" skill_0=\"1001\" skill_1=\"1001\" skill_2=\"1002\"" +
                    " evaluate_phy_atk=\"120\" evaluate_phy_def=\"40\" dscp=\"A hero.\"/>";
        }
        return rows + "</root>";
    }

    // The list kind selects the heroes to step through by their stand: 1 is the front, 3 the back,
    // and an unknown kind gives an empty list. A test may hand in its own layout text to fix sizes
    // it wants to calculate with.
    HeroDetailController* Open(uint64_t dbId, unsigned int listKind, const std::string& layout = std::string())
    {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt64("sel_hero_db_id", dbId);
        bundle->PutUInt32("hero_position", listKind);
        detail = OpenScreen<HeroDetailController>("HeroDetail", bundle, 0, layout);
        if (detail) {
            Frame(0.06f); // the tables' delayed reload
        }
        return detail;
    }

    // A popup registered from its layout with a picture for every image it names.
    void RegisterPopup(const char* name)
    {
        const std::string layout = std::string(name) + ".xml";
        const std::string text = commontest::ReadLayout(layout);
        // Finds each image name by its ending and goes back to the quote before it, so
        // Image="a.png" yields a.png. The search goes on 4 characters later, past the ending just
        // found.
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            // A picture that is already there, such as a hero's avatar, keeps its own colours and
            // is not replaced by the grey one.
            if (!Has(text.substr(from, at + 4 - from))) {
                AddImage(text.substr(from, at + 4 - from), 90, 90, 90);
            }
        }
        Put(layout, text);
        const std::string window = std::string(name) + "Wnd";
        // The window is registered under the layout's name plus "Wnd", so "UpHeroClass" is opened
        // and looked up as UpHeroClassWnd.
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            FindGameScreenFactoryMaker(window.c_str())(layout.c_str(), window.c_str()));
    }

    // Gives null both when the widget is of another type and when there is none, so callers that
    // use the result directly depend on the layout having it.
    template <class T>
    static T* At(const std::string& tail)
    {
        return dynamic_cast<T*>(Find((std::string(kMask) + tail).c_str()));
    }
    // A missing widget counts as hidden.
    static bool Shown(const std::string& tail)
    {
        BWUIWidget* w = At<BWUIWidget>(tail);
        return w && w->IsVisible();
    }
    static std::string Caption(const char* button)
    {
        auto* b = At<ember::brightwork::BWUIButton>(std::string("DetailMask/") + button);
        return b && b->GetTitleLabel() ? b->GetTitleLabel()->GetText() : "<none>";
    }
    static std::string LabelText(const std::string& tail)
    {
        auto* label = At<ember::brightwork::BWUIRichLabel>(tail);
        return label ? label->GetText() : "<none>";
    }

    // Fills positions 0 to 5 with goods 5001 to 5006, the same six in the same order that the
    // class rows ask for, so the hero is ready for a class-up.
    void WearAll(uint64_t dbId)
    {
        for (unsigned int p = 0; p < 6; ++p) {
            HeroEquipEntry e;
            e.equipId = 7000 + p;
            e.secondId = 1;
            e.heroId = dbId;
            e.position = p;
            e.goodsId = 5001 + p;
            Characters()->UpdateHeroEquip(e);
        }
    }

    // The skill's own id is 8000 plus the skill, so 1001 becomes 9001, which the played level-up
    // reply must use as well. Learning the same skill again replaces its level.
    void Learn(uint64_t dbId, unsigned int skillId, unsigned int level)
    {
        HeroSkillEntry s;
        s.skillDbId = 8000 + skillId;
        s.secondId = 1;
        s.heroId = dbId;
        s.skillId = skillId;
        s.level = level;
        Characters()->UpdateHeroSkill(s);
    }

    // Looks the cell up afresh on each call. A pointer kept from before a ReloadData may belong to
    // another row or to none, so tests fetch the cell again.
    ember::brightwork::BWUITableCell* SkillCell(int row) { return detail->GetSkillTable()->CellAtIndex(row); }

    // The wait after the tap gives the skill page time to come in before a test reads its cells.
    void ShowSkills()
    {
        TapWidget(At<BWUIWidget>("DetailMask/BtnUpSkill"));
        Frame(0.3f);
    }

    // The player whose silver and skill points decide the upgrades. Tests change them here while
    // the screen is open.
    LeadingActor* actor = nullptr;
    // Set by Open. In tests that loop over cases it refers to the screen of the latest round.
    HeroDetailController* detail = nullptr;
};

TEST_F(HeroDetailTest, TheArrowsStepThroughTheListAndNeverWrap)
{
    ASSERT_NE(Open(1101, 1), nullptr);
    // The three front heroes; hero 1301 at the back is not among them.
    EXPECT_EQ(detail->GetListCount(), 3u);
    EXPECT_EQ(detail->GetListIndex(), 0u);
    // A side counts as shown only when both its button and its picture are visible. With both
    // sides expected hidden this would not notice a stray picture, so the next test checks the
    // four widgets one by one.
    auto arrows = [] {
        return std::make_pair(Shown("BtnRechargeTurnLeft") && Shown("ImgTurnLeft"),
                              Shown("BtnRechargeTurnRight") && Shown("ImgTurnRight"));
    };
    EXPECT_EQ(arrows(), std::make_pair(false, true));
    // The left end does nothing.
    detail->OnTurnLeftClicked(nullptr);
    // The left button is hidden here, so the handler is called directly to check that it has its
    // own limit.
    EXPECT_EQ(detail->GetCurrentId(), 1101u);
    for (uint64_t expected : { 1102u, 1103u }) {
        TapWidget(At<BWUIWidget>("BtnRechargeTurnRight"));
        Frame(0);
        EXPECT_EQ(detail->GetCurrentId(), expected);
    }
    EXPECT_EQ(LabelText("DetailMask/ViewBkg/HeroName"), "Hero103");
    EXPECT_EQ(arrows(), std::make_pair(true, false));
    detail->OnTurnRightClicked(nullptr);
    // The index stays at 2, the last of three, and does not go back to 0.
    EXPECT_EQ(detail->GetListIndex(), 2u);
    EXPECT_EQ(detail->GetCurrentId(), 1103u);
    TapWidget(At<BWUIWidget>("BtnRechargeTurnLeft"));
    Frame(0);
    EXPECT_EQ(detail->GetCurrentId(), 1102u);
    EXPECT_EQ(arrows(), std::make_pair(true, true));
}

TEST_F(HeroDetailTest, OneHeroOrAnUnknownListHidesBothArrowsAndAnAbsentIdCountsAsTheFirst)
{
    struct Case
    {
        uint64_t id;
        unsigned int kind;
        unsigned int count;
        unsigned int index;
    };
    // The cases are a list of one, an unknown kind with an empty list, and hero 1301 asked for in
    // the front list, where it does not stand and the index falls back to 0.
    for (const Case& c : { Case{ 1301, 3, 1, 0 }, Case{ 1101, 7, 0, 0 }, Case{ 1301, 1, 3, 0 } }) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(Open(c.id, c.kind), nullptr);
        EXPECT_EQ(detail->GetListCount(), c.count);
        EXPECT_EQ(detail->GetListIndex(), c.index);
        // The third case has three heroes, so its arrows are left out of this check.
        if (c.count <= 1) {
            EXPECT_FALSE(Shown("BtnRechargeTurnLeft") || Shown("BtnRechargeTurnRight") || Shown("ImgTurnLeft") ||
                         Shown("ImgTurnRight"));
        }
        GameControllerManager::GetInstance()->CloseController("HeroDetailWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(HeroDetailTest, TheLitStarsStandCentredAndTheExperienceBarFollowsTheNeed)
{
    // Star images 60 wide (anchor x 0.5) in a 400-wide card.
    std::string layout = commontest::ReadLayout("HeroDetail.xml");
    // Goes on searching after the inserted text, so a replacement that contains its own pattern
    // cannot loop. If the pattern is not found the layout stays as it was, so the strings below
    // must match HeroDetail.xml character for character.
    auto replace = [&layout](const std::string& from, const std::string& to) {
        for (size_t at = layout.find(from); at != std::string::npos; at = layout.find(from, at + to.size())) {
            layout.replace(at, from.size(), to);
        }
    };
    replace("ID=\"ViewBkg\" AcceptEvent=\"0\" AnchorPoint=\"0,0\" Position=\"0,230\" Size=\"210,300\"",
            "ID=\"ViewBkg\" AcceptEvent=\"0\" AnchorPoint=\"0,0\" Position=\"0,230\" Size=\"400,300\"");
    replace("AnchorPoint=\"0.5,0\" Size=\"24,24\"", "AnchorPoint=\"0.5,0\" Size=\"60,24\"");
    HeroRecord record = Characters()->GetHero(1101)->GetHeroRecord();
    record.exp = 50;
    // The experience is set before opening, so the bar is checked as first drawn.
    Characters()->UpdateHero(record, 1, 0);
    ASSERT_NE(Open(1101, 1, layout), nullptr);
    // Three stars of 60 take 180 of the 400, leaving 110 on each side. The anchor lies in the
    // middle of a star, so the first stands at 110 + 30 = 140 and the others 60 apart.
    const float expected[] = { 140.0f, 200.0f, 260.0f };
    for (int d = 0; d < 5; ++d) {
        auto* star = At<BWUIWidget>("DetailMask/ViewBkg/Star" + std::to_string(d));
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->IsVisible(), d < 3) << d;
        if (d < 3) {
            EXPECT_FLOAT_EQ(star->GetOffsetLeft(), expected[d]) << d;
        }
    }
    // 50 of the 200 needed at level 25 is a quarter.
    EXPECT_FLOAT_EQ(At<ember::brightwork::BWUIProgressView>("DetailMask/Panel_Exp_Bg/Exp_Bar_Bg/ExpBar")->GetPercentage(),
                    25.0f);
    EXPECT_EQ(LabelText("DetailMask/Panel_Exp_Bg/Exp_Bar_Bg/LabelExp"), "50/200");
    EXPECT_EQ(LabelText("DetailMask/Prop"), "Combat 900");
}

TEST_F(HeroDetailTest, SixPiecesBelowTheHighestClassRunTheTipAndTheHighestClassRefusesAtOnce)
{
    // Worn before the screen opens, so the tip must come from the opening itself and not from a
    // later refresh.
    WearAll(1101);
    ASSERT_NE(Open(1101, 1), nullptr);
    ASSERT_NE(detail->GetClassTip(), nullptr);
    EXPECT_TRUE(detail->GetClassTip()->isVisible());
    // The tip is a child of the button, so its positions below are measured from the button's
    // corner.
    EXPECT_EQ(detail->GetClassTip()->getParent(), At<BWUIWidget>("DetailMask/BtnUpClass"));
    EXPECT_EQ(Caption("BtnUpClass"), "CLASS UP");
    // The tip runs round the button: after a quarter of the first leg it has climbed the left side.
    Frame(0.05f);
    EXPECT_FLOAT_EQ(detail->GetClassTip()->getPosition().x, 5.0f);
    EXPECT_GT(detail->GetClassTip()->getPosition().y, 5.0f);

    // Class 2 is the highest: the caption says so and a tap toasts before any other check.
    HeroRecord record = Characters()->GetHero(1101)->GetHeroRecord();
    record.heroClass = 2;
    Characters()->UpdateHero(record, 1, 0);
    // The record was changed behind the open screen, so the tip and captions are asked to follow
    // here.
    detail->RefreshUpgradeTips();
    EXPECT_FALSE(detail->GetClassTip()->isVisible());
    EXPECT_EQ(Caption("BtnUpClass"), "MAX CLASS");
    // The six pieces are still worn, so the piece check would pass; only the highest class can be
    // the reason for the toast.
    TapWidget(At<BWUIWidget>("DetailMask/BtnUpClass"));
    PassToast();
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "highest class" }));
    EXPECT_TRUE(NoneSent(CharacterMessageProcesser::kHeroRequestType));
}

TEST_F(HeroDetailTest, AMissingPieceRefusesTheClassUpWithItsToast)
{
    ASSERT_NE(Open(1101, 1), nullptr);
    // The tip may not have been created at all or may be hidden; either is right while pieces are
    // missing.
    EXPECT_FALSE(detail->GetClassTip() && detail->GetClassTip()->isVisible());
    TapWidget(At<BWUIWidget>("DetailMask/BtnUpClass"));
    PassToast();
    // Hero 1101 is in class 1 with class 2 above it, so the highest-class check does not answer
    // first.
    EXPECT_EQ(ShownToasts(), (std::vector<std::string>{ "pieces missing" }));
    EXPECT_TRUE(NoneSent(CharacterMessageProcesser::kHeroRequestType));
}

TEST_F(HeroDetailTest, FullStonesAskAboutSilverThenSendTheStarUpWhoseReplyOpensThePopup)
{
    RegisterPopup("UpHeroClass");
    // Exactly the 30 that the next star needs, which is the smallest amount that fills the bar and
    // lights the tip.
    Stones(9101, 30);
    ASSERT_NE(Open(1101, 1), nullptr);
    EXPECT_EQ(LabelText("DetailMask/SoulBkg/StoneAmount"), "30 / 30");
    EXPECT_FLOAT_EQ(At<ember::brightwork::BWUIProgressView>("DetailMask/SoulBkg/Soul")->GetPercentage(), 100.0f);
    EXPECT_TRUE(detail->GetStarTip() && detail->GetStarTip()->isVisible());
    EXPECT_EQ(Caption("BtnUpStar"), "STAR UP");

    // Silver short: the box asks for the exchange information.
    actor->SetSilver(499);
    // 499 is one short of the 500, so the tap leads to the exchange box and not to the star
    // question.
    TapWidget(At<BWUIWidget>("DetailMask/BtnUpStar"));
    ASSERT_TRUE(PumpOpen(Boxes()));
    EXPECT_EQ(Boxes()->GetBoxes().back().text, "Need 500 silver");
    TapWidget(Find("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY"));
    Frame(0);
    const auto midas = Sent(899);
    ASSERT_EQ(midas.size(), 1u);
    // Accepting the box sends only the request for the exchange information. The star-up has to be
    // tapped again once there is enough silver.
    EXPECT_EQ(midas[0].body, Le({ { 4, 4006 } }));
    Settle();

    // Now the silver covers the cost, and the same button asks for confirmation with both prices
    // filled in.
    actor->SetSilver(600);
    TapWidget(At<BWUIWidget>("DetailMask/BtnUpStar"));
    Settle();
    ASSERT_TRUE(PumpOpen(Boxes()));
    EXPECT_EQ(Boxes()->GetBoxes().back().text, "Star for 30 stones and 500 silver?");
    TapWidget(Find("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY"));
    Frame(0);
    const auto frames = Sent(CharacterMessageProcesser::kHeroRequestType);
    ASSERT_EQ(frames.size(), 1u);
    // The request carries the hero and no price.
    EXPECT_EQ(frames[0].body, Le({ { 4, 7013 }, { 8, 1101 } }));

    // 7014: silver, no items, the hero at star 4.
    Play(7001, Le({ { 4, 7014 }, { 4, 10000 }, { 4, 100 }, { 4, 0 }, { 4, 1 }, { 8, 1101 }, { 4, 101 }, { 8, 1 },
                    { 4, 4 }, { 4, 1 }, { 4, 25 }, { 4, 0 }, { 4, 950 }, { 4, 10000 }, { 4, 5000 } }));
    Frame(0);
    auto* popup = dynamic_cast<UpHeroClassController*>(GameControllerManager::GetInstance()->GetController("UpHeroClassWnd"));
    ASSERT_NE(popup, nullptr);
    // The popup was never opened by the test: the reply alone brings it up, in mode 1.
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->GetMode(), 1);
    ASSERT_TRUE(PumpOpen(popup));
    // Star content: 3 stars then 4.
    EXPECT_EQ(popup->GetRowLabel(1, 1)->GetText(), "3 stars");
    EXPECT_EQ(popup->GetRowLabel(1, 2)->GetText(), "4 stars");
    // Each card shows its stars, centred in the 100-wide row of 20-wide stars (anchor x 0.5), and
    // the row's background behind them.
    struct Card
    {
        const char* panel;
        unsigned int lit;
    };
    for (const Card& card : { Card{ "HeroFrom", 3 }, Card{ "HeroTo", 4 } }) {
        SCOPED_TRACE(card.panel);
        const std::string base = std::string("UpHeroClassWnd/UpHeroClassFrame/UpHeroWindowMask/") + card.panel;
        for (unsigned int d = 0; d < 5; ++d) {
            BWUIWidget* star = Find((base + "/StarRow/Star" + std::to_string(d)).c_str());
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->IsVisible(), d < card.lit) << d;
            if (d < card.lit) {
                // Three lit stars leave (100 - 60) / 2 = 20, so with the half-star anchor they
                // stand at 30, 50 and 70. Four leave 10 and stand at 20, 40, 60 and 80.
                EXPECT_FLOAT_EQ(star->GetOffsetLeft(), 10.0f + (100.0f - 20.0f * card.lit) / 2 + 20.0f * d) << d;
            }
        }
        BWUIWidget* background = Find((base + "/HeroStarBkg").c_str());
        ASSERT_NE(background, nullptr);
        EXPECT_TRUE(background->IsVisible());
    }
}

TEST_F(HeroDetailTest, TheBonusTextPrintsWholeBonusesWithoutDecimals)
{
    struct Case
    {
        float bonus;
        const char* text;
    };
    // Zero and negative bonuses give no text at all, a whole number has no decimals and a fraction
    // gets two.
    for (const Case& c : { Case{ 0.0f, "" }, Case{ -3.0f, "" }, Case{ 15.0f, "+ 15" }, Case{ 2.5f, "+ 2.50" } }) {
        EXPECT_EQ(HeroDetailController::FormatBonus(c.bonus), c.text) << c.bonus;
    }
    // The attributes are calculated before the screen opens, since its property rows are read
    // right after that.
    Characters()->GetHero(1101)->CalculateAttributes();
    ASSERT_NE(Open(1101, 1), nullptr);
    // Description title and row, evaluation title and four bars, attribute title, then attributes.
    const auto& rows = detail->GetPropertyRows();
    // The fixed part alone makes seven rows: two for the description, and the evaluation title
    // with its four bars. Attribute rows come after these.
    ASSERT_GE(rows.size(), 7u);
    EXPECT_EQ(rows[0].title, 1);
    EXPECT_EQ(rows[1].text, "A hero.");
    EXPECT_EQ(rows[3].kind, 3);
    // The first bar is the evaluate_phy_atk of 120 from HeroXml.
    EXPECT_FLOAT_EQ(rows[3].value, 120.0f);
    EXPECT_EQ(detail->GetCellCount(detail->GetPropertyTable()), static_cast<int>(rows.size()));
    // A table the screen does not know has no cells, so a stray call draws nothing.
    EXPECT_EQ(detail->GetCellCount(nullptr), 0);
}

TEST_F(HeroDetailTest, TheSkillCostGrowsByLevelAndTheCapComparesSigned)
{
    struct Cost
    {
        unsigned int level;
        unsigned int cost;
    };
    // The cost is the base plus the growth for each level above the first: at level 3, 500 + 2 x
    // 100 = 700. Level 0 costs the same as level 1, since 0 - 1 must not enter the unsigned sum.
    for (const Cost& c : { Cost{ 0, 500 }, Cost{ 1, 500 }, Cost{ 3, 700 } }) {
        EXPECT_EQ(HeroDetailController::SkillLevelUpCost(500, 100, c.level), c.cost) << c.level;
    }
    struct Cap
    {
        unsigned int heroLevel, subLv, skillLevel;
        bool raisable;
    };
    // The cap is the hero's level less sub_lv: 25 - 10 = 15, so 14 may rise and 15 may not. For 5
    // - 10 the cap is -5 and refuses even level 0; an unsigned difference would wrap to a huge cap
    // and allow it.
    for (const Cap& c : { Cap{ 25, 10, 14, true }, Cap{ 25, 10, 15, false }, Cap{ 5, 10, 0, false } }) {
        EXPECT_EQ(HeroDetailController::SkillBelowCap(c.heroLevel, c.subLv, c.skillLevel), c.raisable) << c.skillLevel;
    }
}

// The skill guide starts only where its raise can be made: some hero's listed skill learned and
// below its cap, a skill point held and the silver the raise costs.
TEST_F(HeroDetailTest, ASkillToRaiseNeedsALearnedSkillBelowItsCapAPointAndTheSilver)
{
    EXPECT_FALSE(HeroDetailController::AnySkillToRaise()) << "nothing learned";
    struct Case
    {
        // The first case meets every condition exactly. Each of the others breaks one: level 15 is
        // at the cap, there is no point, or 1799 is one short of 500 + 13 x 100 = 1800.
        unsigned int level, points, silver;
        bool raisable;
    };
    // Hero 1101 (level 25) holds 1001 (sub_lv 10, 500 silver + 100 a level above the first).
    for (const Case& c : { Case{ 14, 3, 1800, true }, Case{ 15, 3, 10000, false }, Case{ 14, 0, 10000, false },
                           Case{ 14, 3, 1799, false } }) {
        // Each round overwrites the level of the same learned skill, so the cases do not add up.
        Learn(1101, 1001, c.level);
        actor->SetSkillPoint(c.points);
        actor->SetSilver(c.silver);
        EXPECT_EQ(HeroDetailController::AnySkillToRaise(), c.raisable) << c.level << " " << c.points << " " << c.silver;
    }
}

TEST_F(HeroDetailTest, ADisabledLevelUpStillAnswersWithItsChecksAndAWaitingRequestSendsNothingMore)
{
    // Level 14 is one below the cap of 15 and points are held, so the silver is the only thing
    // that fails.
    Learn(1101, 1001, 14);
    actor->SetSilver(100);
    ASSERT_NE(Open(1101, 1), nullptr);
    ShowSkills();
    ASSERT_NE(SkillCell(0), nullptr);
    BWUIWidget* up = FindChildAs<BWUIWidget>(SkillCell(0), "BtnUpSkillLevel");
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->IsEnabled());
    EXPECT_EQ(FindChildAs<ember::brightwork::BWUIRichLabel>(SkillCell(0), "UpSkillSilver")->GetText(), "1800");
    // The button looks disabled but still takes the tap, so that the player learns what is
    // missing.
    TapWidget(up);
    ASSERT_TRUE(PumpOpen(Boxes()));
    EXPECT_EQ(Boxes()->GetBoxes().back().text, "silver short, exchange?");
    // One tap gives one box, even if more than one part of the row could have handled it.
    EXPECT_EQ(Boxes()->GetBoxes().size(), 1u);
    ASSERT_TRUE(Boxes()->Answer(1));
    ASSERT_TRUE(WaitFor([this] { return !Boxes()->IsActive(); }));
    EXPECT_TRUE(NoneSent(CharacterMessageProcesser::kHeroRequestType));

    actor->SetSilver(5000);
    // The new silver has to reach the row through a reload, and the button is then looked up again
    // because the cell may have been rebuilt.
    detail->GetSkillTable()->ReloadData(false);
    up = FindChildAs<BWUIWidget>(SkillCell(0), "BtnUpSkillLevel");
    ASSERT_TRUE(up && up->IsEnabled());
    TapWidget(up);
    Frame(0);
    auto frames = Sent(CharacterMessageProcesser::kHeroRequestType);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Le({ { 4, 7019 }, { 8, 1101 }, { 4, 1001 } }));
    // The button is disabled as soon as the request is out, while the reply is still to come.
    EXPECT_FALSE(up->IsEnabled());
    Settle();
    TapWidget(up);
    Frame(0);
    // Since a disabled button still answers taps, the waiting state itself has to stop the second
    // request.
    EXPECT_EQ(Sent(CharacterMessageProcesser::kHeroRequestType).size(), 1u);
}

TEST_F(HeroDetailTest, ARowWithoutASkillShowsNoCostAndNoLevelUpButtonAndTapsOnItSendNothing)
{
    // hero.xml gives hero 101 skill_1 and skill_2 only: rows 2 and 3 name no skill.
    Learn(1101, 1001, 1);
    ASSERT_NE(Open(1101, 1), nullptr);
    ShowSkills();
    auto shown = [this](int row, const char* name) {
        BWUIWidget* w = FindChildAs<BWUIWidget>(SkillCell(row), name);
        return w && w->IsVisible();
    };
    ASSERT_NE(SkillCell(0), nullptr);
    // Row 0 comes first to show that these names exist in the cell. Without it a misspelt name
    // would pass as hidden in the rows below.
    for (const char* name : { "SkillIcon", "SkillName", "SkillInfo", "IconSilver", "UpSkillSilver", "BtnUpSkillLevel" }) {
        EXPECT_TRUE(shown(0, name)) << name;
    }
    for (int row : { 2, 3 }) {
        ASSERT_NE(SkillCell(row), nullptr) << row;
        for (const char* name : { "SkillIcon", "SkillName", "SkillInfo", "IconSilver", "UpSkillSilver", "BtnUpSkillLevel",
                                  "BtnSkill" }) {
            EXPECT_FALSE(shown(row, name)) << row << " " << name;
        }
        // The tap goes to the hidden button on purpose, to show that its handler copes with a row
        // that has no skill.
        TapWidget(FindChildAs<BWUIWidget>(SkillCell(row), "BtnUpSkillLevel"));
        Frame(0);
    }
    EXPECT_TRUE(NoneSent(CharacterMessageProcesser::kHeroRequestType));
}

TEST_F(HeroDetailTest, TheLevelUpReplyFloatsBothValuesFromTheIcon)
{
    // Level 2, so that the reply's level 3 is a rise of one and the floating texts can be checked
    // against it.
    Learn(1101, 1001, 2);
    ASSERT_NE(Open(1101, 1), nullptr);
    ShowSkills();
    TapWidget(FindChildAs<BWUIWidget>(SkillCell(0), "BtnUpSkillLevel"));
    Frame(0);
    ASSERT_EQ(Sent(CharacterMessageProcesser::kHeroRequestType).size(), 1u);
    // 7020: silver, points, the skill at level 3, no hero, the points timer at 125 s.
    std::vector<uint8_t> body = Le({ { 4, 7020 }, { 4, 10000 }, { 4, 4000 }, { 4, 2 }, { 8, 9001 }, { 8, 1 }, { 8, 1101 },
                                     { 4, 1001 }, { 4, 3 }, { 4, 0 }, { 4, 1 } });
    // The cooldown part of the reply: 125 s until the next point, which the points line below
    // prints as 2:5.
    const std::vector<uint8_t> timer = Le({ { 8, 0 }, { 8, 0 }, { 4, 1 }, { 4, 0 }, { 4, 125 }, { 8, 0 } });
    body.insert(body.end(), timer.begin(), timer.end());
    Play(7001, body);
    Frame(0);
    std::vector<std::string> floats;
    // The floating values are plain labels with no path of their own, so the whole tree under the
    // frame is walked and the text of each rich label collected.
    std::function<void(ember::EMNode*)> walk = [&](ember::EMNode* node) {
        if (auto* label = dynamic_cast<ember::brightwork::BWRichLabel*>(node)) {
            floats.push_back(label->GetText());
        }
        ember::EMArray* children = node->getChildren();
        // A node may have no child array, so the pointer is tested on each pass before the count
        // is read.
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            walk(static_cast<ember::EMNode*>(children->objectAtIndex(i)));
        }
    };
    walk(detail->GetFrame());
    // Looks for a part of a text, because each floating label has more markup around the piece
    // compared here.
    auto has = [&floats](const std::string& part) {
        for (const std::string& f : floats) {
            if (f.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    // 10 + 2 x 2.5 through "%.1f"; 10 + 2 x 2 through "%u".
    EXPECT_TRUE(has("<![CDATA[Damage ]]></font><font color=\"FF68b030\"><![CDATA[15.0]]>"));
    EXPECT_TRUE(has("<![CDATA[Hits ]]></font><font color=\"FF68b030\"><![CDATA[14]]>"));
    // The points line: 2 points, next in 2 min 5 s.
    Frame(0);
    // 125 s is 2 min and 5 s, and "%d:%d" does not pad the seconds.
    EXPECT_EQ(LabelText("Panel_Att_Mask/Panel_Skill_Mask/SkillPointText"), "P2 2:5");
    // At the maximum the line reads full; with no point the buy panel replaces it.
    actor->SetSkillPoint(5);
    Frame(0);
    EXPECT_EQ(LabelText("Panel_Att_Mask/Panel_Skill_Mask/SkillPointText"), "P5 full");
    actor->SetSkillPoint(0);
    Frame(0);
    EXPECT_TRUE(Shown("Panel_Att_Mask/Panel_Skill_Mask/BuyPanel"));
    EXPECT_FALSE(Shown("Panel_Att_Mask/Panel_Skill_Mask/SkillPointText"));
    // The buy panel shows the same countdown, so the timer goes on while no points are left.
    EXPECT_EQ(LabelText("Panel_Att_Mask/Panel_Skill_Mask/BuyPanel/BuyText"), "buy 2:5");
}

TEST_F(HeroDetailTest, ThePopupPicksItsContentByTheStarsAndItsPlayerCardByTheGender)
{
    RegisterPopup("UpHeroClass");
    CharacterData* c = Characters();
    // Fills one side of the comparison that the popup reads: the hero, its star and its class at
    // their fixed places in the raw block, and zeros elsewhere.
    auto stats = [](CharacterData::StatsBlock& block, unsigned int star, unsigned int heroClass) {
        // The block comes in by reference, so sizeof covers all of it. With a pointer parameter
        // just the first few bytes would be cleared.
        std::memset(block, 0, sizeof(block));
        const unsigned int cfg = 101;
        std::memcpy(block + 8, &cfg, 4);
        std::memcpy(block + 20, &star, 4);
        std::memcpy(block + 24, &heroClass, 4);
    };
    struct Case
    {
        size_t pairs;
        const char* row5From;
    };
    // Four attribute pairs fill the rows. With three the popup leaves the values empty instead of
    // reading a pair that is not there.
    for (const Case& k : { Case{ 4, "2.0" }, Case{ 3, "" } }) {
        SCOPED_TRACE(k.pairs);
        // The star stays at 3 and the class goes from 1 to 2, so the popup has to pick class
        // content although mode 1 is the one a star-up uses.
        stats(c->GetUpgradeOldStats(), 3, 1);
        stats(c->GetUpgradeNewStats(), 3, 2);
        c->GetUpgradeOldAttrs().assign(k.pairs, Hero::AttributePair(1.0f, 0.0f));
        c->GetUpgradeNewAttrs().assign(k.pairs, Hero::AttributePair(1.5f, 0.0f));
        if (k.pairs == 4) {
            // Only pair 1 differs from the rest, so its sum of 1.5 + 0.5 = 2.0 shows which row the
            // pair is printed in.
            c->GetUpgradeOldAttrs()[1] = Hero::AttributePair(1.5f, 0.5f);
        }
        auto* popup = dynamic_cast<UpHeroClassController*>(GameControllerManager::GetInstance()->GetController("UpHeroClassWnd"));
        ASSERT_NE(popup, nullptr);
        popup->SetMode(1);
        ASSERT_TRUE(popup->OpenDefault());
        ASSERT_TRUE(PumpOpen(popup));
        // An unchanged star in mode 1 shows class content: the colour texts; pair 1 lands in row 5.
        EXPECT_EQ(popup->GetRowLabel(1, 1)->GetText(), "Green");
        EXPECT_EQ(popup->GetRowLabel(1, 2)->GetText(), "Blue +2");
        EXPECT_EQ(popup->GetRowLabel(5, 1)->GetText(), k.row5From);
        if (k.pairs == 4) {
            // Class 2 opens skill 1002: its panel replaces rows 3-5.
            EXPECT_TRUE(popup->GetSkillPanel()->IsVisible());
            EXPECT_FALSE(popup->GetRowLabel(3, 1)->IsVisible());
        } else {
            EXPECT_EQ(popup->GetRowLabel(2, 1)->GetText(), "");
            EXPECT_FALSE(popup->GetSkillPanel()->IsVisible());
        }
        // The same controller name is used for the next case, so this one has to be closed and
        // removed first.
        GameControllerManager::GetInstance()->CloseController("UpHeroClassWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
    struct Gender
    {
        unsigned int word;
        const char* picture;
    };
    // Only the word 2 gives the second picture. An unset word of 0 falls back to the first, the
    // same as 1.
    for (const Gender& g : { Gender{ 1, "main_avatar_1.png" }, Gender{ 2, "main_avatar_2.png" }, Gender{ 0, "main_avatar_1.png" } }) {
        SCOPED_TRACE(g.word);
        EXPECT_STREQ(UpHeroClassController::PlayerAvatar(g.word), g.picture);
        // The accessor returns a const block, so the test casts that away to write the word that
        // the player card reads.
        const_cast<CharacterData::LevelBlock&>(c->GetPlayerLevelBefore())[0] = g.word;
        // Raised before opening, so that finding it down afterwards shows that the popup lowered
        // it.
        c->SetClassUpPending(true);
        auto* popup = dynamic_cast<UpHeroClassController*>(GameControllerManager::GetInstance()->GetController("UpHeroClassWnd"));
        ASSERT_NE(popup, nullptr);
        popup->SetMode(2);
        ASSERT_TRUE(popup->OpenDefault());
        ASSERT_TRUE(PumpOpen(popup));
        BWUIWidget* avatar = Find("UpHeroClassWnd/UpHeroClassFrame/UpHeroWindowMask/CharInfo/AvatarBg/HeroAvatar");
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->GetSingleSpriteState().GetImage(0), g.picture);
        // Mode 2 clears the pending flag.
        EXPECT_FALSE(c->IsClassUpPending());
        GameControllerManager::GetInstance()->CloseController("UpHeroClassWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(HeroDetailTest, TheSkillDetailOfASkillTheHeroLacksShowsTheFirstLevelAndTheRedOpening)
{
    RegisterPopup("SkillDetail");
    // From level 3: 10 + 2 x 2.5 = 15.0 and 10 + 2 x 2 = 14. The growth decides on decimals, not
    // the result, since 15 is whole and still prints as 15.0. With base and growth both 0 even the
    // prefix is left out.
    EXPECT_EQ(SkillDetailController::FormatSkillValue(10, 250, 3, "D "), "D 15.0");
    EXPECT_EQ(SkillDetailController::FormatSkillValue(10, 200, 3, "D "), "D 14");
    EXPECT_EQ(SkillDetailController::FormatSkillValue(0, 0, 3, "D "), "");
    // No test step has taught hero 1101 this skill, which is what makes the popup treat it as
    // lacking.
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt64("hero_db_id", 1101);
    bundle->PutUInt32("skill_config_id", 1001);
    ASSERT_TRUE(GameControllerManager::GetInstance()->OpenControllerWithEffect("SkillDetailWnd", 0, bundle));
    auto* skill = dynamic_cast<SkillDetailController*>(GameControllerManager::GetInstance()->GetController("SkillDetailWnd"));
    ASSERT_NE(skill, nullptr);
    ASSERT_TRUE(PumpOpen(skill));
    auto* level = dynamic_cast<ember::brightwork::BWUIRichLabel*>(
        Find("SkillDetailWnd/SkillDetailFrame/SkillLevelFrame/SkillLevelBkg/SkillLevel"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetText(), "unlearned");
    const auto& sections = skill->GetSections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].title, "About");
    // The values of level 1, where no growth has been added yet: the base of 10 in each of the two
    // formats.
    EXPECT_EQ(sections[1].body, "<![CDATA[Damage 10.0]]><br /><![CDATA[Hits 10]]>");
    EXPECT_EQ(sections[2].body, "<font color=\"FFFF0000\">Class two.</font>");
    // The height is measured from the laid-out text, so a value above 0 shows that the section has
    // room of its own.
    EXPECT_GT(sections[2].bodyHeight, 0.0f);
}

TEST_F(HeroDetailTest, ThePointsLineCostsTheSameBelowTheMaximumAsAtIt)
{
    ASSERT_NE(Open(1101, 1), nullptr);
    ShowSkills();
    // Gives the points line a running countdown, so that the frames below the maximum have a time
    // to format.
    CoolingEntry entry;
    entry.coolingType = 1;
    entry.secondsLeft = 125;
    DynamicData::GetInstance()->GetData<CoolingData>()->UpdateCooling(entry);
    // 600 stepped frames of the open screen, below the maximum (formatted and set every frame) and at
    // it (set only on change); the best of five rounds each, interleaved.
    auto run = [this](unsigned int points) {
        actor->SetSkillPoint(points);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 600; ++i) {
            detail->Update(1.0f / 60.0f);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Starts above any real time, so the first round always replaces it.
    double below = 1e9;
    double top = 1e9;
    for (int round = 0; round < 5; ++round) {
        // Two points are below the maximum and five are at it. Keeping the smallest time drops
        // rounds slowed down by other work on the machine.
        below = std::min(below, run(2));
        top = std::min(top, run(5));
    }
    // The last round ended at five points, so the line must have followed the change and not kept
    // the countdown.
    EXPECT_EQ(LabelText("Panel_Att_Mask/Panel_Skill_Mask/SkillPointText"), "P5 full");
    // Compares the two states with each other and not with a fixed time, so the speed of the
    // machine cancels out; 10 percent is left for noise.
    EXPECT_LE(below, top * 1.10) << below << " s against " << top << " s";
}

} // namespace
