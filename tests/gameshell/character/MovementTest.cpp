// Walks in a straight line (begin, progress, redirect, arrival without a last step, stop, clamping
// into the map), the facings of angles and point pairs, and the never-negative map cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectionUtil.h"
#include "EMAutoreleasePool.h"
#include "EMNode.h"
#include "GameMapManager.h"
#include "MapCell.h"
#include "Movement.h"

using ember::EMCoord;
using ember::EMNode;

namespace {

// Callbacks that mark a change of state go into the log in order, while the per-frame OnMoving is
// only counted. A whole walk can then be compared with a short list whatever its number of frames.
struct Recorder : MoveStatusDelegate
{
    void OnMoveBegin(EMNode*) override { log.push_back("begin"); }
    void OnMoving(EMNode*) override { ++moving; }
    void OnMoveRedirect(EMNode*, const EMCoord* t) override { log.push_back("redirect " + std::to_string(int(t->x))); }
    void OnMoveArrived(EMNode* n, const EMCoord* p) override
    {
        log.push_back("arrived");
        arrivedNode = n;
        // Copies the point out of the pointer, so the check after the walk does not depend on how
        // long the pointer stays valid.
        arrivedPoint = *p;
    }
    void OnMoveStopped(EMNode* n) override
    {
        log.push_back("stopped");
        stoppedNode = n;
    }
    std::vector<std::string> log;
    int moving = 0;
    EMNode* arrivedNode = nullptr;
    // A marker that is compared but never dereferenced. It lets a Stop that reports a null node be
    // told apart from one that reports nothing.
    EMNode* stoppedNode = reinterpret_cast<EMNode*>(1);
    // Differs from (0, 0), the point an arrival is expected to hand over, so a callback that never
    // ran cannot pass for a correct one.
    EMCoord arrivedPoint{ -1, -1 };
};

class MovementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        node = EMNode::create();
        // The fixture holds its own reference, so the node outlives the autorelease pool's.
        // TearDown gives it back before popping the pool.
        node->retain();
        movement.SetDelegate(&recorder);
    }
    void TearDown() override
    {
        node->release();
        // The manager is a singleton: geometry set by the clamping test would otherwise stay in
        // force and limit the walks of later tests.
        GameMapManager::DestroyInstance();
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
    }
    EMNode* node = nullptr;
    Movement movement;
    Recorder recorder;
};

} // namespace

TEST_F(MovementTest, FourHundredPointsAtSpeedFourHundredArriveWhenElapsedReachesOneSecond)
{
    node->setPosition(EMCoord(100, 50));
    movement.MoveTo(node, EMCoord(500, 50), 400);
    EXPECT_EQ((std::vector<std::string>{ "begin" }), recorder.log);
    // The duration is distance over speed: from x 100 to 500 is 400 points, and 400 / 400 gives 1
    // second.
    EXPECT_FLOAT_EQ(1.0f, movement.GetDuration());
    int frames = 0;
    float lastX = node->getPosition().x;
    float elapsed = 0.0f; // summed as the walk sums it
    // Runs until a second entry is logged. The limit of 200 frames turns a walk that never arrives
    // into a failed check instead of an endless loop.
    while (recorder.log.size() == 1 && frames < 200) {
        movement.Update(1.0f / 60.0f);
        elapsed += 1.0f / 60.0f;
        ++frames;
        // One entry still means the walk is under way, so this frame must have moved the node by
        // 400 / 60, about 6.67 points. The arriving frame takes the other branch and leaves lastX
        // alone.
        if (recorder.log.size() == 1) {
            EXPECT_LT(elapsed, 1.0f);
            EXPECT_FLOAT_EQ(elapsed, movement.GetElapsed());
            EXPECT_NEAR(node->getPosition().x - lastX, 400.0f / 60.0f, 1e-3f);
            lastX = node->getPosition().x;
        } else {
            EXPECT_GE(elapsed, 1.0f);
        }
    }
    ASSERT_EQ((std::vector<std::string>{ "begin", "arrived" }), recorder.log);
    // Arrival comes in the frame where elapsed reaches the duration; float steps of 1/60 reach one
    // second only after the sixtieth, and that frame takes no last step.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 61);
    // OnMoving is reported for the frames that move the node. The arriving frame reports only the
    // arrival, hence one fewer.
    EXPECT_EQ(frames - 1, recorder.moving);
    EXPECT_EQ(lastX, node->getPosition().x);
    EXPECT_LT(node->getPosition().x, 500.0f);
    // The node rests short of the target by no more than one step, so between about 493.33 and
    // 500. Code that needs the exact target has to place the node itself.
    EXPECT_GT(node->getPosition().x, 500.0f - 400.0f / 60.0f - 1e-3f);
    EXPECT_EQ(node, recorder.arrivedNode);
    // The arrival hands over (0, 0) and not the target (500, 50), so a delegate cannot learn the
    // destination from this argument.
    EXPECT_TRUE(recorder.arrivedPoint.equals(ember::EMCoordZero));
    EXPECT_EQ(nullptr, movement.GetNode());
    EXPECT_EQ(0u, movement.GetSpeed());
    // After the arrival the node and speed are cleared, and a further update must not report
    // anything again.
    movement.Update(1.0f / 60.0f);
    EXPECT_EQ(2u, recorder.log.size());
}

