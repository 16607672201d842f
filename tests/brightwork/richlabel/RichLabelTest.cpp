// The rich label node and its widget on real fonts: setters that lay out only on change, the size
// limits and padding rules, atlases per colour and texture made at the first draw, ink read back from
// the headless surface (tinted twice by its colour), the mark-up table at label level, the font
// instance and cells at UI scale 2, and the widget's size, clone and clear.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "BWRichFontFactory.h"
#include "RichSceneFixture.h"
#include "BWRichLabel.h"
#include "BWRichLayout.h"
#include "BWRichParser.h"
#include "BWUIRichLabel.h"
#include "BWUISystem.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMScene.h"
#include "EMTestGL.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

using namespace ember;
using namespace ember::brightwork;
using ember::test::EMTestGL;

namespace {

const int kSize = 128;

using richtest::locateDejaVu;

struct CountingDelegate : BWRichLabelDelegate
{
    int calls = 0;
    void OnRichLabelLayout(BWRichLabel*) override { ++calls; }
};

class CountingRichLabel : public BWUIRichLabel
{
public:
    static CountingRichLabel* create()
    {
        CountingRichLabel* w = new CountingRichLabel();
        if (!w->init()) {
            delete w;
            return nullptr;
        }
        w->autorelease();
        return w;
    }
    void OnRichLabelLayout(BWRichLabel* label) override
    {
        ++layouts;
        BWUIRichLabel::OnRichLabelLayout(label);
    }
    int layouts = 0;
};

std::vector<const BWRichGlyph*> glyphsOf(const BWRichLabel* label)
{
    std::vector<const BWRichGlyph*> out;
    for (const BWRichElement* e : label->GetLayout()->GetDrawables()) {
        if (e->IsGlyph()) {
            out.push_back(static_cast<const BWRichGlyph*>(e));
        }
    }
    return out;
}

class RichLabelTest : public richtest::RichSceneFixture
{
protected:
    RichLabelTest() : RichSceneFixture(kSize) {}

    void SetUp() override
    {
        RichSceneFixture::SetUp();
        BWRichFontFactory::GetInstance()->SetSystemFontLocator(locateDejaVu);
    }
    BWRichLabel* makeLabel(const char* text, unsigned size = 18)
    {
        BWRichLabel* label = BWRichLabel::Create();
        label->SetFontSize(size);
        label->SetText(text);
        scene->addChild(label);
        return label;
    }
    // The surface pixel at the middle of a glyph's quad.
    std::array<uint8_t, 4> middleOf(const BWRichLabel* label, const BWRichElement* e)
    {
        const BWRichTextureFrame& f = const_cast<BWRichElement*>(e)->GetTextureFrame();
        const EMCoord origin = const_cast<BWRichLabel*>(label)->getPosition();
        return gl.pixel(int(origin.x) + e->GetPositionX() + f.width / 2, int(origin.y) + e->GetPositionY() + f.height / 2);
    }

};

} // namespace

TEST_F(RichLabelTest, InkIsTintedTwiceByItsColour)
{
    // U+2588 is a full block: its middle is solid ink.
    BWRichLabel* grey = makeLabel("\xE2\x96\x88", 40);
    grey->SetFontColor(emRgba8{128, 128, 128, 255});
    grey->setPosition(EMCoord(4, 4));
    BWRichLabel* white = makeLabel("\xE2\x96\x88", 40);
    white->setPosition(EMCoord(64, 4));
    drawFrame();
    ASSERT_EQ(glyphsOf(grey).size(), 1u);
    const auto g = middleOf(grey, glyphsOf(grey)[0]);
    EXPECT_NEAR(g[0], 64, 3);
    EXPECT_NEAR(g[1], 64, 3);
    EXPECT_NEAR(g[2], 64, 3);
    const auto w = middleOf(white, glyphsOf(white)[0]);
    EXPECT_GE(w[0], 252);
    EXPECT_GE(w[1], 252);
    EXPECT_GE(w[2], 252);
}

