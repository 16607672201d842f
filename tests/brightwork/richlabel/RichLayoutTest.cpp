// Line breaking, line metrics and positions of the rich-text layout, on glyphs of fixed metrics so
// the figures do not depend on a font: the wrap limit, the word rule, wide characters, br elements,
// line space, the maximum height and an element wider than any line, at UI scale 1 and 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BWRichFontFactory.h"
#include "BWRichLabel.h"
#include "BWRichLayout.h"
#include "BWUISystem.h"
#include "EMAutoreleasePool.h"
#include "EMTestGL.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// A glyph measured by the test: width and advance w, height 20 (pixels at scale 1).
class FixedGlyph : public BWRichGlyph
{
public:
    FixedGlyph(uint16_t c, int32_t w, int32_t scale) : BWRichGlyph(c)
    {
        m_metrics.width = w * scale;
        m_metrics.height = 20 * scale;
        m_metrics.advanceX = w * scale;
    }
    void OnMeasure(BWRichLayout*) override {}
};

// 'a' Latin, ' ' space, 'W' wide, 'L' a Latin glyph of 250, '|' a br element.
BWRichElement* makeRoot(const std::string& pattern, int32_t scale)
{
    BWRichElement* root = new BWRichRoot();
    for (char c : pattern) {
        switch (c) {
        case 'a': root->AddChild(new FixedGlyph('a', 20, scale)); break;
        case ' ': root->AddChild(new FixedGlyph(' ', 20, scale)); break;
        case 'W': root->AddChild(new FixedGlyph(0x4E2D, 20, scale)); break;
        case 'L': root->AddChild(new FixedGlyph('L', 250, scale)); break;
        case '|': root->AddChild(new BWRichBreakLine()); break;
        default: break;
        }
    }
    return root;
}

char code(const BWRichElement* e)
{
    if (e->IsLineBreak()) {
        return '|';
    }
    const uint16_t c = static_cast<const BWRichGlyph*>(e)->GetCharacter();
    return c == 0x4E2D ? 'W' : static_cast<char>(c);
}

std::string lines(const BWRichLayout& layout)
{
    std::string out;
    for (const auto& line : layout.GetLines()) {
        if (!out.empty()) {
            out += '/';
        }
        for (const BWRichElement* e : line) {
            out += code(e);
        }
    }
    return out;
}

class RichLayoutTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.isReady());
        scale = GetParam();
        if (scale == 2) {
            ASSERT_TRUE(BWUISystem::GetInstance()->Initialize(1920, 1280, 1));
        }
        ASSERT_FLOAT_EQ(BWUISystem::GetInstance()->GetUIScale(), float(scale));
        label = BWRichLabel::Create();
        ASSERT_NE(label, nullptr);
        label->retain();
        label->SetDimensions(EMExtent(200, 0), EMExtent(200, 0));
        label->SetLineSpace(5);
    }
    void TearDown() override
    {
        delete root;
        label->release();
        BWUISystem::DestroyInstance();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        BWRichFontFactory::DestroyInstance();
    }
    BWRichLayout& run(const std::string& pattern)
    {
        delete root;
        root = makeRoot(pattern, scale);
        BWRichLayout& layout = *label->GetLayout();
        layout.Reset();
        layout.LayoutRoot(root);
        return layout;
    }

    test::EMTestGL m_gl{16, 16};
    int32_t scale = 1;
    BWRichLabel* label = nullptr;
    BWRichElement* root = nullptr;
};

} // namespace