TEST_F(MovementTest, ASecondWalkRedirectsFromWhereTheNodeStands)
{
    node->setPosition(EMCoord(100, 100));
    movement.MoveTo(node, EMCoord(500, 100), 400);
    // Half a second at 400 points a second is 200 points, which takes the node from x 100 to 300.
    movement.Update(0.5f);
    EXPECT_FLOAT_EQ(300.0f, node->getPosition().x);
    // The new walk is measured from (300, 100), where the node now stands: 300 points straight up
    // at speed 100 last 3 seconds. Measured from the old start (100, 100) it would be about 3.6.
    // The elapsed time starts again at 0, and the delegate hears a redirect instead of a second
    // begin.
    movement.MoveTo(node, EMCoord(300, 400), 100);
    EXPECT_EQ((std::vector<std::string>{ "begin", "redirect 300" }), recorder.log);
    EXPECT_FLOAT_EQ(3.0f, movement.GetDuration());
    EXPECT_FLOAT_EQ(0.0f, movement.GetElapsed());
    // One of the three seconds has passed, so y goes from 100 to 200 while x stays put.
    movement.Update(1.0f);
    EXPECT_FLOAT_EQ(300.0f, node->getPosition().x);
    EXPECT_FLOAT_EQ(200.0f, node->getPosition().y);
}

TEST_F(MovementTest, IgnoredAndSilentWalks)
{
    struct Case
    {
        const char* name;
        EMCoord start;
        EMCoord target;
        uint32_t speed;
        bool null;
        std::vector<std::string> log;
        int moving;
    };
    const Case cases[] = {
        // (0, 0) means at rest: a walk there is ignored.
        { "to zero", EMCoord(10, 10), EMCoord(0, 0), 400, false, {}, 0 },
        { "null node", EMCoord(10, 10), EMCoord(50, 50), 400, true, {}, 0 },
        // Onto the node's own point: begun, never moves nor arrives.
        { "own point", EMCoord(40, 40), EMCoord(40, 40), 400, false, { "begin" }, 0 },
        // Speed 0: reported moving every frame, never arriving.
        { "speed 0", EMCoord(10, 10), EMCoord(90, 10), 0, false, { "begin" }, 120 },
    };
    for (const Case& c : cases) {
        // A fresh walk and recorder for each row: the last two cases never arrive, and a walk
        // still under way would turn the next begin into a redirect.
        Movement m;
        Recorder r;
        m.SetDelegate(&r);
        node->setPosition(c.start);
        m.MoveTo(c.null ? nullptr : node, c.target, c.speed);
        // 120 frames are two seconds, well past the 0.1 to 0.2 seconds these distances would need
        // at speed 400. A missing arrival is therefore not a matter of too few frames.
        for (int i = 0; i < 120; ++i) {
            m.Update(1.0f / 60.0f);
        }
        EXPECT_EQ(c.log, r.log) << c.name;
        EXPECT_EQ(c.moving, r.moving) << c.name;
        EXPECT_TRUE(node->getPosition().equals(c.start)) << c.name;
    }
}

