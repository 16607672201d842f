// A guide step over a screen of its own on a 960 x 640 headless surface, in a scene that owns a
// guide layer: with the screen closed the step waits (pending) behind a layer that swallows every
// touch; once the screen has opened, the current step cuts the hole over the centre-anchored
// button exactly, and a touch there passes while one beside it is swallowed.
#include <fstream>
#include <sstream>
#include <string>

#include "../common/CommonFixture.h"
#include "Analytics.h"
#include "BWUIControllerFactory.h"
#include "BWUIGridView.h"
#include "EMFileUtils.h"
#include "BWUIMenuBar.h"
#include "BWUIMenuGroup.h"
#include "BWUIMenuItem.h"
#include "BaseScene.h"
#include "GameController.h"
#include "GameControllerManager.h"
#include "GuideLayer.h"
#include "NewbieGuideConfig.h"
#include "NewbieGuideManager.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Scene for these tests: it makes the base class's AttachUIRoot callable from outside, so the
// fixture can attach the UI root at a moment of its choosing, after the scene has become the
// director's and a frame has been drawn.
class GuideScene : public BaseScene
{
public:
    void InitSceneType() override { m_sceneType = kSceneLoading; }
    void Attach() { AttachUIRoot(); }
};

// Adds no behaviour to GameController. It exists to give the factory template in SetUp a concrete
// class to build from a layout, a window ID and a bundle.
class GuideTestScreen : public GameController
{
public:
    GuideTestScreen(const char* layout, const char* id, BWBundle* bundle) : GameController(layout, id, bundle) {}
};

