// The button and the check box: the pressed zoom of a normal-only button, nine-slice switching and
// its ignore-size rules, empty names keeping the image, the check box's release toggling with its
// events, and the box and cross looks read back from the surface.
#include "GUIFixture.h"

#include "EMScale9Sprite.h"
#include "EMSprite.h"
#include "EMTestTextures.h"
#include "UIButton.h"
#include "UICheckBox.h"

namespace guitest {
namespace {

// A failure is reported at these lines and not at the caller's, so the label has to say which size
// was wrong. Neither check stops the case.
void expectSize(const EMExtent& got, float w, float h, const char* what)
{
    EXPECT_FLOAT_EQ(got.width, w) << what;
    EXPECT_FLOAT_EQ(got.height, h) << what;
}

std::vector<uint32_t> solid(int w, int h, uint32_t rgba)
{
    return std::vector<uint32_t>(size_t(w) * size_t(h), rgba);
}

// Check events go into the same log as the touch events of the base, so a case can compare their
// order. The "cb" prefix is fixed here and matches the name the case gives its box.
class CheckRecorder : public Recorder
{
public:
    void onCheck(EMObject* sender, CheckBoxEventType type) { log.push_back("cb:c" + std::to_string(int(type))); }
};

class ButtonCheckBoxTest : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        // A fatal failure in the base SetUp ends that function alone, so it has to be asked for
        // here before going on.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(ember::test::EMTestAddPng("bc_red20.png", 20, 20, solid(20, 20, 0xff0000ff)));
        // Width and height differ, so a swap of the two would show in the size checks.
        ASSERT_TRUE(ember::test::EMTestAddPng("bc_wide.png", 20, 10, solid(20, 10, 0x00ff00ff)));
        ASSERT_TRUE(ember::test::EMTestAddPng("bc_green20.png", 20, 20, solid(20, 20, 0x00ff00ff)));
        // Half the size of the box images, so the cross leaves an edge where the box still shows
        // and the two can be told apart by pixel.
        ASSERT_TRUE(ember::test::EMTestAddPng("bc_blue10.png", 10, 10, solid(10, 10, 0x0000ffff)));
        ASSERT_TRUE(ember::test::EMTestAddPng("bc_gray20.png", 20, 20, solid(20, 20, 0x505050ff)));
        ASSERT_TRUE(ember::test::EMTestAddPng("bc_pink10.png", 10, 10, solid(10, 10, 0xc800c8ff)));
    }
};

TEST_F(ButtonCheckBoxTest, NormalOnlyButtonZoomsATenthWhileHeld)
{
    struct Case {
        const char* name;
        bool fitted; // sized 40 x 40 over the 20 x 20 image: fitted scale 2
        // The scale at rest, which the zoom multiplies: held, the first case goes to 1.1 and the
        // second to 2.2, not back to 1.1.
        float normal;
    } cases[] = { { "ignoring size", false, 1.0f }, { "fitted at 2x", true, 2.0f } };
    for (const Case& c : cases) {
        group->clear();
        Button* b = Button::create();
        b->loadTextureNormal("bc_red20.png");
        if (c.fitted) {
            b->setIgnoreSize(false);
            b->setSize(EMExtent(40, 40));
        }
        b->setTouchEnabled(true);
        b->setPosition(EMCoord(32, 32));
        group->addWidget(b);
        EMNode* normal = b->getNormalRenderer();
        EXPECT_FLOAT_EQ(normal->getScaleX(), c.normal) << c.name;
        send(0, 32, 32);
        // After three steps the zoom is still under way, strictly between both scales, which shows
        // that it is animated and not set at once; five more steps complete it.
        step(0.01f, 3);
        EXPECT_GT(normal->getScaleX(), c.normal) << c.name;
        EXPECT_LT(normal->getScaleX(), c.normal * 1.1f) << c.name;
        step(0.01f, 5);
        EXPECT_NEAR(normal->getScaleX(), c.normal * 1.1f, 1e-4) << c.name;
        EXPECT_NEAR(normal->getScaleY(), c.normal * 1.1f, 1e-4) << c.name;
        send(2, 32, 32);
        step(0.01f, 8);
        EXPECT_NEAR(normal->getScaleX(), c.normal, 1e-4) << c.name;
        EXPECT_NEAR(normal->getScaleY(), c.normal, 1e-4) << c.name;
    }
}

