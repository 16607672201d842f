// The builders of the scroll and list views (direction, spacing, the first cell element's settings
// and the cell template rule) and of the corner menu (the required handle, groups by direction,
// items by identity with their lock images).
#include "BuilderFixture.h"
#include "BWUIGridView.h"
#include "BWUIImageView.h"
#include "BWUIMenuBar.h"
#include "BWUIMenuBarBuilder.h"
#include "BWUIMenuGroup.h"
#include "BWUIMenuItem.h"
#include "BWUIPageGridView.h"
#include "BWUIScrollView.h"
#include "BWUITableView.h"
#include "BWUIToggleButton.h"

using namespace ember;
using namespace ember::brightwork;
using buildertest::BuilderFixture;

namespace {

// Loads small layouts holding one scroll, list or menu element and checks the widget that the
// builder made of it. Target wraps the element in the frame "F", loads the window and looks the
// element up as "F/T", so the element under test must carry the ID "T". The frame matters: an
// element that fails inside it is merely missing, whereas one right under the window would take
// the whole window with it. The last window loaded stays in a member.
struct ListAndMenuBuildersTest : BuilderFixture
{
    template <class T> T* Target(const std::string& xml)
    {
        window = Load("<Frame ID=\"F\">" + xml + "</Frame>");
        // Null covers three cases alike: the window was not built, there is no widget at that
        // path, or it is of another type than T.
        return window ? dynamic_cast<T*>(window->GetWidgetByPath("F/T")) : nullptr;
    }
    BWUIWindow* window = nullptr;
};

} // namespace

TEST_F(ListAndMenuBuildersTest, ScrollDirectionsAndNoChildWidgets)
{
    struct Case
    {
        const char* value;
        // Names and numbers are both read. Text that is neither ends as 0, and 7, which is out of
        // range, ends as 2, the same as "both".
        int direction;
    } cases[] = { { "abc", 0 }, { "7", 2 }, { "1", 1 }, { "both", 2 }, { "vertical", 1 }, { "0", 0 } };
    for (const Case& c : cases) {
        BWUIScrollView* s = Target<BWUIScrollView>(std::string("<ScrollView ID=\"T\" Direction=\"") + c.value +
                                                  "\" AllowScroll=\"0\"><Panel ID=\"Inner\"/></ScrollView>");
        ASSERT_NE(nullptr, s) << c.value;
        EXPECT_EQ(c.direction, s->GetDirection()) << c.value;
        EXPECT_FALSE(s->IsAllowScroll());
        // The panel is a known widget, yet the scroll view's builder makes no children from nested
        // elements.
        EXPECT_EQ(nullptr, s->FindWidgetByName("Inner"));
    }
}

TEST_F(ListAndMenuBuildersTest, GridViewsAndTheCellTemplateRule)
{
    BWUIGridView* g = Target<BWUIGridView>("<GridView ID=\"T\" Direction=\"vertical\"/>");
    ASSERT_NE(nullptr, g);
    // Without a Rows attribute the count stays 0, and without a cell element there is no template.
    EXPECT_EQ(0, g->GetRows());
    EXPECT_EQ(nullptr, g->GetTemplateCell());

    // Only the first GridCell counts, so the width read back is 40 and not 99. In
    // VerticalGridSize="-1,20" the negative width makes the whole size be passed over, so even the
    // valid 20 is not stored. The label has no effect on the template, which is still built with
    // its nested panels.
    g = Target<BWUIGridView>("<GridView ID=\"T\" Rows=\"3\" Columns=\"4\" RowSpace=\"2.5\" ColSpace=\"1\">"
                             "<GridCell HorizontalGridSize=\"40,50\" VerticalGridSize=\"-1,20\" VerticalTitleHeight=\"12\">"
                             "<Panel ID=\"Icon\"><Panel ID=\"Badge\"/></Panel><Label ID=\"Skipped\"/></GridCell>"
                             "<GridCell HorizontalGridSize=\"99,99\"/></GridView>");
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(3, g->GetRows());
    EXPECT_EQ(4, g->GetColumns());
    EXPECT_EQ(2.5f, g->GetRowSpace());
    EXPECT_EQ(40, g->GetHorizontalGridSize().width);
    // A following dimension leaves the size as it was.
    EXPECT_EQ(0, g->GetVerticalGridSize().height);
    EXPECT_EQ(12, g->GetVerticalTitleHeight());
    // A title extent that the cell does not give reads as -1, not 0.
    EXPECT_EQ(-1, g->GetHorizontalTitleWidth());
    ASSERT_NE(nullptr, g->GetTemplateCell());
    EXPECT_NE(nullptr, g->GetTemplateCell()->GetWidgetByPath("Icon/Badge"));

    // Text inside the cell, or a child that fails, costs the template but not the view.
    for (const char* cell : { "<GridCell><Panel ID=\"A\"/>text</GridCell>", "<GridCell><Panel/></GridCell>" }) {
        // The first cell has a good panel before the stray text, and the second a panel without
        // ID. Either way the template is dropped whole, and Rows read from the view itself stays
        // 2.
        g = Target<BWUIGridView>(std::string("<GridView ID=\"T\" Rows=\"2\">") + cell + "</GridView>");
        ASSERT_NE(nullptr, g) << cell;
        EXPECT_EQ(2, g->GetRows());
        EXPECT_EQ(nullptr, g->GetTemplateCell()) << cell;
    }
}

