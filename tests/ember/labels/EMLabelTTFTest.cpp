// TTF labels: textures made only on change, scaled font definitions, and the alignment defaults
// of the two three-argument entry points.
#include <gtest/gtest.h>

#include "../sprites/SpriteFixture.h"
#include "EMLabelTTF.h"
#include "EMTexture2D.h"

using namespace ember;

namespace {
// Checks when a TTF label renders a new texture, how the content scale turns points into pixels,
// and which alignment each way of making a label gives. Texture identity stands for rendering: the
// same pointer after a setter means that nothing was rendered again.
class LabelTTFTest : public spritetest::Fixture
{
};
} // namespace

TEST_F(LabelTTFTest, TextureRebuiltOnlyOnChange)
{
    EMLabelTTF* label = EMLabelTTF::create("Hi", "Sans", 16);
    ASSERT_NE(nullptr, label);
    EMTexture2D* first = label->getTexture();
    // Keeps the old texture alive after the label drops it. Otherwise a new texture could be
    // allocated at the same address, and the pointer comparisons would prove nothing.
    first->retain();
    EXPECT_GT(label->getContentSize().width, 0);
    label->setString("Hi");
    EXPECT_EQ(first, label->getTexture());
    // Setting the values the label already has must keep the texture.
    label->setFontSize(16);
    label->setDimensions(EMExtentZero);
    EXPECT_EQ(first, label->getTexture());
    label->setString("");
    EXPECT_NE(first, label->getTexture());
    first->release();

    // An empty label stores a new size without rendering; the next text renders with it.
    EMTexture2D* empty = label->getTexture();
    // With no text the texture pointer stays, yet the size is kept: makeFontDefinition reports 30
    // once "Hi" is set.
    label->setFontSize(30);
    EXPECT_EQ(empty, label->getTexture());
    label->setString("Hi");
    EXPECT_EQ(30, label->makeFontDefinition(true).m_fontSize);
    EXPECT_GT(label->getContentSize().height, 16);
}

TEST_F(LabelTTFTest, ContentScaleTwoRendersInPixels)
{
    spritetest::DirectorScale::set(2.0f);
    // At scale 2 the 12 point font becomes 24 pixels and the 100 x 20 box 200 x 40, while the
    // content size stays in points. Passing false to makeFontDefinition leaves the size at 12.
    EMLabelTTF* label =
        EMLabelTTF::create("Hi", "Sans", 12, EMExtent(100, 20), kEMTextAlignmentLeft, kEMVerticalTextAlignmentTop);
    ASSERT_NE(nullptr, label);
    _emFontDefinition def = label->makeFontDefinition(true);
    EXPECT_EQ(24, def.m_fontSize);
    EXPECT_EQ(200, def.m_dimensions.width);
    EXPECT_EQ(40, def.m_dimensions.height);
    EXPECT_EQ(12, label->makeFontDefinition(false).m_fontSize);
    EXPECT_EQ(200, label->getTexture()->getContentSizeInPixels().width);
    EXPECT_EQ(40, label->getTexture()->getContentSizeInPixels().height);
    EXPECT_EQ(100, label->getContentSize().width);
    EXPECT_EQ(20, label->getContentSize().height);

    spritetest::DirectorScale::set(1.0f);
    // The fraction is cut off, not rounded: 12.7 gives 12, not 13.
    label->setFontSize(12.7f);
    EXPECT_EQ(12, label->makeFontDefinition(true).m_fontSize);
}

TEST_F(LabelTTFTest, AlignmentDefaults)
{
    EMLabelTTF* created = EMLabelTTF::create("a", "Sans", 12);
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(kEMTextAlignmentCenter, created->getHorizontalAlignment());
    EXPECT_EQ(kEMVerticalTextAlignmentTop, created->getVerticalAlignment());

    // Same three arguments as create above, but the text is left-aligned here and centred there.
    // This label comes from new, so the test releases it itself.
    EMLabelTTF* initialised = new EMLabelTTF();
    ASSERT_TRUE(initialised->initWithStringFontSize("a", "Sans", 12));
    EXPECT_EQ(kEMTextAlignmentLeft, initialised->getHorizontalAlignment());
    initialised->release();

    EMLabelTTF* plain = EMLabelTTF::create();
    ASSERT_NE(nullptr, plain);
    EXPECT_STREQ("Helvetica", plain->getFontName());
    EXPECT_EQ(12, plain->getFontSize());
    EXPECT_EQ(kEMTextAlignmentLeft, plain->getHorizontalAlignment());
    EXPECT_STREQ("", plain->getString());
    EXPECT_EQ(0, plain->getContentSize().width);
}
