// Sprite batch node: atlas order after reordering, removal, capacity growth, hidden sprites, one
// draw call per 16384 quads (counted by the call-counting shim) and the batch read back.
#include "SpriteFixture.h"

#include <string>

#include "EMSprite.h"
#include "EMSpriteBatchNode.h"
#include "EMTextureAtlas.h"

using namespace ember;
using spritetest::Fixture;

namespace {

// Checks that a batch node's atlas keeps in step with its tree of sprites: the order and number of
// the quads, their positions and the GL calls they cost. The tests build sprites over one texture,
// tag some with letters and read the atlas order back as a string, so an expected order is a word
// such as BAC. Sorting and hiding reach the atlas on visit(), while removal reaches it at once.
// Call counters run on until they are reset, so each measured draw has its reset just before it.
class BatchTest : public Fixture
{
protected:
    // Names of the descendants in atlas order, checked against their atlas indices.
    std::string order(EMSpriteBatchNode* batch)
    {
        // Each sprite's own index is compared with its position in the list, so a stale index
        // fails here even when the letters come out right. The check does not stop the loop, so
        // the whole string is still returned.
        std::string out;
        EMArray* d = batch->getDescendants();
        for (uint32_t i = 0; i < d->count(); ++i) {
            EMSprite* s = static_cast<EMSprite*>(d->objectAtIndex(i));
            EXPECT_EQ(s->getAtlasIndex(), i);
            out += char(s->getTag());
        }
        return out;
    }

    // The letter is kept as the sprite's integer tag, so getChildByTag('C') finds the same sprite
    // that order() prints as C.
    EMSprite* tagged(EMTexture2D* t, char name)
    {
        EMSprite* s = EMSprite::createFromTexture(t);
        s->setTag(name);
        return s;
    }
};

TEST_F(BatchTest, AtlasOrderFollowsDrawingOrder)
{
    EMTexture2D* t = solidTexture(4, 4, 255, 255, 255);
    EMSpriteBatchNode* batch = EMSpriteBatchNode::create(t, 0);
    batch->addChild(tagged(t, 'A'), 0);
    batch->addChild(tagged(t, 'B'), -1);
    batch->addChild(tagged(t, 'C'), 0);
    // Until the first visit the quads stand in the order of adding, although B has z -1. The visit
    // sorts by z and keeps the order of adding among equals: B (-1), A (0), C (0).
    EXPECT_EQ(order(batch), "ABC");
    batch->visit();
    EXPECT_EQ(order(batch), "BAC");

    EMSpriteBatchNode* tree = EMSpriteBatchNode::create(t, 0);
    EMSprite* p = tagged(t, 'P');
    tree->addChild(p);
    // A child with negative z comes before its parent in the atlas and one with positive z after
    // it: Q (-1), P, R (1).
    p->addChild(tagged(t, 'Q'), -1);
    p->addChild(tagged(t, 'R'), 1);
    tree->visit();
    EXPECT_EQ(order(tree), "QPR");

    // Reordering a batched child repairs the atlas at the next visit.
    batch->reorderChild(batch->getChildByTag('C'), -2);
    batch->visit();
    // C now has z -2, below B at -1 and A at 0.
    EXPECT_EQ(order(batch), "CBA");
}

TEST_F(BatchTest, RemovalAndGrowth)
{
    EMTexture2D* t = solidTexture(4, 4, 255, 255, 255);
    EMSpriteBatchNode* batch = EMSpriteBatchNode::create(t, 0);
    // Asking for a capacity of 0 still gives an atlas with room for 29 quads.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    EMSprite* sprites[3];
    for (int i = 0; i < 3; ++i) {
        sprites[i] = tagged(t, char('a' + i));
        batch->addChild(sprites[i]);
    }
    batch->removeChild(sprites[1], true);
    // Removing the middle sprite closes the gap at once: c moves from index 2 to 1 without a
    // visit.
    EXPECT_EQ(sprites[2]->getAtlasIndex(), 1u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(sprites[1]->getBatchNode(), nullptr);
    EXPECT_EQ(sprites[1]->getAtlasIndex(), kEMSpriteIndexNotInitialized);
    // A null child is accepted and changes nothing; the counts below still start from two quads.
    batch->removeChild(nullptr, true);

    // Two quads are left and the loop adds 27 (i from 2 to 28), which makes 29: full, but not yet
    // grown.
    for (int i = 2; i < 29; ++i) {
        batch->addChild(EMSprite::createFromTexture(t));
    }
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    // The thirtieth quad does not fit, so the atlas grows to 40 and has ten places to spare.
    batch->addChild(EMSprite::createFromTexture(t));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30u);

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(sprites[0]->getBatchNode(), nullptr);
    test::EMTestGL::resetCallCounts();
    batch->draw();
    // An empty batch returns before it touches GL. Both counts are unsigned, so a sum of 0 means
    // that neither call was made.
    EXPECT_EQ(test::EMTestGL::callCount("glUseProgram") + test::EMTestGL::callCount("glDrawElements"), 0u);
}

TEST_F(BatchTest, DrawsItsSpritesInOneCallAndHidesInvisibleOnes)
{
    EMTexture2D* t = solidTexture(4, 4, 255, 0, 0);
    EMSpriteBatchNode* batch = EMSpriteBatchNode::create(t, 0);
    EMSprite* a = EMSprite::createFromTexture(t);
    EMSprite* b = EMSprite::createFromTexture(t);
    EMSprite* child = EMSprite::createFromTexture(t);
    a->setPosition(EMCoord(10, 10));
    b->setPosition(EMCoord(30, 10));
    // b is 4 x 4 and centred on (30, 10), so its space starts at (28, 8); adding (12, 22) gives
    // (40, 30).
    child->setPosition(EMCoord(12, 22));  // in b's space: (40, 30) on the surface
    batch->addChild(a);
    batch->addChild(b);
    b->addChild(child);

    test::EMTestGL::resetCallCounts();
    batch->visit();
    // The grandchild shares the batch's atlas, so three sprites on two levels still cost one
    // indexed draw.
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 1u);
    EXPECT_EQ(test::EMTestGL::callCount("glDrawArrays"), 0u);
    EXPECT_EQ(gl.pixel(10, 10)[0], 255);
    EXPECT_EQ(gl.pixel(30, 10)[0], 255);
    EXPECT_EQ(gl.pixel(40, 30)[0], 255);