TEST_F(ListAndMenuBuildersTest, TableAndPageGridViews)
{
    BWUITableView* t = Target<BWUITableView>("<TableView ID=\"T\"/>");
    ASSERT_NE(nullptr, t);
    const float spacing = t->GetCellSpace();
    // Only the sign of the default spacing is pinned, so the default may change without breaking
    // this test.
    EXPECT_GE(spacing, 0);
    t = Target<BWUITableView>("<TableView ID=\"T\" CellSpace=\"6\"><TableCell HorizontalWidth=\"80\" VerticalHeight=\"30\">"
                              "<Button ID=\"Go\"/></TableCell></TableView>");
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(6, t->GetCellSpace());
    EXPECT_EQ(80, t->GetHorizontalWidth());
    EXPECT_EQ(30, t->GetVerticalHeight());
    ASSERT_NE(nullptr, t->GetTemplateCell());
    EXPECT_NE(nullptr, t->GetTemplateCell()->GetWidgetByPath("Go"));

    // The page view reads its cell from an element named PageGridCell, where the grid view above
    // uses GridCell.
    BWUIPageGridView* p = Target<BWUIPageGridView>("<PageGridView ID=\"T\" Rows=\"2\" Columns=\"5\" ColSpace=\"3\">"
                                                   "<PageGridCell HorizontalGridSize=\"20,30\"><Panel ID=\"X\"/></PageGridCell>"
                                                   "</PageGridView>");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(20, p->GetHorizontalGridSize().width);
    ASSERT_NE(nullptr, p->GetTemplateCell());
    EXPECT_NE(nullptr, p->GetTemplateCell()->GetWidgetByPath("X"));
}