TEST_F(MovementTest, StopReportsTheNodeAndRestsAfterwards)
{
    // Stopping without a walk still calls the delegate, with a null node, so OnMoveStopped has to
    // cope with null.
    movement.Stop();
    EXPECT_EQ(nullptr, recorder.stoppedNode);
    node->setPosition(EMCoord(10, 10));
    movement.MoveTo(node, EMCoord(100, 10), 100);
    movement.Update(0.1f);
    movement.Stop();
    EXPECT_EQ(node, recorder.stoppedNode);
    // Stop puts the target back to (0, 0), the same value that stands for rest when a walk is
    // asked for.
    EXPECT_TRUE(movement.GetTarget().equals(ember::EMCoordZero));
    const EMCoord at = node->getPosition();
    movement.Update(0.1f);
    EXPECT_TRUE(node->getPosition().equals(at));
    // At rest again, the next walk begins rather than redirects.
    movement.MoveTo(node, EMCoord(100, 10), 100);
    EXPECT_EQ("begin", recorder.log.back());
}

TEST_F(MovementTest, StepsAreClampedBetweenTheFirstAndLastCellCentres)
{
    // 10 x 5 cells of 64 x 32: centres from (32, 16) to (608, 144).
    GameMapManager::GetInstance()->SetMapGeometry(640, 160, 64, 32);
    struct Case
    {
        EMCoord start;
        EMCoord target;
        EMCoord after;
    };
    // At speed 1000 the first row lasts 0.9 seconds. The 0.6 second step would reach x 700 and is
    // held at 608, and the second step stays there, with 0.79 seconds elapsed. In the third row
    // the step would reach x -500 and is held at 32. The last row lasts 0.2 seconds, so the 0.6
    // second update already counts as the arrival.
    const Case cases[] = { { EMCoord(100, 100), EMCoord(1000, 100), EMCoord(608, 100) },
                           { EMCoord(100, 100), EMCoord(100, 1000), EMCoord(100, 144) },
                           { EMCoord(100, 100), EMCoord(-900, 100), EMCoord(32, 100) },
                           // A walk shorter than the first step arrives without moving.
                           { EMCoord(100, 100), EMCoord(300, 100), EMCoord(100, 100) } };
    for (const Case& c : cases) {
        Movement m;
        node->setPosition(c.start);
        m.MoveTo(node, c.target, 1000);
        m.Update(0.6f);
        m.Update(0.19f);
        EXPECT_NEAR(c.after.x, node->getPosition().x, 0.01f) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(c.after.y, node->getPosition().y, 0.01f) << c.target.x << "," << c.target.y;
    }
}

TEST(DirectionTest, DegreesFaceRightOrMirroredLeftAndKeepTheDegreeAsked)
{
    struct Case
    {
        uint32_t degree;
        bool flip;
    };
    // The pairs 89/90 and 269/270 pin the mirrored range to 90 up to and including 269. Larger
    // values are not wrapped: 4294967295 is 255 modulo 360, which would be mirrored, yet it faces
    // right.
    const Case cases[] = { { 0, false },   { 1, false },   { 89, false },  { 90, true },  { 180, true },
                           { 269, true },  { 270, false }, { 359, false }, { 360, false }, { 400, false },
                           { 4294967295u, false } };
    for (const Case& c : cases) {
        // The returned record is the same one for every angle here, so it has to be read before
        // the next call overwrites it.
        const DirectionInfo* info = DirectionUtil::GetDirectionInfo(c.degree);
        EXPECT_EQ(c.flip, info->flip) << c.degree;
        EXPECT_EQ(c.degree, info->degree) << c.degree;
        EXPECT_EQ(0u, info->direction) << c.degree;
    }
    // One shared record.
    EXPECT_EQ(DirectionUtil::GetDirectionInfo(10), DirectionUtil::GetDirectionInfo(200));
}

