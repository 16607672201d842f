// Parsing of bitmap-font description files and the configuration cache.
#include "BMFontFixture.h"

using namespace ember;

namespace {
// Checks how a bitmap-font description becomes an EMBMFontConfiguration, and how loaded
// configurations are cached by path. Each test puts file bytes in place, loads them through
// emLoadBMFontConfiguration and reads the parsed fields directly. The tests never release a
// returned configuration; it stays usable until purgeCachedData is called.
class BMFontConfigurationTest : public bmtest::Fixture
{
};
} // namespace

TEST_F(BMFontConfigurationTest, ParsesCrlfFile)
{
    EMBMFontConfiguration* c = emLoadBMFontConfiguration("fonts/test.fnt");
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(12, c->m_commonHeight);
    // The four paddings all differ, so a parser that mixes up their order fails here.
    EXPECT_EQ(4, c->m_padding.left);
    EXPECT_EQ(1, c->m_padding.top);
    EXPECT_EQ(2, c->m_padding.right);
    EXPECT_EQ(3, c->m_padding.bottom);
    EXPECT_EQ("fonts/atlas.png", c->m_atlasName);
    EXPECT_EQ(5u, c->m_characterSet.size());
    EXPECT_EQ(5u, c->m_fontDefinitions.size());
    const emBMFontDef* w = c->fontDefinition('W');
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(40, w->rect.origin.x);
    EXPECT_EQ(12, w->rect.size.width);
    EXPECT_EQ(10, w->rect.size.height);
    EXPECT_EQ(8, w->xAdvance);
    EXPECT_EQ(nullptr, c->fontDefinition('?'));
    EXPECT_EQ(1u, c->m_kerningAmounts.size());
    // The key holds the first character in the high 16 bits and the second in the low ones: A then
    // V is 65 * 65536 + 86 = 4259926. The reversed pair is a different key and gives 0.
    EXPECT_EQ(-2, c->kerningAmount((65u << 16) | 86u));
    EXPECT_EQ(-2, c->kerningAmount(EMBMFontConfiguration::kerningKey(65, 86)));
    EXPECT_EQ(0, c->kerningAmount(EMBMFontConfiguration::kerningKey(86, 65)));
}

TEST_F(BMFontConfigurationTest, CacheAndPurge)
{
    EMBMFontConfiguration* first = emLoadBMFontConfiguration("fonts/test.fnt");
    ASSERT_NE(nullptr, first);
    // The file now says 20, but the path is already cached, so the old object with 12 must come
    // back.
    addFile("fonts/test.fnt", bmtest::bytes(bmtest::fontFile(20)));
    EXPECT_EQ(first, emLoadBMFontConfiguration("fonts/test.fnt"));
    EXPECT_EQ(12, emLoadBMFontConfiguration("fonts/test.fnt")->m_commonHeight);
    // After the purge the pointer in first is not used again; only a new load reads the 20.
    EMBMFontConfiguration::purgeCachedData();
    ASSERT_NE(nullptr, emLoadBMFontConfiguration("fonts/test.fnt"));
    EXPECT_EQ(20, emLoadBMFontConfiguration("fonts/test.fnt")->m_commonHeight);

    // A failed load must not be remembered: the same path loads once the file exists.
    EXPECT_EQ(nullptr, emLoadBMFontConfiguration("fonts/missing.fnt"));
    EXPECT_EQ(nullptr, emLoadBMFontConfiguration(nullptr));
    addFile("fonts/missing.fnt", bmtest::bytes("common lineHeight=7\n"));
    ASSERT_NE(nullptr, emLoadBMFontConfiguration("fonts/missing.fnt"));
    EXPECT_EQ(7, emLoadBMFontConfiguration("fonts/missing.fnt")->m_commonHeight);
}

TEST_F(BMFontConfigurationTest, UnrecognisedAndIncompleteLines)
{
    // The last line has a key without a value and must leave the 9 read just before it. The
    // unquoted file name gives an empty atlas name, and id 66 alone still defines 'B' with zero
    // metrics.
    addFile("plain.fnt", bmtest::bytes("# comment\n\nchars count=3\nkernings count=0\npage id=0 file=atlas.png\n"
                                       "char id=66\ncommon lineHeight=9\ncommon lineHeight\n"));
    EMBMFontConfiguration* c = emLoadBMFontConfiguration("plain.fnt");
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(9, c->m_commonHeight);
    EXPECT_EQ("", c->m_atlasName);
    ASSERT_NE(nullptr, c->fontDefinition('B'));
    EXPECT_EQ(0, c->fontDefinition('B')->rect.size.width);
    EXPECT_EQ(0, c->fontDefinition('B')->xAdvance);
    EXPECT_TRUE(c->m_kerningAmounts.empty());

    addFile("empty.fnt", bmtest::bytes("nothing here\n"));
    EMBMFontConfiguration* empty = emLoadBMFontConfiguration("empty.fnt");
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->m_characterSet.empty());
    EXPECT_EQ(0, empty->m_commonHeight);
    EXPECT_EQ("", empty->m_atlasName);
}
