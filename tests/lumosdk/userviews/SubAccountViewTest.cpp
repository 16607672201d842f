// The sub-account choice view: pages of two rows of n names, the fifth name of an iPad portrait on
// the second page's first place, the selection and its borders, names shortened to their button,
// the page dots following the grid's offset, and the check box row.
#include "../LumoKitFixture.h"

#include "CALayer.h"
#include "EMTestTextures.h"
#include "LumoLoginSubIDV.h"
#include "UIImage.h"
#include "UIWindow.h"

using lumotest::LumoKitTest;
using ember::EMBounds;

// Adds the two check box pictures to the test bundle and lays out the choice view for a given
// device, orientation, list of names and size.
class SubAccountViewTest : public LumoKitTest
{
protected:
    void SetUp() override
    {
        LumoKitTest::SetUp();
        // The two pictures differ by one pixel in size, so an image's width alone tells which
        // state the check box shows.
        for (auto p : { std::make_pair("User/Common/checkboxnormal", 8), std::make_pair("User/Common/checkboxselect", 9) }) {
            auto bytes = ember::test::EMTestEncodePng(p.second, p.second, std::vector<uint32_t>(size_t(p.second * p.second), 0x808080ffu));
            lumotest::WriteFile(m_dir + "bundle/SdkResource.bundle/" + p.first + ".png",
                                std::string(bytes.begin(), bytes.end()));
        }
    }
    void TearDown() override
    {
        // Puts the shared orientation back to landscape for the tests that follow.
        ember::UIApplication::sharedApplication()->setStatusBarOrientation(3);
        LumoKitTest::TearDown();
    }
    // The device and orientation come first, since the number of columns and the button sizes
    // depend on them. The default 600 by 500 is the size the page table below is worked out for.
    LumoLoginSubIDV* laid(const char* model, int orientation, const std::vector<std::string>& names, float w = 600,
                          float h = 500)
    {
        ember::UIDevice::currentDevice()->setModel(model);
        ember::UIApplication::sharedApplication()->setStatusBarOrientation(orientation);
        LumoLoginSubIDV* v = LumoLoginSubIDV::initWithSubIDData(names);
        v->setFrame(EMBounds(0, 0, w, h));
        v->setNeedsLayout();
        v->layoutIfNeeded();
        return v;
    }
    static ember::UIColor border(ember::UIButton* b) { return b->layer()->borderColor(); }
};

TEST_F(SubAccountViewTest, PagesHoldTwoRowsOfNNames)
{
    // Columns are two in portrait and three in landscape, so a page holds four or six names: five
    // names on an iPad in portrait need two pages, seven in landscape also two. Each column has
    // equal space on both sides of its button; with C = 520 a column is 260 wide, a 180-point
    // button leaves 40 each side, and the fifth name lies at 520 + 40 = 560.
    const struct
    {
        const char* model;
        int orientation;
        size_t names;
        int pages;
        // Index of the last name, the one whose frame is compared; the row without names leaves it
        // unused.
        size_t last;
        EMBounds lastFrame;
    } cases[] = {
        // C = 520, B = 180: the fifth name opens the second page.
        { "iPad", 1, 5, 2, 4, { 560, 0, 180, 58.5 } },
        { "iPad", 1, 4, 1, 3, { 40 + 260, 83.5, 180, 58.5 } },
        // C = 440, B = 106.67, three columns.
        { "iPad", 3, 7, 2, 6, { 460, 0, 320.0f / 3, 85 } },
        // C = 560, B = 267.5.
        { "iPhone", 1, 3, 1, 2, { 6.25, 65, 267.5, 50 } },
        { "iPhone", 3, 6, 1, 5, { 8.5f + 2 * (17 + 449.0f / 3), 54.5, 449.0f / 3, 41.5 } },
        { "iPhone", 3, 0, 1, 0, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + std::to_string(c.orientation) + " names " + std::to_string(c.names));
        std::vector<std::string> names;
        for (size_t i = 0; i < c.names; ++i)
            names.push_back("s" + std::to_string(i));
        LumoLoginSubIDV* v = laid(c.model, c.orientation, names);
        EXPECT_EQ(c.pages, v->scrollPage()->numberOfPages());
        const float C = v->scrollSubId()->frame().size.width;
        EXPECT_EQ(C * c.pages, v->scrollSubId()->contentSize().width);
        EXPECT_EQ(c.names ? 0 : -1, v->selectIndex());
        // An empty list still has one page, but there is no button to look at, so the row ends
        // here with nothing selected.
        if (!c.names) {
            EXPECT_EQ(nullptr, v->beforClickBtn());
            continue;
        }
        const EMBounds f = v->nameButtons()[c.last]->frame();
        // Some widths are thirds, such as 320 / 3, which a float cannot hold exactly.
        EXPECT_NEAR(c.lastFrame.origin.x, f.origin.x, 1e-3);
        EXPECT_NEAR(c.lastFrame.origin.y, f.origin.y, 1e-3);
        EXPECT_NEAR(c.lastFrame.size.width, f.size.width, 1e-3);
        EXPECT_NEAR(c.lastFrame.size.height, f.size.height, 1e-3);
        // The tag is the name's index plus 1000, counted on across pages.
        EXPECT_EQ(1000 + int(c.last), v->nameButtons()[c.last]->tag());
        // The first is chosen: blue, no background of its own.
        EXPECT_EQ(v->nameButtons()[0], v->beforClickBtn());
        EXPECT_EQ(ember::UIColor::colorWithRGB255(47, 134, 211), border(v->nameButtons()[0]));
        // The dots centred under the grid.
        const EMBounds dots = v->scrollPage()->frame();
        EXPECT_NEAR(600, 2 * dots.origin.x + dots.size.width, 1e-3);
    }
}