TEST_F(ListAndMenuBuildersTest, MenuBarsNeedAHandleAndValidGroups)
{
    // Shared by the good bar and the failing ones below, so that those with the handle can fail
    // only because of their group.
    const std::string handle = "<MenuHandle ID=\"Handle\" Size=\"64,48\" Corner=\"top_right\" CornerOffset=\"5,6\" "
                               "PressLock=\"1\"/>";
    BWUIMenuBar* bar = Target<BWUIMenuBar>(
        "<MenuBar ID=\"T\">" + handle +
        "<MenuGroup Direction=\"vertical\" MenuItemSpace=\"4\">"
        "<MenuItem ID=\"Bag\" Identity=\"3\" LockImage=\"lock.png\" LockImageSize=\"10,12\" LockImageAlign=\"right,top\"/>"
        "<MenuItem ID=\"Top\" Identity=\"32\"/><MenuItem ID=\"Far\" Identity=\"40\"/>"
        "<MenuItem ID=\"Mail\" Identity=\"1\"/><MenuItem ID=\"NoId\"/><MenuItem ID=\"After\" Identity=\"2\"/>"
        "</MenuGroup><MenuGroup Direction=\"0\"><MenuItem ID=\"Shop\" Identity=\"5\"><Panel ID=\"Dot\"/></MenuItem></MenuGroup>"
        "</MenuBar>");
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ("Handle", bar->GetToggleButton()->GetName());
    EXPECT_TRUE(bar->GetToggleButton()->IsPressLock());
    EXPECT_EQ(64, bar->GetToggleSize().width);
    EXPECT_EQ(kBWMenuTopRight, bar->GetCorner());
    EXPECT_EQ(6, bar->GetCornerOffset().y);
    // The argument is the direction, not the place in the layout: 1 gives the vertical group,
    // although it is written first.
    BWUIMenuGroup* v = bar->PeekMenuGroup(1);
    ASSERT_NE(nullptr, v);
    // Identity 3 is the bit 4; 32 and 40 are refused; the item without Identity ends the group.
    std::vector<int> ids;
    for (auto& kv : v->GetItems()) {
        ids.push_back(kv.second->GetIdentity());
    }
    // An identity n becomes the bit n - 1, so Bag with 3 gives 1 << 2 = 4 and Mail with 1 gives 1.
    // They come in layout order and are not sorted by mask. The refused Top and Far do not stop
    // the group, since Mail after them is built.
    EXPECT_EQ((std::vector<int>{ 4, 1 }), ids);
    EXPECT_EQ(nullptr, bar->FindWidgetByName("After"));
    BWUIMenuItem* bag = bar->FindMenuItem(4);
    ASSERT_NE(nullptr, bag);
    ASSERT_NE(nullptr, bag->GetLockImage());
    EXPECT_EQ("lock.png", bag->GetLockImage()->GetSingleSpriteState().GetImage(0));
    EXPECT_EQ(12, bag->GetLockImage()->getContentSize().height);
    EXPECT_EQ(3, bag->GetLockImage()->GetHorizontalAlign());
    // Shop has identity 5, so its mask is 1 << 4 = 16. It is looked up across the bar's groups and
    // not only in the vertical one.
    BWUIMenuItem* shop = bar->FindMenuItem(16);
    ASSERT_NE(nullptr, shop);
    EXPECT_NE(nullptr, shop->GetWidgetByPath("Dot"));
    // The title label is there although the layout says nothing about a title.
    EXPECT_NE(nullptr, shop->PeekTitleLabel());

    EXPECT_EQ(0, BWUIMenuBarBuilder::IdentityMask(0));
    // The mask function itself takes 32 to the top bit, which is the sign bit of an int; it is the
    // item builder that refuses the identity 32 above.
    EXPECT_EQ(int(0x80000000u), BWUIMenuBarBuilder::IdentityMask(32));

    // Without a handle, or with a group of a direction it cannot have, the bar fails; right
    // under the window that rejects the window too.
    for (const std::string& body : { std::string("<MenuGroup Direction=\"0\"/>"), handle + "<MenuGroup Direction=\"2\"/>",
                                     handle + "<MenuGroup/>", handle + "<MenuGroup Direction=\"-1\"/>" }) {
        SCOPED_TRACE(body);
        window = Load("<Frame ID=\"F\"><MenuBar ID=\"T\">" + body + "</MenuBar><Panel ID=\"After\"/></Frame>");
        ASSERT_NE(nullptr, window);
        // The failed bar also ends its parent's children, so the panel "After" is missing too and
        // the frame is left empty.
        EXPECT_EQ(0u, window->GetWidgetByPath("F")->GetWidgetCount());
        EXPECT_EQ(nullptr, Load("<Frame ID=\"F\"/><MenuBar ID=\"T\">" + body + "</MenuBar>"));
    }
    // Unreadable text counts as direction 0 and is accepted, unlike a missing Direction or the
    // number -1 in the list above.
    EXPECT_NE(nullptr, Target<BWUIMenuBar>("<MenuBar ID=\"T\">" + handle + "<MenuGroup Direction=\"abc\"/></MenuBar>"));
}