TEST_F(RichLabelTest, TheFirstFrameAfterAChangeShowsIt)
{
    BWRichLabel* label = makeLabel("\xE2\x96\x88", 40);
    label->setPosition(EMCoord(4, 4));
    drawFrame();
    label->SetText("<font color='FFFF0000'>\xE2\x96\x88</font>");
    drawFrame();
    const auto p = middleOf(label, glyphsOf(label)[0]);
    EXPECT_GE(p[0], 250);
    EXPECT_LE(p[1], 3);
    // Only the atlases of the current text are children.
    EXPECT_EQ(label->GetAtlases().size(), 1u);
    EXPECT_EQ(label->getChildrenCount(), 1u);
}

TEST_F(RichLabelTest, AtlasesPerColourAndTexture)
{
    BWRichLabel* label = makeLabel("ab<font color='FFFF0000'>cd</font>e");
    EXPECT_TRUE(label->GetAtlases().empty()); // made at the first draw
    drawFrame();
    ASSERT_EQ(label->GetAtlases().size(), 2u);
    EXPECT_EQ(label->GetAtlases()[0]->GetElements().size(), 3u);
    EXPECT_EQ(label->GetAtlases()[1]->GetElements().size(), 2u);
    EXPECT_EQ(label->GetAtlases()[1]->getColor().r, 255);
    EXPECT_EQ(label->GetAtlases()[1]->getColor().g, 0);
    for (int i = 0; i < 5; ++i) {
        label->SetText(i % 2 ? "x<font color='FF00FF00'>y</font>" : "z");
        drawFrame();
    }
    EXPECT_EQ(label->getChildrenCount(), 1u);
    // Each colour is a font instance of its own; the same colour again shares one.
    EXPECT_EQ(BWRichFontFactory::GetInstance()->GetFontCount(), 3u);
}

TEST_F(RichLabelTest, SettersLayOutOnlyOnChange)
{
    BWRichLabel* label = makeLabel("");
    CountingDelegate delegate;
    label->SetDelegate(&delegate);
    label->SetText("abc");
    label->SetText("abc");
    EXPECT_EQ(delegate.calls, 1);
    label->SetFontSize(18);
    label->SetFontStyle(0);
    label->SetTextAlign(1, 1);
    label->SetFontColor(emRgba8{255, 255, 255, 255});
    label->SetFontFile(nullptr); // the default font name, as it already is
    EXPECT_EQ(label->GetFontFile(), "STHeiti-Medium.ttc");
    EXPECT_EQ(delegate.calls, 1);
    label->SetFontStyle(8);
    EXPECT_EQ(delegate.calls, 2);

    // Clearing keeps the size and tells no one.
    const EMExtent size = label->getContentSize();
    ASSERT_GT(size.width, 0);
    drawFrame();
    label->ClearText();
    drawFrame();
    EXPECT_EQ(delegate.calls, 2);
    EXPECT_TRUE(label->getContentSize().equals(size));
    EXPECT_TRUE(label->GetAtlases().empty());
    EXPECT_TRUE(label->GetRoots().empty());
    label->SetDelegate(nullptr);
}

