// Bitmap-font labels: glyph placement, kerning, line heights, wrapping, alignment, sprite reuse
// and colour.
#include "BMFontFixture.h"
#include "EMTestScene.h"

using namespace ember;

namespace {
class LabelBMFontTest : public bmtest::Fixture
{
};

void expectAt(EMLabelBMFont* l, int tag, float x, float y)
{
    EMSprite* g = static_cast<EMSprite*>(l->getChildByTag(tag));
    ASSERT_NE(nullptr, g) << "tag " << tag;
    EXPECT_TRUE(g->isVisible()) << "tag " << tag;
    EXPECT_FLOAT_EQ(x, g->getPosition().x) << "tag " << tag;
    EXPECT_FLOAT_EQ(y, g->getPosition().y) << "tag " << tag;
}
} // namespace

TEST_F(LabelBMFontTest, PlacementKerningAndSizes)
{
    struct Case
    {
        const char* text;
        float width;
        float height;
        std::vector<std::array<float, 3>> glyphs; // tag, x, y
    };
    const Case cases[] = {
        {"AB", 20, 12, {{0, 5, 7}, {1, 15, 7}}},
        {"AV", 18, 12, {{0, 5, 7}, {1, 13, 7}}},
        // A missing character takes no room and V is kerned against A.
        {"A?V", 18, 12, {{0, 5, 7}, {2, 13, 7}}},
        {"A\nA\nA", 10, 36, {{0, 5, 31}, {2, 5, 19}, {4, 5, 7}}},
        {"AB\n", 20, 12, {{0, 5, 7}, {1, 15, 7}}},
        // The first character of a line is kerned against the last of the line before.
        {"A\nV", 10, 24, {{0, 5, 19}, {2, 3, 7}}},
        // The last glyph's advance is smaller than its width, also on a shorter line.
        {"W", 12, 12, {{0, 6, 7}}},
        {"AAA\nW", 34, 24, {{4, 6, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EMLabelBMFont* l = label(c.text);
        EXPECT_FLOAT_EQ(c.width, l->getContentSize().width);
        EXPECT_FLOAT_EQ(c.height, l->getContentSize().height);
        for (const auto& g : c.glyphs) {
            expectAt(l, int(g[0]), g[1], g[2]);
        }
    }
    EMLabelBMFont* feeds = label("\n\n");
    EXPECT_EQ(0u, feeds->getChildrenCount());
    EXPECT_FLOAT_EQ(0, feeds->getContentSize().width);
    EXPECT_FLOAT_EQ(24, feeds->getContentSize().height);
    EXPECT_EQ(-2, feeds->kerningBetween('A', 'V'));
}

TEST_F(LabelBMFontTest, ContentScaleTwoHalvesPoints)
{
    spritetest::DirectorScale::set(2.0f);
    EMLabelBMFont* l = label("AB");
    EXPECT_FLOAT_EQ(10, l->getContentSize().width);
    EXPECT_FLOAT_EQ(6, l->getContentSize().height);
    expectAt(l, 1, 7.5f, 3.5f);
    EXPECT_FLOAT_EQ(5, glyph(l, 1)->getTextureRect().origin.x);
}

TEST_F(LabelBMFontTest, EmptyTextsAndFonts)
{
    EMLabelBMFont* fresh = EMLabelBMFont::create();
    ASSERT_NE(nullptr, fresh);
    EXPECT_FLOAT_EQ(0, fresh->getContentSize().width);
    fresh->setString("AB");
    EXPECT_EQ(0u, fresh->getChildrenCount());
    EXPECT_STREQ("AB", fresh->getString());

    // The widget layer's road: an empty label given a font, then texts.
    ASSERT_TRUE(fresh->initWithString("", "fonts/test.fnt", -1, kEMTextAlignmentLeft, EMCoord()));
    fresh->setString("AB");
    EXPECT_EQ(2u, fresh->getChildrenCount());
    EXPECT_FLOAT_EQ(20, fresh->getContentSize().width);
    fresh->setString("");
    EXPECT_FLOAT_EQ(20, fresh->getContentSize().width);
    EXPECT_FALSE(glyph(fresh, 0)->isVisible());

    // A font that cannot be read leaves font and text as they were.
    fresh->setString("A");
    EXPECT_FALSE(fresh->initWithString("B", "fonts/missing.fnt", -1, kEMTextAlignmentLeft, EMCoord()));
    EXPECT_STREQ("fonts/test.fnt", fresh->getFntFile());
    EXPECT_STREQ("A", fresh->getString());
    EXPECT_TRUE(glyph(fresh, 0)->isVisible());

    // A new font on a label with glyphs starts from fresh glyph sprites.
    ASSERT_TRUE(fresh->initWithString("BA", "fonts/test.fnt", -1, kEMTextAlignmentLeft, EMCoord()));
    EXPECT_EQ(2u, fresh->getChildrenCount());
    expectAt(fresh, 1, 15, 7);
}

TEST_F(LabelBMFontTest, SpritesReusedAndHidden)
{
    EMLabelBMFont* l = label("ABAB");
    EMSprite* first = glyph(l, 0);
    l->setString("A");
    EXPECT_EQ(4u, l->getChildrenCount());
    EXPECT_EQ(first, glyph(l, 0));
    EXPECT_TRUE(glyph(l, 0)->isVisible());
    for (int tag = 1; tag < 4; ++tag) {
        EXPECT_FALSE(glyph(l, tag)->isVisible());
    }
    EXPECT_FLOAT_EQ(10, l->getContentSize().width);
    l->setString("BBBBB");
    EXPECT_EQ(5u, l->getChildrenCount());
    EXPECT_EQ(first, glyph(l, 0));
}

TEST_F(LabelBMFontTest, Wrapping)
{
    struct Case
    {
        const char* text;
        float width;
        bool breakWithoutSpace;
        const char* expected;
    };
    const Case cases[] = {
        {"AB AB", 35, false, "AB\nAB"},
        {"AB AB", 55, false, "AB AB"},
        {"AB AB", -1, false, "AB AB"},
        {"AB AB", 0, false, "AB AB"},
        {"AAAA", 25, false, "AAAA"},
        {"AAAA", 25, true, "AA\nAA"},
        // A glyph wider than the width stands alone on its line, with no empty line before it.
        {"AAAA", 5, true, "A\nA\nA\nA"},
        {"AB AAAA", 25, true, "AB \nAA\nAA"},
        // Characters without glyphs and runs of line feeds are kept in place.
        {"A\n\n?B", 100, false, "A\n\n?B"},
        {"AB?", 100, false, "AB?"},
        {"A?B A", 35, false, "A?B\nA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.width));
        EMLabelBMFont* l = EMLabelBMFont::create();
        ASSERT_TRUE(l->initWithString("", "fonts/test.fnt", c.width, kEMTextAlignmentLeft, EMCoord()));
        l->setLineBreakWithoutSpace(c.breakWithoutSpace);
        l->setString(c.text);
        EXPECT_EQ(c.expected, displayed(l));
        EXPECT_STREQ(c.text, l->getString());
    }

    EMLabelBMFont* l = label("AB AB", 35);
    expectAt(l, 0, 5, 19);
    expectAt(l, 3, 5, 7);
    expectAt(l, 4, 15, 7);

    // A larger scale re-wraps against the scaled glyphs.
    EMLabelBMFont* scaled = label("AB AB", 55);
    EXPECT_EQ("AB AB", displayed(scaled));
    scaled->setScale(2.0f);
    EXPECT_EQ("AB\nAB", displayed(scaled));
}

TEST_F(LabelBMFontTest, Alignment)
{
    EMLabelBMFont* centred = label("AB\nA", -1, kEMTextAlignmentCenter);
    expectAt(centred, 0, 5, 19);
    expectAt(centred, 3, 10, 7);
    EMLabelBMFont* right = label("AB\nA", -1, kEMTextAlignmentRight);
    expectAt(right, 3, 15, 7);
    right->setAlignment(kEMTextAlignmentLeft);
    expectAt(right, 3, 5, 7);

    // Wrapped lines are aligned after wrapping; an empty line in between is skipped.
    EMLabelBMFont* wrapped = label("AB\n\nAB A", 25, kEMTextAlignmentCenter);
    EXPECT_EQ("AB\n\nAB\nA", displayed(wrapped));
    expectAt(wrapped, 4, 5, 19);
    expectAt(wrapped, 7, 10, 7);

    // The same anchor point again does not re-lay out.
    EMLabelBMFont* l = label("A");
    glyph(l, 0)->setPosition(EMCoord(40, 40));
    l->setAnchorPoint(EMCoord(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(40, glyph(l, 0)->getPosition().x);
    l->setAnchorPoint(EMCoord(0, 0));
    EXPECT_FLOAT_EQ(5, glyph(l, 0)->getPosition().x);
}

TEST_F(LabelBMFontTest, ColourAndOpacity)
{
    EMLabelBMFont* l = label("A");
    l->setCascadeColorEnabled(true);
    EXPECT_FALSE(l->isCascadeColorEnabled());
    EXPECT_FALSE(l->isCascadeOpacityEnabled());
    l->setColor({255, 128, 0});
    EXPECT_EQ(128, glyph(l, 0)->getDisplayedColor().g);
    l->setOpacity(100);
    EXPECT_EQ(100, glyph(l, 0)->getDisplayedOpacity());

    l->setCascadeColorEnabled(false);
    l->setColor({0, 0, 255});
    EXPECT_EQ(0, l->getDisplayedColor().r);
    EXPECT_EQ(255, glyph(l, 0)->getDisplayedColor().r);
    l->setString("AB");
    EXPECT_EQ(255, glyph(l, 0)->getDisplayedColor().r);
    EXPECT_EQ(0, glyph(l, 1)->getDisplayedColor().r);
    EXPECT_EQ(255, glyph(l, 1)->getDisplayedColor().b);
    EXPECT_EQ(100, glyph(l, 1)->getDisplayedOpacity());
}

TEST_F(LabelBMFontTest, DrawsTintedGlyphsFromTheAtlas)
{
    EMDirector* d = test::EMTestDirector(float(m_gl.width()), float(m_gl.height()));

    // One 10 x 10 glyph over the left part of the 8 x 8 surface, the second glyph beyond it.
    EMLabelBMFont* l = label("A");
    l->setAnchorPoint(EMCoord(0, 0));
    l->setPosition(EMCoord(-6, -1));
    l->setColor({255, 0, 0});
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    l->visit();
    auto inside = m_gl.pixel(1, 4);
    EXPECT_EQ(255, inside[0]);
    EXPECT_EQ(0, inside[1]);
    EXPECT_EQ(255, inside[3]);
    EXPECT_EQ(0, m_gl.pixel(6, 4)[3]);

    // Shortened texts hide, not draw, the glyphs they no longer need.
    l->setString("AA");
    l->setString("A");
    glClear(GL_COLOR_BUFFER_BIT);
    l->visit();
    EXPECT_EQ(0, m_gl.pixel(6, 4)[3]);
    EXPECT_EQ(255, m_gl.pixel(1, 4)[0]);
    d->end();
    d->mainLoop();
}
