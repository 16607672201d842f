// The eight layouts against what their screens look up: every path and every cell template part
// resolves with the type its screen asks for (a wrong type would stop a fill without a word).
#include <gtest/gtest.h>

#include "ArenaCharDetailController.h"
#include "ArenaController.h"
#include "ArenaFightRecordController.h"
#include "ArenaFixture.h"
#include "ArenaRankListController.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIGridView.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "BWUITableView.h"
#include "RankController.h"
#include "RankNewController.h"

using namespace arenatest;
using namespace ember::brightwork;

namespace {

// kAny asks only that the widget exists; the other kinds also demand a class.
enum Kind { kAny, kPanel, kButton, kImage, kRich, kAtlas, kGrid, kTable };

// A dynamic_cast of null gives null, so a failed lookup yields false for each kind and callers may
// pass its result straight in. A class derived from the asked one passes too.
bool Is(BWUIWidget* w, Kind kind)
{
    switch (kind) {
    case kPanel: return dynamic_cast<BWUIPanel*>(w) != nullptr;
    case kButton: return dynamic_cast<BWUIButton*>(w) != nullptr;
    case kImage: return dynamic_cast<BWUIImageView*>(w) != nullptr;
    case kRich: return dynamic_cast<BWUIRichLabel*>(w) != nullptr;
    case kAtlas: return dynamic_cast<BWUIAtlasLabel*>(w) != nullptr;
    case kGrid: return dynamic_cast<BWUIGridView*>(w) != nullptr;
    case kTable: return dynamic_cast<BWUITableView*>(w) != nullptr;
    // This serves kAny. A new kind added without its own case would also land here and be checked
    // for existence only.
    default: return w != nullptr;
    }
}

struct Part
{
    // Points at a string literal, which lives for the whole run, so nothing has to own or free it.
    // Paths reads it as a path below a root, Cells as a bare widget name.
    const char* name;
    Kind kind;
};

struct ArenaLayout : ArenaFixture
{
    // The root must end with a slash, because the name is appended as it stands:
    // ".../Panel_Windows/" and "BtnClose". EXPECT lets one run report each broken path instead of
    // stopping at the first.
    void Paths(const std::string& root, std::initializer_list<Part> parts)
    {
        for (const Part& p : parts) {
            EXPECT_TRUE(Is(Find((root + p.name).c_str()), p.kind)) << root << p.name;
        }
    }
    // Checks the template that cells are made from, not built cells, so the screen needs no data.
    // V is the view's class, grid or table, and a path that leads to the other kind fails at the
    // first assertion.
    template <class V>
    void Cells(const std::string& path, std::initializer_list<Part> parts)
    {
        auto* view = dynamic_cast<V*>(Find(path.c_str()));
        ASSERT_NE(view, nullptr) << path;
        // A failed ASSERT leaves only this helper; the calling test goes on with its next check.
        ASSERT_NE(view->GetTemplateCell(), nullptr) << path;
        for (const Part& p : parts) {
            // Here the lookup goes by name inside the template, not by a path from the window, so
            // a part may sit at a depth that the table doesn't tell.
            EXPECT_TRUE(Is(view->GetTemplateCell()->FindWidgetByName(p.name), p.kind)) << path << " " << p.name;
        }
    }
};

// How many rich labels under the widget show the text.
int LabelsShowing(BWUIWidget* w, const std::string& text)
{
    // Counts the widget itself and then, by recursion, everything below it. A null widget counts
    // 0, since both the cast and the child list come out null.
    int n = 0;
    if (auto* label = dynamic_cast<BWUIRichLabel*>(w)) {
        // The comparison adds 1 for an exact match and 0 otherwise; a label that merely contains
        // the text doesn't count.
        n += label->GetText() == text;
    }
    ember::EMArray* children = w ? w->GetChildWidgets() : nullptr;
    // The child list may be null, so it is tested on each turn before its count is read.
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        n += LabelsShowing(static_cast<BWUIWidget*>(children->objectAtIndex(i)), text);
    }
    return n;
}

} // namespace

