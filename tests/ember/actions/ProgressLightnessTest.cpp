// The progress and lightness-restore actions on real timers and sprites (headless GL for their
// programs), and on nodes of other types, which they leave alone.
#include "EMLightnessRestore.h"
#include "EMProgressTimer.h"
#include "EMProgressTo.h"
#include "EMSprite.h"
#include "EMTestGL.h"
#include "NodeActionFixture.h"

using namespace ember;

namespace {

// Drives the progress and lightness-restore actions mostly by hand: startWithTarget() reads the
// starting value from the node, and update() then takes a fraction of the way from 0 to 1, not
// seconds. Some cases also go through runAction() and runOut(), to check that the manager brings
// them to the same end. The GL context has to be ready before sprites and timers are made, so
// SetUp checks it first.
class ProgressAndLightness : public nodeactions::Fixture
{
protected:
    void SetUp() override
    {
        // A failed assertion here returns from SetUp, and the test framework then skips the test
        // body but still runs TearDown, which finds no nodes to release.
        ASSERT_TRUE(gl.isReady());
        nodeactions::Fixture::SetUp();
    }

    EMProgressTimer* runningTimer(float percentage)
    {
        // The timer needs a sprite to be created, so runningNode() can't make it. The same steps
        // are repeated here, and the retain is matched by the release in TearDown.
        EMProgressTimer* timer = EMProgressTimer::create(EMSprite::create());
        timer->setPercentage(percentage);
        timer->retain();
        timer->onEnter();
        m_nodes.push_back(timer);
        return timer;
    }

    // Being a member, the context is built before SetUp and destroyed after TearDown has released
    // the nodes and purged the director.
    test::EMTestGL gl{ 8, 8 };
};

TEST_F(ProgressAndLightness, ProgressToRunsFromTheTimersPercentage)
{
    struct Case {
        float start;
        float halfway;
    };
    // A full timer fills again from empty.
    const Case cases[] = { { 30, 45 }, { 100, 30 }, { 0, 30 } };
    for (const Case& c : cases) {
        EMProgressTimer* timer = runningTimer(c.start);
        EMProgressTo* action = EMProgressTo::create(1.0f, 60);
        action->startWithTarget(timer);
        action->update(0.5f);
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.halfway) << c.start;
        action->update(1.0f);
        EXPECT_FLOAT_EQ(timer->getPercentage(), 60) << c.start;
    }

    EMProgressTimer* timer = runningTimer(10);
    EMProgressTo* run = EMProgressTo::create(0.4f, 90);
    timer->runAction(run);
    runOut(run, 0.1f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 90);
}

TEST_F(ProgressAndLightness, ProgressToLeavesOtherNodesAlone)
{
    EMNode* node = runningNode();
    EMSprite* sprite = runningNode<EMSprite>();
    // The cast gives both list elements the type EMNode*, without which the list's type can't be
    // deduced.
    for (EMNode* target : { node, static_cast<EMNode*>(sprite) }) {
        EMProgressTo* action = EMProgressTo::create(1.0f, 60);
        action->startWithTarget(target);
        action->update(0.5f);
        action->update(1.0f);
    }
    EXPECT_FLOAT_EQ(node->getPosition().x, 0);
    EXPECT_EQ(sprite->getOpacity(), 255);
}

TEST_F(ProgressAndLightness, LightnessComesBackToZero)
{
    EMSprite* sprite = runningNode<EMSprite>();
    sprite->setLightness(0.4f);
    EMLightnessRestore* action = EMLightnessRestore::create(1.0f);
    action->startWithTarget(sprite);
    action->update(0.5f);
    EXPECT_FLOAT_EQ(sprite->getLightness(), 0.2f);
    // While the lightness is not zero the source factor is GL_SRC_ALPHA; on reaching zero it goes
    // back to GL_ONE, though the HSL mode stays on.
    EXPECT_EQ(sprite->getBlendFunc().src, GLenum(GL_SRC_ALPHA));
    action->update(1.0f);
    EXPECT_FLOAT_EQ(sprite->getLightness(), 0.0f);
    EXPECT_EQ(sprite->getBlendFunc().src, GLenum(GL_ONE));
    EXPECT_TRUE(sprite->isHslMode());

    // Through the manager to its end; a plain node is left alone.
    sprite->setLightness(0.6f);
    EMLightnessRestore* run = EMLightnessRestore::create(0.3f);
    sprite->runAction(run);
    runOut(run, 0.1f);
    EXPECT_FLOAT_EQ(sprite->getLightness(), 0.0f);
    EMNode* node = runningNode();
    EMLightnessRestore* other = EMLightnessRestore::create(1.0f);
    other->startWithTarget(node);
    other->update(0.5f);
}

TEST_F(ProgressAndLightness, CopiesCarryTheirValuesAndNeitherReverses)
{
    EMProgressTo* progress = EMProgressTo::create(2.0f, 75);
    progress->setTag(7);
    EMProgressTo* copy = static_cast<EMProgressTo*>(progress->copy());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(copy->getTag(), 7);
    EMProgressTimer* timer = runningTimer(0);
    // The timer starts at 0, so ending at 75 shows that the copy took over the target percentage.
    copy->startWithTarget(timer);
    copy->update(1.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 75);
    copy->release();
    // There is no reverse, so callers must be ready for a null pointer.
    EXPECT_EQ(progress->reverse(), nullptr);

    EMLightnessRestore* restore = EMLightnessRestore::create(3.0f);
    EMLightnessRestore* restoreCopy = static_cast<EMLightnessRestore*>(restore->copy());
    EXPECT_FLOAT_EQ(restoreCopy->getDuration(), 3.0f);
    EXPECT_NE(dynamic_cast<EMLightnessRestore*>(restoreCopy), nullptr);
    restoreCopy->release();
    EXPECT_EQ(restore->reverse(), nullptr);
}

} // namespace