class GuideStepTest : public commontest::CommonFixture
{
protected:
    // Builds the stage from the bottom up: pictures, layout and controller factory, then the step
    // table, then the scene with its UI root. The screen is registered here but not opened,
    // because the first test needs it closed; each test opens it when it wants to.
    void SetUp() override
    {
        CommonFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the set-up would carry on over a broken fixture.
        if (HasFatalFailure()) {
            return;
        }
        AddImage("NG_Circle.png", 255, 0, 0, 120, 120);
        AddImage("NG_Hand.png", 0, 255, 0, 101, 115);
        // The button is anchored at its centre, so Position 300,200 names its middle. Its
        // lower-left corner lies 60 left of and 30 below that point, which is what lets the first
        // test tell a correct hole from one placed at the raw position.
        Put("GuideTest.xml",
            "<UI><Window ID=\"GuideTestWnd\"><Frame ID=\"GuideTestFrame\" Size=\"960,640\">"
            "<Button ID=\"BtnGo\" AnchorPoint=\"0.5,0.5\" Position=\"300,200\" Size=\"120,60\" RenderType=\"color\" "
            "Color=\"FF2060C0\"/></Frame></Window></UI>");
        ASSERT_TRUE(GameControllerManager::GetInstance()->RegisterControllerFactory(
            new BWUIControllerFactoryOf<GuideTestScreen>("GuideTest.xml", "GuideTestWnd")));
        // Three guides of one step each, one for each way of naming a control: 5 a plain button, 6
        // a menu item by number, 7 a grid cell by index. Only guide 7 has NeedSave 1, and the grid
        // test counts its saves.
        Put("newbieguide_cfg.xml",
            "<root><s ID=\"5\" StepID=\"5\" StepType=\"5\" StepIndex=\"0\" NextStep=\"0\" NeedSave=\"0\" Remark=\"0\" "
            "OperateType=\"ClickOperate\" DrawType=\"Rect\" ControllerID=\"GuideTestWnd\" ControlType=\"NormalControl\" "
            "ControlID=\"BtnGo\" ControlSubControl=\"\" ControlIndex=\"0\"/>"
            "<s ID=\"6\" StepID=\"6\" StepType=\"6\" StepIndex=\"0\" NextStep=\"0\" NeedSave=\"0\" Remark=\"0\" "
            "OperateType=\"ClickOperate\" DrawType=\"Rect\" ControllerID=\"GuideTestWnd\" ControlType=\"MenuItem\" "
            "ControlID=\"Menu\" ControlSubControl=\"\" ControlIndex=\"32\"/>"
            "<s ID=\"7\" StepID=\"7\" StepType=\"7\" StepIndex=\"0\" NextStep=\"0\" NeedSave=\"1\" Remark=\"0\" "
            "OperateType=\"ClickOperate\" DrawType=\"Rect\" ControllerID=\"GuideTestWnd\" ControlType=\"GridView\" "
            "ControlID=\"Grid\" ControlSubControl=\"\" ControlIndex=\"4\"/></root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->LoadSync());
        guideScene = CreateScene<GuideScene>();
        ASSERT_NE(guideScene, nullptr);
        // The fixture keeps its own reference, so the pointer stays valid until TearDown gives it
        // back, whatever the director does with the scene meanwhile.
        guideScene->retain();
        director->replaceScene(guideScene);
        director->drawScene();
        guideScene->Attach();
        Root()->SetInputBlocked(false);
    }
    // The guide manager and the controllers go before the scene is released. The scene pointer is
    // still null if an assertion stopped SetUp before the scene was made, hence the test; a scene
    // that is still running is taken through onExit before the fixture's reference is dropped.
    void TearDown() override
    {
        NewbieGuideManager::DestroyInstance();
        if (guideScene) {
            GameControllerManager::DestroyInstance();
            if (guideScene->isRunning()) {
                guideScene->onExit();
            }
            guideScene->release();
        }
        CommonFixture::TearDown();
    }
    // Asks the guide layer directly instead of sending a tap through the dispatcher. True means
    // the layer keeps the touch; false means it would go on to whatever lies below, as it does
    // inside the hole.
    bool Swallowed(float x, float y)
    {
        EMTouch* t = new EMTouch();
        // Callers give y measured from the bottom, while the touch is filled with y measured from
        // the top of the 640-high surface: y 200 goes in as 440.
        t->setTouchInfo(0, x, 640 - y);
        const bool taken = guideScene->GetGuideLayer()->emTouchBegan(t, nullptr);
        t->release();
        return taken;
    }

    GuideScene* guideScene = nullptr;
};

TEST_F(GuideStepTest, AClosedScreenWaitsBehindASwallowingLayerAndTheOpenOneGetsItsHole)
{
    // Step 0 of guide 5 is selected by hand and shown while its screen is still closed.
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    guide->SetGuideActive(1);
    guide->SetGuideId(5);
    guide->SetStepId(0);
    guide->ShowCurrentStep();
    EXPECT_TRUE(guide->IsStepPending());
    GuideLayer* layer = guideScene->GetGuideLayer();
    EXPECT_TRUE(layer->isVisible());
    // The layer is up but has no control to point at, so the circle and hand stay hidden.
    EXPECT_FALSE(layer->GetIndicator()->isVisible());
    // This is the middle of the button to come: while the step is pending there is no hole even
    // there, so it is swallowed just like the far corner at (10, 10).
    EXPECT_TRUE(Swallowed(300, 200));
    EXPECT_TRUE(Swallowed(10, 10));

    BWUIController* screen = GameControllerManager::GetInstance()->GetController("GuideTestWnd");
    ASSERT_NE(screen, nullptr);
    screen->Open(kBWEffectNone);
    ASSERT_TRUE(PumpOpen(screen));
    // The waiting state is cleared by hand before the same step is shown again, this time with its
    // control on an open screen.
    guide->SetStepPending(0);
    guide->ShowCurrentStep();
    BWUIWidget* button = Find("GuideTestWnd/GuideTestFrame/BtnGo");
    ASSERT_NE(button, nullptr);
    // The button's local origin is its lower-left corner whatever its anchor, so converting it to
    // world space gives the origin the hole must have.
    const EMCoord corner = button->convertToWorldSpace(EMCoord(0, 0));
    EXPECT_EQ(layer->GetMode(), GuideLayer::kModeRect);
    EXPECT_FLOAT_EQ(layer->GetRectOrigin().x, corner.x);
    EXPECT_FLOAT_EQ(layer->GetRectOrigin().y, corner.y);
    EXPECT_FLOAT_EQ(layer->GetRectSize().width, 120);
    EXPECT_FLOAT_EQ(layer->GetRectSize().height, 60);
    EXPECT_TRUE(layer->GetIndicator()->isVisible());
    const EMCoord middle(corner.x + 60, corner.y + 30);
    EXPECT_FALSE(Swallowed(middle.x, middle.y));
    // Five units left of the hole at the button's mid height, so only the x coordinate puts it
    // outside.
    EXPECT_TRUE(Swallowed(corner.x - 5, middle.y));
}

// ControlIndex counts menu items from 1 while identities are single bits counted from 0, so index
// 32 stands for bit 31, the highest of a 32-bit identity.
TEST_F(GuideStepTest, AMenuItemStepOfIndexThirtyTwoFindsTheItemOfBitThirtyOneOnceTheGroupsUnfold)
{
    BWUIController* screen = GameControllerManager::GetInstance()->GetController("GuideTestWnd");
    ASSERT_NE(screen, nullptr);
    screen->Open(kBWEffectNone);
    ASSERT_TRUE(PumpOpen(screen));
    BWUIMenuBar* bar = BWUIMenuBar::create();
    ASSERT_NE(bar, nullptr);
    bar->SetName("Menu");
    screen->GetFrame()->AddWidget(bar);
    BWUIMenuItem* item = BWUIMenuItem::create();
    item->SetSize(EMExtent(80, 80));
    // The group takes only positive identities: the item goes in as bit 0 and then carries bit 31.
    bar->GetMenuGroup(0)->AddMenuItem(item, 1);
    // The shift is done on an unsigned 1 because bit 31 is the sign bit of an int; the cast then
    // yields a negative identity, -2147483648. A lookup that demanded positive identities would
    // miss this item.
    item->SetIdentity(static_cast<int>(1u << 31));
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    guide->SetGuideActive(1);
    guide->SetGuideId(6);
    guide->SetStepId(0);
    // A bar that is already unfolded skips the waiting part; both paths meet at the
    // ShowCurrentStep below, which must find the item at once.
    if (!bar->AreAllGroupsUnfolded()) {
        // Folded: the step unfolds the groups and waits.
        guide->ShowCurrentStep();
        EXPECT_TRUE(guide->IsStepPending());
        // The condition moves the scene on by 0.05 seconds each time it is asked, so the unfolding
        // can progress while the test waits for it.
        ASSERT_TRUE(PumpUntil([bar, this] {
            Frame(0.05f);
            return bar->AreAllGroupsUnfolded();
        }));
        guide->SetStepPending(0);
    }
    guide->ShowCurrentStep();
    EXPECT_FALSE(guide->IsStepPending());
    GuideLayer* layer = guideScene->GetGuideLayer();
    ASSERT_EQ(layer->GetMode(), GuideLayer::kModeRect);
    const EMCoord corner = item->convertToWorldSpace(EMCoord(0, 0));
    EXPECT_FLOAT_EQ(layer->GetRectOrigin().x, corner.x);
    EXPECT_FLOAT_EQ(layer->GetRectOrigin().y, corner.y);
    EXPECT_FLOAT_EQ(layer->GetRectSize().width, item->GetSize().width);
}

// Nine cells in three columns make three rows. Cells come straight from the grid's own DequeueCell
// and get no content, since only their place and size matter here.
struct NineCells : BWUIGridViewDataSource
{
    BWUIWidget* GetCell(BWUIGridView* grid, int row, int column, int section, int index, int inSection,
                        bool title) override
    {
        return grid->DequeueCell(row, column, section, index, inSection, title);
    }
    int GetCellCount(BWUIGridView*, int) override { return 9; }
};

TEST_F(GuideStepTest, AGridStepCutsItsHoleOverTheVisibleCellAndAHiddenCellIsStillSaved)
{
    BWUIController* screen = GameControllerManager::GetInstance()->GetController("GuideTestWnd");
    ASSERT_NE(screen, nullptr);
    screen->Open(kBWEffectNone);
    ASSERT_TRUE(PumpOpen(screen));
    // Three columns of 100 x 100 cells seen through 300 x 200: cells 0 to 5 are visible.
    NineCells cells;
    BWUIGridView* grid = BWUIGridView::create();
    grid->SetName("Grid");
    grid->setAnchorPoint(EMCoord(0, 0));
    grid->setPosition(EMCoord(100, 100));
    grid->SetSize(EMExtent(300, 200));
    grid->SetColumns(3);
    grid->SetVerticalGridSize(EMExtent(100, 100));
    grid->SetDataSource(&cells);
    screen->GetFrame()->AddWidget(grid);
    grid->ReloadData(false);
    // Checks the layout the test rests on. Index 4 is row 1, column 1, inside the 200-high view;
    // index 8 is in row 2, which starts below it, and a cell out of view has no widget.
    ASSERT_NE(grid->CellAtIndex(4), nullptr);
    ASSERT_EQ(grid->CellAtIndex(8), nullptr);

    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    guide->SetGuideActive(1);
    guide->SetGuideId(7);
    guide->SetStepId(0);
    guide->ShowCurrentStep();
    GuideLayer* layer = guideScene->GetGuideLayer();
    const EMCoord corner = grid->CellAtIndex(4)->convertToWorldSpace(EMCoord(0, 0));
    ASSERT_EQ(layer->GetMode(), GuideLayer::kModeRect);
    EXPECT_FLOAT_EQ(layer->GetRectOrigin().x, corner.x);
    EXPECT_FLOAT_EQ(layer->GetRectOrigin().y, corner.y);
    EXPECT_FLOAT_EQ(layer->GetRectSize().width, 100);
    EXPECT_FALSE(Swallowed(corner.x + 50, corner.y + 50));
    // 150 from the corner is 50 past the right edge of the 100-wide cell: the neighbouring cell is
    // visible too, but the hole covers cell 4 alone.
    EXPECT_TRUE(Swallowed(corner.x + 150, corner.y + 50));

    // The screen points the step at a cell out of view: nothing is drawn, the step is still saved.
    guide->SetStepControlIndex(7, 0, 8);
    // With no widget for cell 8, the hole left from cell 4 has to go as well, or the player would
    // be pointed at the wrong cell.
    guide->ShowCurrentStep();
    EXPECT_EQ(layer->GetMode(), GuideLayer::kModeNone);
    EXPECT_FALSE(layer->isVisible());
    std::ifstream in(AnalyticsFilePath());
    std::stringstream text;
    text << in.rdbuf();
    size_t saves = 0;
    // The quotes belong to the search text, so a longer step name such as 17_0 is not counted.
    // Each search starts one character after the last match, which ends the loop once no further
    // match is found.
    for (size_t at = text.str().find("\"7_0\""); at != std::string::npos; at = text.str().find("\"7_0\"", at + 1)) {
        ++saves;
    }
    // One save for each of the two ShowCurrentStep calls, so the step whose cell was hidden counts
    // as well.
    EXPECT_EQ(saves, 2u) << text.str();
}

} // namespace