TEST_F(RichLabelTest, DimensionsAndPadding)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    BWRichLabel* label = makeLabel("");
    struct Case
    {
        EMExtent minIn, maxIn, minOut, maxOut;
    } cases[] = {
        {EMExtent(100, 0), EMExtent(50, 0), EMExtent(50, 0), EMExtent(50, 0)},
        {EMExtent(0, 30), EMExtent(80, 60), EMExtent(0, 30), EMExtent(0, 60)},
        {EMExtent(-5, 40), EMExtent(40, -1), EMExtent(0, 40), EMExtent(0, 0)},
        {EMExtent(70, 70), EMExtent(70, 70), EMExtent(70, 70), EMExtent(70, 70)},
        // From a layout file: past the layout's whole pixels, or no number at all.
        {EMExtent(1e10f, kNaN), EMExtent(kInf, 20), EMExtent(65536, 0), EMExtent(65536, 0)},
        {EMExtent(kNaN, 30), EMExtent(-kInf, kInf), EMExtent(0, 30), EMExtent(0, 65536)},
    };
    for (const Case& c : cases) {
        label->SetDimensions(c.minIn, c.maxIn);
        EXPECT_TRUE(label->GetMinSize().equals(c.minOut)) << label->GetMinSize().width << "," << label->GetMinSize().height;
        EXPECT_TRUE(label->GetMaxSize().equals(c.maxOut)) << label->GetMaxSize().width << "," << label->GetMaxSize().height;
    }

    label->SetDimensions(EMExtent(100, 0), EMExtent(100, 0));
    label->SetTextPadding(60, 0, 60, 0);
    EXPECT_EQ(label->GetTextPadding().left, 0);
    EXPECT_EQ(label->GetTextPadding().right, 0);
    label->SetDimensions(EMExtent(0, 0), EMExtent(0, 0));
    label->SetTextPadding(60, -2, 60, 3);
    EXPECT_EQ(label->GetTextPadding().left, 60);
    EXPECT_EQ(label->GetTextPadding().top, 0);
    EXPECT_EQ(label->GetTextPadding().bottom, 3);
    label->SetTextPadding(1e30f, kNaN, kInf, 3);
    EXPECT_EQ(label->GetTextPadding().left, 65536);
    EXPECT_EQ(label->GetTextPadding().top, 0);
    EXPECT_EQ(label->GetTextPadding().right, 65536);
    label->SetTextPadding(60, -2, 60, 3);

    // The content size is the layout size plus the padding.
    label->SetText("ab");
    EXPECT_FLOAT_EQ(label->getContentSize().width, label->GetLayout()->GetWidth() + 120);
    EXPECT_FLOAT_EQ(label->getContentSize().height, label->GetLayout()->GetHeight() + 3);
}

TEST_F(RichLabelTest, MarkUpTable)
{
    BWRichLabel* plain = makeLabel("ab");
    const int32_t plainX = glyphsOf(plain)[1]->GetPositionX();
    struct Case
    {
        const char* text;
        size_t glyphs;
        uint32_t firstColor;
    } cases[] = {
        {"a<b", 20, 0xFFFFFFFF},                               // "String Format Error!"
        {"a&amp;b", 3, 0xFFFFFFFF},
        {"<![CDATA[a<b]]>", 3, 0xFFFFFFFF},
        {"<font color='FF0000'>a</font>b", 2, 0x00FF0000},      // six digits: alpha 0
        {"<font color='00000000'>a</font>b", 2, 0xFFFFFFFF},    // no colour: the surrounding one
        {"<font size='24'>a</font>", 1, 0xFFFFFFFF},
        {"<font>a</font> <font>b</font>", 2, 0xFFFFFFFF},       // the lone blank between tags is dropped
        {"<b>a</b><i>b</i>", 2, 0xFFFFFFFF},
        {"<u>a</u><blink>b</blink>", 2, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BWRichLabel* label = makeLabel(c.text);
        label->SetFontColor(emRgba8{255, 255, 255, 255});
        const auto glyphs = glyphsOf(label);
        ASSERT_EQ(glyphs.size(), c.glyphs);
        EXPECT_EQ(glyphs[0]->GetColor(), c.firstColor);
        if (glyphs.size() == 2 && std::string(c.text).find("<font") == std::string::npos) {
            EXPECT_EQ(glyphs[1]->GetPositionX(), plainX); // b, i, u and unknown tags change nothing
        }
    }
    // The label's own style carries the error text.
    BWRichLabel* red = makeLabel("");
    red->SetFontColor(emRgba8{255, 0, 0, 255});
    red->SetText("x<y");
    ASSERT_EQ(glyphsOf(red).size(), 20u);
    EXPECT_EQ(glyphsOf(red)[0]->GetColor(), 0xFFFF0000u);
    // Empty text: nothing, not the error text.
    BWRichLabel* empty = makeLabel("");
    EXPECT_TRUE(empty->GetRoots().empty());
    EXPECT_TRUE(glyphsOf(empty).empty());
    // Outside text escaped either way stays text.
    BWRichLabel* escaped = makeLabel("");
    escaped->SetText(("<font color='FFFFFFFF'>" + BWRichParser::EscapeText("a<b>&") + "</font>").c_str());
    EXPECT_EQ(glyphsOf(escaped).size(), 5u);
    escaped->SetText(("<font><![CDATA[" + BWRichParser::EscapeCData("x]]><br/>") + "]]></font>").c_str());
    EXPECT_EQ(glyphsOf(escaped).size(), 9u);
}

TEST_F(RichLabelTest, FontAtUIScaleTwo)
{
    ASSERT_TRUE(BWUISystem::GetInstance()->Initialize(1920, 1280, 1));
    BWRichLabel* label = makeLabel("a");
    BWRichFontFactory* factory = BWRichFontFactory::GetInstance();
    BWRichGlyphFont* font = factory->FindFont("STHeiti-Medium.ttc_0_18_4294967295");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFace()->GetPixelHeight(), 36u);
    EXPECT_EQ(font->GetCellWidth(), 36);
    ASSERT_EQ(font->GetPages().size(), 1u);
    EXPECT_EQ(font->GetPages()[0]->GetColumns(), 13); // cells of 38
    label->SetFontStyle(8);
    BWRichGlyphFont* bordered = factory->FindFont("STHeiti-Medium.ttc_8_18_4294967295");
    ASSERT_NE(bordered, nullptr);
    EXPECT_EQ(bordered->GetCellWidth(), 38); // 40 with the page frame
    // A glyph's quad is its cell in points: half its pixels.
    drawFrame();
    const BWRichGlyph* g = glyphsOf(label)[0];
    EXPECT_GT(g->GetMetrics().advanceX, 0);
    EXPECT_EQ(label->GetAtlases().size(), 1u);
}