    // Invisible: b's quad and its child's collapse to the origin at the next batch draw.
    b->setVisible(false);
    // Without this clear the red of the first visit would still be at (30, 10) and (40, 30).
    clear();
    batch->visit();
    EXPECT_EQ(gl.pixel(10, 10)[0], 255);
    EXPECT_EQ(gl.pixel(30, 10)[0], 0);
    EXPECT_EQ(gl.pixel(40, 30)[0], 0);
    EXPECT_TRUE(b->shouldBeHidden());
    // The child's own visible flag was never changed; it is hidden through its parent.
    EXPECT_TRUE(child->shouldBeHidden());
    EXPECT_EQ(child->getQuad().tr.vertices.x, 0);
}

TEST_F(BatchTest, DirtyReachesChildrenOncePerFrame)
{
    EMTexture2D* t = solidTexture(4, 4, 255, 255, 255);
    EMSpriteBatchNode* batch = EMSpriteBatchNode::create(t, 0);
    EMSprite* parent = EMSprite::createFromTexture(t);
    EMSprite* child = EMSprite::createFromTexture(t);
    batch->addChild(parent);
    parent->addChild(child);
    batch->visit();
    EXPECT_FALSE(child->isDirty());
    parent->setPosition(EMCoord(5, 5));
    // A batched child's quad is stored in the batch's space, so moving the parent makes the
    // child's quad out of date too.
    EXPECT_TRUE(child->isDirty());
    // Clearing the flag by hand makes a second propagation visible: it would set the flag again.
    child->setDirty(false);
    parent->setPosition(EMCoord(6, 6));  // already recursively dirty: not propagated again
    EXPECT_FALSE(child->isDirty());
    // Skipping the second propagation must not lose the second move: the quad is built from
    // position 6, not 5.
    batch->visit();
    EXPECT_FLOAT_EQ(parent->getQuad().bl.vertices.x, 4);  // 6 - half of 4
}

// 20,000 children: two chunks, two draw calls; the last sprite lands where it was placed.
TEST_F(BatchTest, LargeBatchTakesOneDrawPer16384Quads)
{
    EMTexture2D* t = solidTexture(2, 2, 0, 0, 255);
    EMSpriteBatchNode* batch = EMSpriteBatchNode::create(t, 20000);
    for (int i = 0; i < 20000; ++i) {
        EMSprite* s = EMSprite::createFromTexture(t);
        // Placed off the surface, so that only the sprite moved below can colour a pixel.
        s->setPosition(EMCoord(-50, -50));
        batch->addChild(s);
    }
    // 20000 is 16384 + 3616, so the last child lies in the second chunk. Its blue pixel shows that
    // the second draw reads the right quads.
    static_cast<EMSprite*>(batch->getChildren()->lastObject())->setPosition(EMCoord(50, 50));
    test::EMTestGL::resetCallCounts();
    batch->visit();
    EXPECT_EQ(test::EMTestGL::callCount("glDrawElements"), 2u);
    EXPECT_EQ(gl.pixel(50, 50)[2], 255);
}

TEST_F(BatchTest, BlendFollowsTheTexture)
{
    EMTexture2D* t = solidTexture(4, 4, 255, 255, 255);
    EMSpriteBatchNode* batch = EMSpriteBatchNode::create(t, 4);
    EXPECT_EQ(batch->getBlendFunc().src, GLenum(GL_SRC_ALPHA));
    batch->setBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Setting a texture chooses the blend pair anew and drops the one set before it, so a custom
    // pair has to be set after the texture.
    batch->setTexture(solidTexture(4, 4, 1, 1, 1));
    EXPECT_EQ(batch->getBlendFunc().src, GLenum(GL_SRC_ALPHA));
    // Without a texture no batch is made: both a null texture and a file that cannot be loaded
    // give null.
    EXPECT_EQ(EMSpriteBatchNode::create(nullptr, 4), nullptr);
    EXPECT_EQ(EMSpriteBatchNode::createWithFile("no/such/image.png", 4), nullptr);
}

} // namespace