TEST_P(RichLayoutTest, BreaksLines)
{
    struct Case
    {
        const char* text;
        const char* lines;
    } cases[] = {
        {"aaaaaaaaaa", "aaaaaaaaaa"},                   // ends exactly at 200: stays
        {"aaaaaaaaaaa", "aaaaaaaaaa/a"},                // a lone long word breaks at the overflowing letter
        {"aaaa aaaaaa", "aaaa /aaaaaa"},                // the second word moves whole, its space stays
        {"aaaaaaaaaa aa", "aaaaaaaaaa/ aa"},            // an overflowing space starts the next line
        {"WWWWWWWWWWW", "WWWWWWWWWW/W"},                // wide characters break anywhere
        {"aaaa WWWWWW", "aaaa WWWWW/W"},                // ... also after a space
        {"a||a", "a|/|/a"},                             // two br: two line ends, the second line holds only its br
        {"La", "L/a"},                                  // wider than any line: alone on its line, the rest goes on
        {"aaLa", "aa/L/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lines(run(c.text)), c.lines);
    }
}

TEST_P(RichLayoutTest, LineSpaceFollowsEveryLine)
{
    BWRichLayout& one = run("aaa");
    EXPECT_FLOAT_EQ(one.GetHeight(), 25.0f); // 20 high + 5 after the last line too
    ASSERT_EQ(one.GetLineMetrics().size(), 1u);
    EXPECT_EQ(one.GetLineMetrics()[0].height, 20);
    // Content width: the line's own width raised to the minimum of 200.
    EXPECT_FLOAT_EQ(one.GetWidth(), 200.0f);

    // Two br between letters: the line holding only a br is 0 high, so only its line space shows.
    run("a||a");
    const auto& children = *root->GetChildren();
    EXPECT_EQ(children[0]->GetPositionY() - children[3]->GetPositionY(), 20 + 5 + 0 + 5);
    EXPECT_EQ(children[3]->GetPositionY(), 0);
}

TEST_P(RichLayoutTest, PositionsInPoints)
{
    run("aaaa aaaaaa");
    const auto& e = *root->GetChildren();
    // The bottom line starts at the bottom; the top line sits one line and its space above.
    EXPECT_EQ(e[5]->GetPositionX(), 0);
    EXPECT_EQ(e[5]->GetPositionY(), 0);
    EXPECT_EQ(e[10]->GetPositionX(), 100);
    EXPECT_EQ(e[0]->GetPositionY(), 25);
    EXPECT_EQ(e[3]->GetPositionX(), 60);

    // Right alignment puts each line's end at the content width.
    label->SetTextAlign(3, 1);
    run("aaaaa");
    // Line width is measured from the line-end pen: 80 + 20 for five glyphs of 20.
    EXPECT_EQ(label->GetLayout()->GetLineMetrics()[0].width, 100);
    EXPECT_EQ((*root->GetChildren())[0]->GetPositionX(), 100);
}

TEST_P(RichLayoutTest, LinesPastTheMaximumHeightAreNotDrawn)
{
    label->SetDimensions(EMExtent(200, 50), EMExtent(200, 50));
    BWRichLayout& layout = run(std::string(30, 'a'));
    EXPECT_EQ(layout.GetLines().size(), 2u);
    EXPECT_FLOAT_EQ(layout.GetHeight(), 50.0f);
    const auto& e = *root->GetChildren();
    EXPECT_TRUE(e[0]->IsRenderDirty());
    EXPECT_TRUE(e[19]->IsRenderDirty());
    for (size_t i = 20; i < e.size(); ++i) {
        EXPECT_FALSE(e[i]->IsRenderDirty()) << i;
    }
}

TEST_P(RichLayoutTest, NoWrappingWithoutAMinimumWidth)
{
    label->SetDimensions(EMExtent(0, 0), EMExtent(100, 0));
    BWRichLayout& layout = run(std::string(20, 'a'));
    EXPECT_EQ(lines(layout), std::string(20, 'a'));
    EXPECT_FLOAT_EQ(layout.GetWidth(), 400.0f);
}

TEST_P(RichLayoutTest, AWideElementIsCappedToTheMaximumWidth)
{
    label->SetDimensions(EMExtent(100, 0), EMExtent(200, 0));
    BWRichLayout& layout = run("La");
    EXPECT_EQ(lines(layout), "L/a");
    EXPECT_FLOAT_EQ(layout.GetWidth(), 200.0f);
}

INSTANTIATE_TEST_SUITE_P(UIScale, RichLayoutTest, ::testing::Values(1, 2));

TEST(RichLayoutKeys, FontKeyFormat)
{
    EXPECT_EQ(BWRichLayout::MakeFontKey("STHeiti-Medium.ttc", 8, 18, 0xFFFFFFFFu), "STHeiti-Medium.ttc_8_18_4294967295");
    EXPECT_EQ(BWRichLayout::MakeFontKey("", 0, 0, 0), "_0_0_0");
}