TEST_F(ArenaLayout, HubAndItsCells)
{
    // Nothing is filled in here, so the mask panel is still hidden; lookups find hidden widgets as
    // well.
    ASSERT_NE(OpenScreen<ArenaController>("Arena", nullptr), nullptr);
    const std::string w = "ArenaWnd/ArenaFrame/Panel_Windows/";
    const std::string m = w + "Panel_Window_Mask/";
    // The close button stands beside the mask panel, not below it, so hiding the panel before the
    // first fill leaves the button in place.
    Paths(w, { { "BtnClose", kButton }, { "Panel_Window_Mask", kAny } });
    // The tip icon may be of any class, as the hub's tests do no more than read whether it is
    // visible.
    Paths(m, { { "down_bg/bg_1/FormationGridView", kGrid }, { "right_bg/ChallengeGridView", kGrid },
               { "left_bg/award", kRich }, { "down_bg/fight_point", kAtlas }, { "right_bg/RichLabelRemainTimes", kRich },
               { "right_bg/BtnAddFightTime", kButton }, { "right_bg/RichLabelRemainTimesWord", kRich },
               { "right_bg/RichLabelCoolTime", kRich }, { "right_bg/BtnClearCoolTime", kButton },
               { "right_bg/RichLabelCoolTimeWord", kRich }, { "left_bg/cur_rank", kAtlas },
               { "left_bg/history_rank", kAtlas }, { "left_bg/Btn_FightHistory/tip_icon", kAny },
               { "down_bg/BtnChangeDefFormation", kButton }, { "right_bg/Btn_ChangeTarget", kButton },
               { "Btn_RankList", kButton }, { "left_bg/Btn_FightHistory", kButton }, { "left_bg/BtnRule", kButton } });
    // The fight log button's caption stands once, not a second time over its title.
    auto* history = dynamic_cast<BWUIButton*>(Find((m + "left_bg/Btn_FightHistory").c_str()));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(LabelsShowing(history, "Fight log"), 1);
    // Either form passes, no title label or one with empty text; the first half of the condition
    // keeps a null label from being read.
    EXPECT_TRUE(!history->GetTitleLabel() || history->GetTitleLabel()->GetText().empty());
    // Star0 and Star4 are the ends of the row of stars; those between them are not looked up here.
    Cells<BWUIGridView>(m + "down_bg/bg_1/FormationGridView",
                        { { "HeroAvatar", kImage }, { "PanelHeroAvatarFrame", kPanel }, { "PanelHeroAvatarBg", kPanel },
                          { "Star0", kImage }, { "Star4", kImage }, { "HeroStarBkg", kImage },
                          { "ClassLevelPanel", kPanel } });
    // Hero_Avatar is a button in this cell but a panel in the detail window and the ladder, so a
    // name copied between layouts doesn't carry its type along.
    Cells<BWUIGridView>(m + "right_bg/ChallengeGridView",
                        { { "lv", kAtlas }, { "RichLabelName", kRich }, { "rank", kAtlas }, { "fight_point", kAtlas },
                          { "Hero_Avatar", kButton }, { "BtnChallenge", kButton } });
}

TEST_F(ArenaLayout, DetailLogAndRankList)
{
    // The three screens of this test open one after another without closing. Each path starts with
    // its own window's name, so equal names further down don't collide.
    ASSERT_NE(OpenScreen<ArenaCharDetailController>("ArenaCharDetail", nullptr), nullptr);
    const std::string d = "ArenaCharDetailWnd/ArenaCharDetailFrame/Panel_Windows/";
    // All three buttons must be in the one layout: the screen shows either BtnFight with
    // BtnCancel, or BtnCancelMiddle alone, depending on how it was opened.
    Paths(d, { { "BtnClose", kButton }, { "Panel_Window_Mask/FormationGridView", kGrid },
               { "Panel_Window_Mask/AvatarPanel/Hero_Avatar", kPanel },
               { "Panel_Window_Mask/RichLabelMainCharName", kRich }, { "Panel_Window_Mask/RichLabelMainCharLv", kRich },
               { "Panel_Window_Mask/RichLabelMainCharRank", kRich }, { "Panel_Window_Mask/RichLabelMainCharWin", kRich },
               { "Panel_Window_Mask/RichLabelMainCharFightCapacity", kRich }, { "Panel_Window_Mask/BtnFight", kButton },
               { "Panel_Window_Mask/BtnCancel", kButton }, { "Panel_Window_Mask/BtnCancelMiddle", kButton } });
    // The picture is named ImgHeroAvatar here and HeroAvatar in the hub's defence grid, so the two
    // cell templates can't be swapped.
    Cells<BWUIGridView>(d + "Panel_Window_Mask/FormationGridView",
                        { { "PanelHeroAvatarBg", kPanel }, { "PanelHeroAvatarFrame", kPanel }, { "ImgHeroAvatar", kImage } });
    ASSERT_NE(OpenScreen<ArenaFightRecordController>("ArenaFightRecord", nullptr), nullptr);
    const std::string f = "ArenaFightRecordWnd/ArenaFightRecordFrame/Panel_Windows/";
    Paths(f, { { "BtnClose", kButton }, { "Panel_Window_Mask/FightRecordGridView", kGrid } });
    // The result and the arrow are panels whose sprite the screen exchanges per row, which is why
    // they are not asked for as image views.
    Cells<BWUIGridView>(f + "Panel_Window_Mask/FightRecordGridView",
                        { { "ImgAvatar", kPanel }, { "ImgRankResult", kPanel }, { "RichLabelAtkName", kRich },
                          { "RichLabelDefName", kRich }, { "RichLabelTime", kRich }, { "ImgRankChangeType", kPanel },
                          { "RichLabelRankChangeValue", kRich }, { "BtnCell", kButton }, { "revenge", kButton } });
    ASSERT_NE(OpenScreen<ArenaRankListController>("ArenaRankList", nullptr), nullptr);
    const std::string r = "ArenaRankListWnd/ArenaRankListFrame/Panel_Windows/";
    Paths(r, { { "BtnClose", kButton }, { "Panel_Window_Mask/RankListGridView", kGrid } });
    // The Label names stand for rich labels; an atlas label in their place would fail the cast.
    Cells<BWUIGridView>(r + "Panel_Window_Mask/RankListGridView",
                        { { "ImgAvatar", kPanel }, { "LabelRank", kRich }, { "LabelLevel", kRich }, { "LabelName", kRich } });
}

