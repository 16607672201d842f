// Overlay views in the headless platform view: UTF-16 counting and cutting, touches that begin on an
// overlay staying with it (topmost first, hidden views passed over), a touch on the game resigning
// the focused field, the keyboard lift rule, and a coloured overlay drawn over the cleared scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EAGLView.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMScene.h"
#include "UITextFieldExtend.h"
#include "UIView.h"

using namespace ember;

namespace {

typedef std::vector<std::string> Log;

class Pad : public UIView
{
public:
    Pad(Log* log, const char* name) : m_log(log), m_name(name) {}
    bool touchBegan(const EMCoord& p) override { return note("began", p); }
    void touchMoved(const EMCoord& p) override { note("moved", p); }
    void touchEnded(const EMCoord& p) override { note("ended", p); }

private:
    bool note(const char* what, const EMCoord& p)
    {
        m_log->push_back(m_name + " " + what + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        return true;
    }
    Log* m_log;
    std::string m_name;
};

struct OverlayTest : ::testing::Test
{
    void SetUp() override
    {
        view = EAGLView::viewWithHeadlessSurface(200, 100);
        ASSERT_NE(view, nullptr);
        director = EMDirector::sharedDirector();
        director->setOpenGLView(EMEGLView::sharedOpenGLView());
    }
    void TearDown() override
    {
        director->end();
        director->mainLoop();
    }
    Pad* pad(const char* name, float x, float y, float w, float h)
    {
        Pad* p = new Pad(&log, name);
        p->initWithFrame(EMBounds(x, y, w, h));
        view->addSubview(p);
        p->release();
        return p;
    }
    void touch(const char* phase, int32_t id, float x, float y)
    {
        std::string s(phase);
        if (s == "down") {
            view->touchesBegan(1, &id, &x, &y);
        } else if (s == "move") {
            view->touchesMoved(1, &id, &x, &y);
        } else {
            view->touchesEnded(1, &id, &x, &y);
        }
    }

    EAGLView* view = nullptr;
    EMDirector* director = nullptr;
    Log log;
};

} // namespace

TEST(OverlayText, UTF16LengthsAndCutsNeverSplitAPair)
{
    const std::string pair = "\xF0\x9F\x98\x80";  // one code point, two units
    struct Case { std::string text; int units; int cut; std::string prefix; };
    const Case cases[] = {
        { "abc", 3, 2, "ab" },
        { "\xC3\xA9t\xC3\xA9", 3, 2, "\xC3\xA9t" },
        { "a" + pair + "b", 4, 2, "a" },  // the cut falls inside the pair: before it
        { "a" + pair + "b", 4, 3, "a" + pair },
        { "\xFF" "a", 2, 1, "\xFF" },       // a broken byte counts as one
        { "", 0, 5, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UITextField::utf16Length(c.text), c.units) << c.text;
        EXPECT_EQ(UITextField::prefixByUnits(c.text, c.cut), c.prefix) << c.text;
    }
    EXPECT_EQ(UITextField::replaceRange("a" + pair + "b", 1, 2, "x"), "axb");
    EXPECT_EQ(UITextField::replaceRange("abc", 5, 3, "x"), "abcx");
}

TEST_F(OverlayTest, ATouchStaysWithTheTopmostOverlayItBeganOn)
{
    pad("low", 0, 0, 100, 100);
    Pad* high = pad("high", 50, 0, 100, 100);
    Pad* hidden = pad("hidden", 0, 0, 200, 100);
    hidden->setHidden(true);
    touch("down", 1, 60, 10);
    touch("move", 1, 190, 90);  // out of the view: still its touch
    touch("up", 1, 195, 95);
    touch("down", 2, 10, 10);
    touch("up", 2, 10, 10);
    view->bringSubviewToFront(view->overlayRoot()->subviews()[0]);
    touch("down", 3, 60, 10);
    touch("up", 3, 60, 10);
    EXPECT_EQ(log, (Log{ "high began 10,10", "high moved 140,90", "high ended 145,95", "low began 10,10",
                         "low ended 10,10", "low began 60,10", "low ended 60,10" }));
    high->removeFromSuperview();
    EXPECT_EQ(view->overlayRoot()->subviews().size(), 2u);
}

TEST_F(OverlayTest, RetinaTouchesArriveInPoints)
{
    view->setRetina(true);
    EXPECT_FLOAT_EQ(view->pointSize().width, 100);
    pad("p", 10, 10, 20, 20);
    touch("down", 1, 30, 30);
    touch("up", 1, 30, 30);
    EXPECT_EQ(log, (Log{ "p began 5,5", "p ended 5,5" }));
}

TEST_F(OverlayTest, KeyboardLiftsTheSuperviewOnlyWhenTheFieldWouldBeCovered)
{
    UIView* host = new UIView();
    host->initWithFrame(EMBounds(0, 0, 200, 100));
    view->addSubview(host);
    host->release();
    UITextFieldExtend* low = UITextFieldExtend::createWithFrame(EMBounds(10, 70, 50, 20));
    host->addSubview(low);
    low->release();
    ASSERT_TRUE(low->becomeFirstResponder());
    // This platform's notices are empty: nothing moves.
    EXPECT_FLOAT_EQ(host->frame().origin.y, 0);
    // A keyboard 40 high leaves 60 of the shorter side: the field's bottom (90) lifts the host by 30.
    EAGLViewKeyboardNotice tall;
    tall.end = EMBounds(0, 60, 200, 40);
    low->KeyboardWasShow(tall);
    EXPECT_FLOAT_EQ(host->frame().origin.y, -30);
    low->KeyboardWasHide(tall);
    EXPECT_FLOAT_EQ(host->frame().origin.y, 0);
    // Not edited: nothing moves.
    low->resignFirstResponder();
    low->KeyboardWasShow(tall);
    EXPECT_FLOAT_EQ(host->frame().origin.y, 0);
}

TEST_F(OverlayTest, OverlaysAreDrawnOverTheScene)
{
    EMScene* scene = EMScene::create();
    director->runWithScene(scene);
    UIView* box = new UIView();
    box->initWithFrame(EMBounds(20, 10, 40, 30));
    box->setBackgroundColor({ 1, 0, 0, 1 });
    view->addSubview(box);
    box->release();
    glClearColor(0, 0, 1, 1);
    director->drawScene();
    uint8_t in[4], out[4];
    // (30, 20) from the top left is GL row 100 - 1 - 20.
    glReadPixels(30, 79, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, in);
    glReadPixels(70, 79, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
    EXPECT_EQ(in[0], 255);
    EXPECT_EQ(in[2], 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 255);
}