TEST(DirectionTest, PointPairsGiveTheirAngle)
{
    struct Case
    {
        EMCoord from;
        EMCoord to;
        uint32_t degree;
        bool flip;
    };
    // Angles run counterclockwise from the positive x axis with y upwards. A downward direction
    // comes out positive: (10, -10) is 315, not -45. Two equal points have no direction and give
    // 0.
    const Case cases[] = {
        { EMCoord(5, 5), EMCoord(5, 5), 0, false },     { EMCoord(0, 0), EMCoord(10, 0), 0, false },
        { EMCoord(0, 0), EMCoord(0, 10), 90, true },    { EMCoord(0, 0), EMCoord(-10, 0), 180, true },
        { EMCoord(0, 0), EMCoord(0, -10), 270, false }, { EMCoord(0, 0), EMCoord(10, -10), 315, false },
    };
    for (const Case& c : cases) {
        const DirectionInfo* info = DirectionUtil::GetDirectionByPoints(c.from, c.to);
        EXPECT_NEAR(float(c.degree), DirectionUtil::GetDegree(c.from, c.to), 0.01f);
        EXPECT_EQ(c.flip, info->flip) << c.degree;
    }
}

TEST(MapCellTest, NegativeValuesAreStoredAsZero)
{
    struct Case
    {
        int32_t x, y, ex, ey;
    };
    // The first pair is what goes in, the second what must come out. Each coordinate is limited on
    // its own, so (-3, 5) keeps its 5.
    const Case cases[] = { { -3, 5, 0, 5 }, { 4, -1, 4, 0 }, { -7, -7, 0, 0 }, { 12, 9, 12, 9 } };
    for (const Case& c : cases) {
        MapCell cell(c.x, c.y);
        EXPECT_EQ(c.ex, cell.GetX());
        EXPECT_EQ(c.ey, cell.GetY());
        MapCell copy = cell;
        EXPECT_EQ(cell, copy);
        // The setters must apply the same limit as the constructor, or a cell could turn negative
        // after it was made.
        copy.SetX(c.x);
        copy.SetY(c.y);
        EXPECT_EQ(MapCell(c.ex, c.ey), copy);
    }
    EXPECT_EQ(MapCell(0, 0), MapCell());
    EXPECT_NE(MapCell(1, 0), MapCell(0, 1));
}

TEST(MapGeometryTest, ConversionsWithAndWithoutAMap)
{
    GameMapManager map;
    // Without geometry the cell size is unknown, so the conversions fall back to cell (0, 0), the
    // zero point and z order 0.
    EXPECT_EQ(MapCell(), map.PointToCell(EMCoord(500, 500)));
    EXPECT_TRUE(map.CellToPoint(MapCell(2, 3)).equals(ember::EMCoordZero));
    EXPECT_EQ(0, map.GetZOrder(EMCoord(0, 100)));
    // The 64 x 32 cells put the centre of cell (2, 3) at 2 * 64 + 32 = 160 and 3 * 32 + 16 = 112.
    // On the way back, 160.9 / 64 is about 2.5 and 112 / 32 is 3.5, which are cut down to 2 and 3.
    map.SetMapGeometry(640, 320, 64, 32);
    EXPECT_TRUE(map.CellToPoint(MapCell(2, 3)).equals(EMCoord(160, 112)));
    EXPECT_EQ(MapCell(2, 3), map.PointToCell(EMCoord(160.9f, 112.0f)));
    EXPECT_EQ(MapCell(0, 0), map.PointToCell(EMCoord(-40, -5)));
    // The z order is the map height less the whole part of y: 320 - 100 = 220. Cutting the
    // difference 219.3 instead would give 219. Points lower on the map get a higher order.
    EXPECT_EQ(220, map.GetZOrder(EMCoord(0, 100.7f)));
}