TEST_F(RichLabelTest, WidgetTakesItsContentSize)
{
    CountingRichLabel* w = CountingRichLabel::create();
    ASSERT_NE(w, nullptr);
    scene->addChild(w);
    EXPECT_EQ(w->GetLineSpace(), 0u);
    EXPECT_EQ(w->GetFontFile(), "STHeiti-Medium.ttc");
    w->SetSize(EMExtent(300, 300));
    EXPECT_TRUE(w->getContentSize().equals(EMExtent(0, 0)));
    w->SetText("Hello");
    EXPECT_EQ(w->layouts, 1);
    const EMExtent size = w->getContentSize();
    EXPECT_GT(size.width, 0);
    EXPECT_TRUE(size.equals(w->GetRichLabel()->getContentSize()));
    w->SetText("Hello");
    EXPECT_EQ(w->layouts, 1);
    w->SetSize(EMExtent(10, 10));
    EXPECT_TRUE(w->getContentSize().equals(size));
    w->ClearText();
    EXPECT_EQ(w->layouts, 1);
    EXPECT_TRUE(w->getContentSize().equals(size));
    EXPECT_EQ(w->GetText(), "");
}

TEST_F(RichLabelTest, WidgetCloneCopiesStyleAndText)
{
    BWUIRichLabel* w = BWUIRichLabel::create();
    w->SetDimensions(EMExtent(120, 0), EMExtent(120, 0));
    w->SetFontSize(22);
    w->SetFontColor(emRgba8{10, 200, 30, 255});
    w->SetFontStyle(8);
    w->SetTextAlign(2, 2);
    w->SetLineSpace(3);
    w->SetTextPadding(4, 1, 4, 1);
    w->SetText("Clone me, please<br/>twice");
    w->SetAcceptEvent(false);
    BWUIRichLabel* copy = dynamic_cast<BWUIRichLabel*>(w->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetText(), w->GetText());
    EXPECT_EQ(copy->GetFontSize(), 22u);
    EXPECT_EQ(copy->GetFontColor().g, 200);
    EXPECT_EQ(copy->GetFontStyle(), 8u);
    EXPECT_EQ(copy->GetHorizontalAlign(), 2);
    EXPECT_EQ(copy->GetVerticalAlign(), 2);
    EXPECT_EQ(copy->GetLineSpace(), 3u);
    EXPECT_EQ(copy->GetTextPadding().left, 4);
    EXPECT_TRUE(copy->GetMinSize().equals(EMExtent(120, 0)));
    EXPECT_TRUE(copy->getContentSize().equals(w->getContentSize()));
    EXPECT_FALSE(copy->IsAcceptEvent());
    // The rich label is a plain child node, not a widget: nothing else is cloned.
    EXPECT_EQ(copy->GetWidgetCount(), 0u);
    EXPECT_EQ(copy->getChildrenCount(), 1u);
}