TEST_F(SubAccountViewTest, SelectionMovesTheBlueBorder)
{
    LumoLoginSubIDV* v = laid("iPhone", 1, { "a", "b", "c" });
    const ember::UIColor blue = ember::UIColor::colorWithRGB255(47, 134, 211);
    const ember::UIColor grey = ember::UIColor::colorWithRGB255(169, 169, 169);
    EXPECT_EQ(grey, border(v->nameButtons()[2]));
    // Sends the button's own action, as a tap would, so the selection runs through the view's
    // handler.
    v->nameButtons()[2]->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_EQ(2, v->selectIndex());
    EXPECT_EQ(blue, border(v->nameButtons()[2]));
    EXPECT_EQ(grey, border(v->nameButtons()[0]));
    // The chosen one again: nothing changes.
    v->nameButtons()[2]->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_EQ(2, v->selectIndex());
    EXPECT_EQ(blue, border(v->nameButtons()[2]));
    // Despite its name, this is the button chosen now, not the one before it.
    EXPECT_EQ(v->nameButtons()[2], v->beforClickBtn());
}

TEST_F(SubAccountViewTest, LongNamesAreShortenedToTheirButton)
{
    // iPhone portrait at 400: B = 167.5, the name must fit 142.5 at 16 points (eight ideographs).
    LumoLoginSubIDV* v = laid("iPhone", 1, { "一二三四五六七八九十甲乙", "一二三四五六七八", "ab" }, 400, 400);
    // An ideograph is as wide as the font size: twelve take 192 points, nine 144 and eight 128.
    // Eight is the most that fits in 142.5, and the dots are put after them.
    EXPECT_EQ("一二三四五六七八...", v->nameButtons()[0]->titleForState(0));
    EXPECT_EQ("一二三四五六七八", v->nameButtons()[1]->titleForState(0));
    EXPECT_EQ("ab", v->nameButtons()[2]->titleForState(0));
    // The names themselves stay as given.
    EXPECT_EQ("一二三四五六七八九十甲乙", v->subIDDagta()[0]);
    // The width passed in is the button's, from which 25 points are taken as above (167.5 - 25 =
    // 142.5). Here nothing is left, so even one ideograph is dropped and the dots remain.
    EXPECT_EQ("...", LumoLoginSubIDV::fittedName("字", ember::UIFont::systemFontOfSize(16), 25));
}

TEST_F(SubAccountViewTest, DotsFollowTheGridAndTheCheckBoxFlips)
{
    // Nine names at four to a page make three pages.
    LumoLoginSubIDV* v = laid("iPad", 1, { "1", "2", "3", "4", "5", "6", "7", "8", "9" });
    EXPECT_EQ(3, v->scrollPage()->numberOfPages());
    const float C = v->scrollSubId()->frame().size.width;
    v->scrollSubId()->setContentOffset(ember::EMCoord(2 * C, 0));
    // Setting the offset here is not a user's scroll, so the test calls the end-of-scroll handler
    // itself. An offset of two page widths must select page 2, counted from 0.
    v->scrollViewDidEndDecelerating(v->scrollSubId());
    EXPECT_EQ(2, v->scrollPage()->currentPage());
    // The check box row is sized from the title's measurements.
    const EMBounds title = v->titleL()->frame();
    const EMBounds row = v->selectBtn()->frame();
    // The row is as wide as the title plus the title's height, and it starts 20 points below a
    // button 70 points high.
    EXPECT_EQ(title.size.width + title.size.height, row.size.width);
    EXPECT_EQ(title.size.height, row.size.height);
    EXPECT_EQ(v->clickBtn()->frame().origin.y + 70 + 20, row.origin.y);
    EXPECT_FALSE(v->isSelect());
    v->selectBtn()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_TRUE(v->isSelect());
    // Nine pixels is the selected picture, eight the normal one; the second tap must bring back
    // both the flag and the picture.
    EXPECT_EQ(9, v->selectImage()->image()->size().width);
    v->selectBtn()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_FALSE(v->isSelect());
    EXPECT_EQ(8, v->selectImage()->image()->size().width);
    EXPECT_EQ("确认", v->clickBtn()->title());
}