TEST_F(ButtonCheckBoxTest, NineSliceKeepsTheSizeAndGivesIgnoringBack)
{
    Button* b = Button::create();
    b->loadTextureNormal("bc_wide.png");
    group->addWidget(b);
    ASSERT_TRUE(b->isIgnoreSize());
    expectSize(b->getSize(), 20, 10, "b->getSize()");

    b->setScale9Enabled(true);
    EXPECT_FALSE(b->isIgnoreSize());
    expectSize(b->getSize(), 20, 10, "b->getSize()");
    EXPECT_EQ(b->getBrightStyle(), BrightStyleNormal);
    // Nine-slice uses another kind of renderer node, so the renderer is fetched again after each
    // switch and a pointer from before must not be kept.
    auto* s9 = dynamic_cast<extension::EMScale9Sprite*>(b->getNormalRenderer());
    ASSERT_NE(s9, nullptr);
    expectSize(s9->getPreferredSize(), 20, 10, "s9->getPreferredSize()");
    b->setIgnoreSize(true);
    EXPECT_FALSE(b->isIgnoreSize()) << "a nine-slice button keeps its own size";
    // Flipping is refused as well while nine-slice is on; the same call works at the end, once the
    // plain sprite is back.
    b->setFlipX(true);
    EXPECT_FALSE(b->isFlipX());

    b->setScale9Enabled(false);
    EXPECT_TRUE(b->isIgnoreSize());
    ASSERT_NE(dynamic_cast<EMSprite*>(b->getNormalRenderer()), nullptr);
    expectSize(b->getSize(), 20, 10, "b->getSize()");

    // An empty or null name keeps the image.
    b->loadTextureNormal("");
    b->loadTextureNormal(nullptr);
    expectSize(b->getContentSize(), 20, 10, "b->getContentSize()");
    expectSize(b->getNormalRenderer()->getContentSize(), 20, 10, "b->getNormalRenderer()->getContentSize()");
    b->setFlipX(true);
    EXPECT_TRUE(b->isFlipX());
}

TEST_F(ButtonCheckBoxTest, CheckBoxToggleOnlyOnAReleaseOverIt)
{
    struct Step {
        int phase;
        float x, y;
    };
    struct Case {
        const char* name;
        // A release over the box logs the touch end first and then the check event, c0 for
        // selected and c1 for unselected. Released at 60, 60 there is neither t2 nor a check
        // event, and the state stays as it was.
        std::vector<Step> steps;
        Log events;
        bool selected;
    } cases[] = {
        { "inside", { { 0, 32, 32 }, { 2, 32, 32 } }, { "cb:t0", "cb:t2", "cb:c0" }, true },
        { "twice",
          { { 0, 32, 32 }, { 2, 32, 32 }, { 0, 33, 33 }, { 2, 33, 33 } },
          { "cb:t0", "cb:t2", "cb:c0", "cb:t0", "cb:t2", "cb:c1" },
          false },
        { "released outside", { { 0, 32, 32 }, { 1, 60, 60 }, { 2, 60, 60 } }, { "cb:t0", "cb:t1" }, false },
    };
    CheckRecorder* rec = new CheckRecorder();
    for (const Case& c : cases) {
        // The boxes of all cases stand at the same point, so the earlier one has to go before the
        // new one is touched.
        group->clear();
        rec->log.clear();
        CheckBox* box = CheckBox::create();
        box->setName("cb");
        box->loadTextures("bc_red20.png", "bc_green20.png", "bc_blue10.png", "bc_gray20.png", "bc_pink10.png");
        box->setTouchEnabled(true);
        box->setPosition(EMCoord(32, 32));
        rec->listen(box);
        box->addEventListenerCheckBox(rec, checkboxselectedeventselector(CheckRecorder::onCheck));
        group->addWidget(box);
        for (const Step& s : c.steps) {
            send(s.phase, s.x, s.y);
        }
        EXPECT_EQ(rec->log, c.events) << c.name;
        EXPECT_EQ(box->getSelectedState(), c.selected) << c.name;
        EXPECT_EQ(box->getRenderer(CheckBox::SlotCross)->isVisible(), c.selected) << c.name;
        // The pressed look must be gone after the release, also when it came outside the box.
        EXPECT_EQ(box->getBrightStyle(), BrightStyleNormal) << c.name;
    }
    rec->release();
}

TEST_F(ButtonCheckBoxTest, CheckBoxLooksReadBack)
{
    CheckBox* box = CheckBox::create();
    box->loadTextures("bc_red20.png", "bc_green20.png", "bc_blue10.png", "bc_gray20.png", "bc_pink10.png");
    box->setPosition(EMCoord(32, 32));
    group->addWidget(box);
    expectSize(box->getSize(), 20, 20, "box->getSize()");
    // (edge pixel, centre pixel) colours: the box spans 22..42, the cross 27..37.
    struct Look {
        const char* name;
        bool selected, bright;
        uint32_t edge, centre;
    } looks[] = {
        { "unselected", false, true, 0xff0000, 0xff0000 },
        { "selected", true, true, 0xff0000, 0x0000ff },
        { "selected, disabled", true, false, 0x505050, 0xc800c8 },
        { "unselected, disabled", false, false, 0x505050, 0x505050 },
        { "selected, bright again", true, true, 0xff0000, 0x0000ff },
    };
    auto rgb = [this](int x, int y) {
        // Packed as red, green, blue without alpha, to compare with the six-digit colours in the
        // table.
        const auto p = gl.pixel(x, y);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    };
    for (const Look& l : looks) {
        box->setSelectedState(l.selected);
        box->setBright(l.bright);
        draw();
        // x 24 lies within the box (22..42) but left of the cross (27..37), so it shows the box
        // image alone; 32, 32 is the centre of both, and 10, 10 lies outside and must stay black.
        EXPECT_EQ(rgb(24, 32), l.edge) << l.name;
        EXPECT_EQ(rgb(32, 32), l.centre) << l.name;
        EXPECT_EQ(rgb(10, 10), 0u) << l.name;
    }
}

} // namespace
} // namespace guitest