// A change asks the cache for one purge at the frame's end (the after-frame step runs it), so a
// picture loaded earlier in the same frame survives until whatever holds it has taken it.
TEST_F(RichLabelTest, EveryChangeAsksForTheUnusedTexturesPurgeAtTheFrameEnd)
{
    BWRichLabel* label = makeLabel("a");
    EMTextureCache::sharedTextureCache()->removeUnusedTexturesIfAsked(); // the frame that made it ends
    std::vector<unsigned char> px(4 * 4 * 4, 255);
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 4, 4, EMExtent(4, 4));
    EMTextureCache::sharedTextureCache()->addTextureForName(t, "ui/unused.png");
    t->release(); // the cache holds the only reference
    ASSERT_NE(EMTextureCache::sharedTextureCache()->textureForName("ui/unused.png"), nullptr);
    label->SetText("a");
    EXPECT_NE(EMTextureCache::sharedTextureCache()->textureForName("ui/unused.png"), nullptr); // no change
    EXPECT_FALSE(EMTextureCache::sharedTextureCache()->removeUnusedTexturesIfAsked());
    label->SetText("b");
    label->SetText("c");
    EXPECT_NE(EMTextureCache::sharedTextureCache()->textureForName("ui/unused.png"), nullptr)
        << "not within the frame";
    EXPECT_TRUE(EMTextureCache::sharedTextureCache()->removeUnusedTexturesIfAsked());
    EXPECT_EQ(EMTextureCache::sharedTextureCache()->textureForName("ui/unused.png"), nullptr);
    EXPECT_FALSE(EMTextureCache::sharedTextureCache()->removeUnusedTexturesIfAsked()) << "asked once, run once";
}

TEST_F(RichLabelTest, ALayoutLetsGoOfTheFontsOfAGoneFactory)
{
    // The label's layout remembers the fonts it used last; a new factory must not find it still
    // pointing at the old one's fonts (switching back to a recent font skips the factory).
    BWRichLabel* label = makeLabel("a<font color='FFFF0000'>b</font>c");
    drawFrame();
    label->ClearText();
    BWRichFontFactory::DestroyInstance();
    BWRichFontFactory::GetInstance()->SetSystemFontLocator(locateDejaVu);
    label->SetText("a<font color='FFFF0000'>b</font>c");
    drawFrame();
    const std::vector<const BWRichGlyph*> glyphs = glyphsOf(label);
    ASSERT_EQ(glyphs.size(), 3u);
    for (const BWRichGlyph* g : glyphs) {
        ASSERT_NE(g->GetCell(), nullptr);
        EXPECT_GT(g->GetMetrics().advanceX, 0);
    }
    EXPECT_EQ(BWRichFontFactory::GetInstance()->GetFontCount(), 2u);
    ASSERT_EQ(label->GetAtlases().size(), 2u);
}

// A label half a pixel off (a centred label of odd height) draws its glyphs as it would on the next
// whole pixel: each glyph rounding its own way would stand a row above or below its neighbours.
TEST_F(RichLabelTest, ALabelOffAWholePixelDrawsAsOnTheNearestOne)
{
    BWRichLabel* label = makeLabel("caverns of time", 20);
    auto inkAt = [&](EMCoord where) {
        label->setPosition(where);
        drawFrame();
        return gl.pixels();
    };
    const std::vector<uint8_t> whole = inkAt(EMCoord(4, 41));
    size_t lit = 0;
    for (size_t i = 3; i < whole.size(); i += 4) {
        lit += whole[i] != 0 && whole[i - 3] != 0;
    }
    ASSERT_GT(lit, 50u) << "the text is drawn";
    EXPECT_EQ(inkAt(EMCoord(4, 40.5f)), whole);
    EXPECT_EQ(inkAt(EMCoord(3.5f, 40.5f)), whole);
    EXPECT_EQ(inkAt(EMCoord(4.2f, 40.7f)), whole);
}
