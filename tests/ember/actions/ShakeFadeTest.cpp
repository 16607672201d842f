// The game's own effects: the shake and the fades of whole subtrees.
#include <cmath>

#include "EMFadeToEx.h"
#include "EMShake.h"
#include "NodeActionFixture.h"

using namespace ember;

using ShakeAndTreeFade = nodeactions::Fixture;

// Checks the shake's random offsets by their bounds, and the tree fades by exact opacities. Both
// are mostly stepped by hand with startWithTarget() and update(), whose argument is the fraction
// of the way done. The shake remembers the position found at the start and returns to it only
// through stop(), so the way an action ends matters. The tree fades take a single starting opacity
// and write the same value to every coloured node below the target.
TEST_F(ShakeAndTreeFade, ShakeStaysWithinItsGrowingBoundsAndPutsTheNodeBack)
{
    EMNode* node = runningNode();
    node->setPosition(EMCoord(100.0f, 50.0f));
    EMShake* shake = EMShake::create(1.0f, 10.0f);
    shake->startWithTarget(node);
    for (float t : {0.1f, 0.5f, 0.9f, 1.0f}) {
        // The offsets are random, so each time is sampled 50 times. The bound grows with the time:
        // 1 at 0.1, 5 at 0.5 and the full 10 at the end.
        for (int i = 0; i < 50; ++i) {
            shake->update(t);
            EXPECT_LE(std::fabs(node->getPosition().x - 100.0f), 10.0f * t + 1e-4f);
            EXPECT_LE(std::fabs(node->getPosition().y - 50.0f), 10.0f * t + 1e-4f);
        }
    }
    // Two frames at the same time give different offsets.
    shake->update(0.5f);
    EMCoord first = node->getPosition();
    shake->update(0.5f);
    EXPECT_FALSE(first.equals(node->getPosition()));
    shake->stop();
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 50.0f);

    // Run to its end, the manager's stop puts the node back.
    EMShake* run = EMShake::create(0.5f, 4.0f, 0.0f);
    node->runAction(run);
    runOut(run, 0.1f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f);

    // Removed early, the node stays where the last update put it.
    EMShake* removed = EMShake::create(1.0f, 20.0f, 20.0f);
    node->runAction(removed);
    frame(0.0f);
    frame(0.5f);
    EMCoord placed = node->getPosition();
    // Taking the action off the node does not put the position back, unlike reaching the end or
    // calling stop() on it.
    node->stopAction(removed);
    EXPECT_TRUE(placed.equals(node->getPosition()));
}

TEST_F(ShakeAndTreeFade, ACopiedShakeShakes)
{
    EMNode* node = runningNode();
    EMShake* shake = EMShake::create(2.0f, 10.0f, 5.0f);
    shake->setTag(4);
    EMShake* copy = static_cast<EMShake*>(shake->copy());
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    copy->startWithTarget(node);
    bool moved = false;
    // At 1.0 the shake has its full strength, so a copy that lost its strengths would stay at 0
    // through all the tries. The third argument bounds y separately, here to 5.
    for (int i = 0; i < 20 && !moved; ++i) {
        copy->update(1.0f);
        moved = node->getPosition().x != 0.0f;
        EXPECT_LE(std::fabs(node->getPosition().y), 5.0f);
    }
    EXPECT_TRUE(moved);
    copy->stop();
    copy->release();
    EXPECT_EQ(shake->reverse(), nullptr);
}

TEST_F(ShakeAndTreeFade, TreeFadesSetEveryDescendantWithColour)
{
    EMNodeRGBA* root = runningNode<EMNodeRGBA>();
    EMNode* plain = EMNode::create();
    EMNodeRGBA* child = EMNodeRGBA::create();
    EMNodeRGBA* grandchild = EMNodeRGBA::create();
    // Different opacities to begin with, so equal values afterwards show that the nodes' own
    // opacities play no part.
    child->setOpacity(90);
    grandchild->setOpacity(30);
    root->addChild(child);
    root->addChild(plain);
    // The grandchild hangs under a node without colour, so the fade has to pass through that node
    // to reach it.
    plain->addChild(grandchild);

    EMFadeOutEx* out = EMFadeOutEx::create(1.0f);
    out->startWithTarget(root);
    out->update(0.5f);
    for (EMNodeRGBA* n : {root, child, grandchild}) {
        // 255 * 0.5 is cut down to 127 for all three.
        EXPECT_EQ(n->getOpacity(), 127);
    }
    EXPECT_EQ(typeid(*out->reverse()), typeid(EMFadeInEx));
    EMFadeInEx* in = EMFadeInEx::create(1.0f);
    in->startWithTarget(root);
    in->update(0.2f);
    EXPECT_EQ(grandchild->getOpacity(), 51);
    EXPECT_EQ(typeid(*in->reverse()), typeid(EMFadeOutEx));

    // From the root's own opacity to the value, for the whole tree.
    root->setOpacity(200);
    EMFadeToEx* to = EMFadeToEx::create(1.0f, 100);
    to->startWithTarget(root);
    to->update(0.5f);
    // Half-way from the root's 200 to 100 is 150, for the descendants too.
    EXPECT_EQ(child->getOpacity(), 150);
    EXPECT_EQ(grandchild->getOpacity(), 150);
    EMFadeToEx* toCopy = static_cast<EMFadeToEx*>(to->copy());
    // The copy reads the root again, now at 150, and still ends at the 100 it was copied with.
    toCopy->startWithTarget(root);
    toCopy->update(1.0f);
    EXPECT_EQ(grandchild->getOpacity(), 100);
    toCopy->release();
    EXPECT_EQ(to->reverse(), nullptr);

    // A root without colour support starts from 0.
    EMFadeToEx* fromPlain = EMFadeToEx::create(1.0f, 200);
    fromPlain->startWithTarget(plain);
    fromPlain->update(0.5f);
    EXPECT_EQ(grandchild->getOpacity(), 100);
}