TEST_F(ArenaLayout, LeaderboardsAndLadder)
{
    // The leaderboards are built on table views, so Cells is used with BWUITableView from here
    // until the ladder's grids.
    ASSERT_NE(OpenScreen<RankNewController>("RankNew", nullptr), nullptr);
    const std::string b = "RankNewWnd/RankNewFrame/bg/";
    Paths(b, { { "BtnClose", kButton }, { "RankTitleTable", kTable }, { "rank_bg/RankNewTable", kTable },
               { "rank_bg/value_1_word", kRich }, { "rank_bg/value_2_word", kRich }, { "my_rank", kRich },
               { "my_value_word", kRich }, { "my_value", kRich } });
    // The template holds two backgrounds and two titles, matching the two title pictures that the
    // server sends per type. btn_cell is the part that takes the tap.
    Cells<BWUITableView>(b + "RankTitleTable", { { "bg_1", kPanel }, { "rank_title_1", kPanel }, { "bg_2", kPanel },
                                                 { "rank_title_2", kPanel }, { "btn_cell", kButton } });
    // Both forms of a rank are in the one template, the picture rank_icon and the digits rank_num;
    // fourth place, for one, hides the picture.
    Cells<BWUITableView>(b + "rank_bg/RankNewTable",
                         { { "rank_icon", kPanel }, { "rank_num", kAtlas }, { "img_bg", kPanel }, { "Hero_Avatar", kButton },
                           { "name", kRich }, { "name_1", kRich }, { "value_1", kRich }, { "value_2", kRich },
                           { "def_formation", kButton } });
    ASSERT_NE(OpenScreen<RankController>("Rank", nullptr), nullptr);
    const std::string p = "RankWnd/RankFrame/PanelWindows/";
    // PanelDefFormation appears twice in a row in some of these paths: a panel sits inside another
    // of the same name. BtnViewRule hangs under the outer one and BtnCoolTime under the inner one,
    // so dropping a step breaks the lookup.
    Paths(p, { { "BtnClose", kButton }, { "PanelWindowMask/GridViewChallenge", kGrid },
               { "PanelWindowMask/PanelDefFormation/PanelDefFormation/GridViewFormation", kGrid },
               { "PanelWindowMask/PanelDefFormation/BtnViewRule", kButton }, { "PanelWindowMask/BtnViewRank", kButton },
               { "PanelWindowMask/PanelDefFormation/BtnViewFightRecord", kButton },
               { "PanelWindowMask/PanelDefFormation/BtnOpenDragonStore", kButton },
               { "PanelWindowMask/PanelDefFormation/BtnChangeChallenge", kButton },
               { "PanelWindowMask/PanelDefFormation/PanelDefFormation/PanelCoolTimeBtn/BtnCoolTime", kButton },
               { "PanelWindowMask/PanelDefFormation/PanelDefFormation/BtnChangeDefFormation", kButton } });
    Cells<BWUIGridView>(p + "PanelWindowMask/GridViewChallenge",
                        { { "Hero_Avatar", kPanel }, { "RichLabelName", kRich }, { "RichLabelRank", kRich } });
    Cells<BWUIGridView>(p + "PanelWindowMask/PanelDefFormation/PanelDefFormation/GridViewFormation",
                        { { "HeroAvatar", kImage } });
    // The rule and promotion windows have no parts of their own that must resolve beyond the close
    // button, so one path each is enough.
    ASSERT_NE(OpenScreen<RankRuleController>("RankRule", nullptr), nullptr);
    Paths("RankRuleWnd/RankRuleFrame/PanelWindows/", { { "BtnClose", kButton } });
    ASSERT_NE(OpenScreen<RankPromoteController>("RankPromote", nullptr), nullptr);
    Paths("RankPromoteWnd/RankPromoteFrame/PanelWindows/", { { "BtnClose", kButton } });
}
