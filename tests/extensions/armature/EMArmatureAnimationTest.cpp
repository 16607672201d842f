// The player's clock at 60 updates a second: transitions, start, complete and loop-complete events,
// stalls, speed scale, play lists, jumps, and callbacks that play again while events are delivered.
#include "ArmatureFixture.h"

using namespace armtest;

// Steps an armature with fixed time steps and checks what its player reports. build() registers
// the data and attaches the recorder, run() stamps each update's number on the recorder before
// updating, and movementEvents() turns the recording into pairs that can be compared whole. Tests
// clear the entries after play() where events raised by play() itself must not count. The recorder
// is detached before the base clean-up runs.
class PlayerTest : public ArmatureFixture
{
protected:
    // Bone "b" with a 20-frame movement "walk" (transition 5, tween duration 0) and a movement "idle".
    EMArmature* build(bool loop)
    {
        addFrame("a.png", 4, 4, 255, 255, 255);
        Def d = define("hero");
        bone(d, "b", "", 0, { "a.png" });
        EMMovementBoneData* t = track(movement(d, "walk", 20, 5, loop, 0), "b");
        // x runs from 0 to 50 over frames 0 to 19, so frame f of walk puts the bone at 50 * f /
        // 19. The jump test relies on this.
        key(t, 0, 0);
        key(t, 19, 50);
        key(track(movement(d, "idle", 10, 0, false), "b"), 0, 0);
        key(track(movement(d, "one", 1, 0, false), "b"), 0, 0);
        registerDef(d);
        EMArmature* a = EMArmature::create("hero");
        rec.attach(a);
        return a;
    }

    // Runs n updates of dt, numbering them from 1.
    void run(EMArmature* a, int n, float dt = 0.016666668f)
    {
        // Numbering starts again at 1 on each call, so an event in a second run is counted from
        // that run, not from the start of the test.
        for (int i = 1; i <= n; ++i) {
            rec.updateIndex = i;
            a->update(dt);
        }
    }

    std::vector<std::pair<int, int>> movementEvents() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : rec.entries)
            if (!e.frame)
                out.emplace_back(e.update, e.type);
        return out;
    }

    void TearDown() override
    {
        // Null when a test has already detached the recorder itself.
        if (armature) {
            armature->getAnimation()->setMovementEventCallback(nullptr, nullptr);
            armature->getAnimation()->setFrameEventCallback(nullptr, nullptr);
        }
        ArmatureFixture::TearDown();
    }

    Recorder rec;
    EMArmature* armature = nullptr;
};

TEST_F(PlayerTest, ClockPhasesAndEvents)
{
    using Events = std::vector<std::pair<int, int>>;
    struct Case
    {
        const char* what;
        bool loop;
        float speed;
        float dt;
        Events expected;
    };
    // At speed 1 the 5-frame transition ends on update 5 and each 20-frame pass adds 20: 25, 45,
    // and the next would be 65, past the 50 updates run. At speed 2 the transition takes 2.5
    // updates, so START comes on update 3, and passes end at 12.5, 22.5, 32.5 and 42.5, seen on
    // 13, 23, 33 and 43. A step of 1.5 seconds moves nothing, so that case expects no events.
    const Case cases[] = {
        { "loop", true, 1.0f, 0.016666668f, { { 5, START }, { 25, LOOP_COMPLETE }, { 45, LOOP_COMPLETE } } },
        { "once", false, 1.0f, 0.016666668f, { { 5, START }, { 25, COMPLETE } } },
        { "stall", true, 1.0f, 1.5f, {} },
        { "double speed", true, 2.0f, 0.016666668f,
          { { 3, START }, { 13, LOOP_COMPLETE }, { 23, LOOP_COMPLETE }, { 33, LOOP_COMPLETE }, { 43, LOOP_COMPLETE } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.entries.clear();
        armature = build(c.loop);
        ASSERT_NE(armature, nullptr);
        EMArmatureAnimation* player = armature->getAnimation();
        player->setSpeedScale(c.speed);
        player->playByIndex(0, -1, -1, -1, 10000);
        // Read after play and before the updates, so the stall case can show that 50 long steps
        // left the frame where it was.
        const float before = player->getCurrentFrame();
        run(armature, 50, c.dt);
        EXPECT_EQ(movementEvents(), c.expected);
        if (c.dt > 1.0f) {
            EXPECT_EQ(player->getCurrentFrame(), before);
            EXPECT_EQ(player->getCurrentPercent(), 0.0f);
        }
        if (!c.loop) {
            EXPECT_TRUE(player->isComplete());
            EXPECT_FALSE(player->isPlaying());
        }
        // The player's speed has to reach the tweens as well, or the bones would run at a
        // different pace from the movement's clock.
        if (c.speed != 1.0f) {
            EXPECT_EQ(armature->getBone("b")->getTween()->getProcessScale(), c.speed);
        }
        // TearDown sees only the last armature, so each pass detaches its own before the next one
        // is built.
        player->setMovementEventCallback(nullptr, nullptr);
        player->setFrameEventCallback(nullptr, nullptr);
        EMArmatureDataManager::purge();
    }
    armature = nullptr;
}

TEST_F(PlayerTest, UnknownNamesAndIndexesChangeNothing)
{
    armature = build(true);
    EMArmatureAnimation* player = armature->getAnimation();
    player->play("walk");
    // Three updates stay inside the 5-frame transition, which is why the loop type checked below
    // is still the one leading into the loop.
    run(armature, 3);
    const float frame = player->getCurrentFrame();
    player->play("nope");
    player->playByIndex(7);
    player->playByIndex(-1);
    EXPECT_EQ(player->getCurrentMovementID(), "walk");
    EXPECT_EQ(player->getCurrentFrame(), frame);
    EXPECT_EQ(player->getLoopType(), int(ANIMATION_TO_LOOP_FRONT));
}

TEST_F(PlayerTest, PlayListWithoutLoopPlaysEachOnceThenStops)
{
    armature = build(false);
    EMArmatureAnimation* player = armature->getAnimation();
    player->playWithNames({ "idle", "walk", "idle" }, 0, false);
    // The list needs 40 frames of movement plus any transitions. The many updates left over would
    // show a further completion if the list started again.
    run(armature, 200);
    std::vector<std::string> completed;
    for (const auto& e : rec.entries)
        if (!e.frame && e.type == COMPLETE)
            completed.push_back(e.name);
    EXPECT_EQ(completed, (std::vector<std::string>{ "idle", "walk", "idle" }));
    EXPECT_TRUE(player->isComplete());
}

TEST_F(PlayerTest, JumpRaisesNoFrameEventsAndOneFrameMovementSitsAtItsStart)
{
    armature = build(true);
    EMArmatureAnimation* player = armature->getAnimation();
    auto* walk = armature->getAnimation()->getAnimationData()->getMovement("walk");
    // Changes the registered frame in place, so the jump would have an event to raise on the first
    // key frame if it raised any.
    walk->getMovementBoneData("b")->getFrameData(0)->eventName = "step";
    player->play("walk", 0);
    rec.entries.clear();
    player->gotoAndPlay(10);
    EXPECT_TRUE(rec.entries.empty());
    // Twenty frames span 19 steps, so frame 10 is 10/19 of the way and x is about 26.3.
    EXPECT_NEAR(player->getCurrentPercent(), 10.0f / 19.0f, 1e-6f);
    EXPECT_NEAR(armature->getBone("b")->getTweenData()->x, 50.0f * 10.0f / 19.0f, 1e-3f);

    player->play("one");
    // With a single frame the last frame is 0, and the ratio used above would be 0 over 0. Player
    // and tween must both report 0.
    player->gotoAndPlay(0);
    EXPECT_EQ(player->getCurrentPercent(), 0.0f);
    EXPECT_EQ(armature->getBone("b")->getTween()->getCurrentPercent(), 0.0f);
}

TEST_F(PlayerTest, FrameHandlerThatPlaysKeepsTheOldMovementsEventsAndSkipsTheNewFirstFrames)
{
    addFrame("a.png", 4, 4, 255, 255, 255);
    Def d = define("hero");
    bone(d, "b", "", 0, { "a.png" });
    EMMovementBoneData* ta = track(movement(d, "A", 10, 0, false), "b");
    key(ta, 0);
    key(ta, 9)->eventName = "hitA";
    EMMovementBoneData* tb = track(movement(d, "B", 10, 0, false), "b");
    key(tb, 0)->eventName = "startB";
    key(tb, 9);
    registerDef(d);
    armature = EMArmature::create("hero");
    rec.attach(armature);
    EMArmatureAnimation* player = armature->getAnimation();
    // Runs while A's events are still being delivered, so B becomes the current movement before
    // A's COMPLETE has gone out.
    rec.onFrameHook = [player](EMBone*, const char* name) {
        if (std::string(name) == "hitA")
            player->play("B");
    };
    player->play("A");
    rec.entries.clear();
    run(armature, 1, 10.5f * 0.016666668f); // the last key frame and the end of A in one update

    ASSERT_GE(rec.entries.size(), 2u);
    EXPECT_TRUE(rec.entries[0].frame);
    EXPECT_EQ(rec.entries[0].name, "hitA");
    EXPECT_FALSE(rec.entries[1].frame);
    EXPECT_EQ(rec.entries[1].type, int(COMPLETE));
    // The event carries the name of the movement that ended, although B is already current by
    // then.
    EXPECT_EQ(rec.entries[1].name, "A");
    for (const auto& e : rec.entries)
        EXPECT_NE(e.name, "startB");
    EXPECT_EQ(player->getCurrentMovementID(), "B");
    rec.entries.clear();
    // Looks again over B's first updates, in case its first frame's event was only put off.
    run(armature, 3);
    for (const auto& e : rec.entries)
        EXPECT_NE(e.name, "startB");
}

TEST_F(PlayerTest, CompleteHandlerThatPlaysBlendsFromTheShownPose)
{
    addFrame("a.png", 4, 4, 255, 255, 255);
    Def d = define("hero", 0.3f);
    // The bind x of 10 is added to the tween's x in the world values: A's last key at 100 shows at
    // 110.
    bone(d, "b", "", 0, { "a.png" }, 10, 0);
    EMMovementBoneData* ta = track(movement(d, "A", 10, 0, false), "b");
    key(ta, 0, 0);
    key(ta, 9, 100);
    key(track(movement(d, "B", 10, 5, false), "b"), 0, 0);
    registerDef(d);
    armature = EMArmature::create("hero");
    rec.attach(armature);
    EMArmatureAnimation* player = armature->getAnimation();
    EMBone* b = armature->getBone("b");
    // Neither start value can pass the checks below, so a hook that is never called fails the
    // test.
    float shown = -1.0f;
    float afterPlay = -1.0f;
    // Holds references to locals of this test, so it must not be called once the body has ended.
    rec.onMovementHook = [&](EMArmature*, MovementEventType type, const char* id) {
        if (type == COMPLETE && std::string(id) == "A") {
            shown = b->getTweenData()->x;
            player->play("B");
            // Read before any further update: play() must leave the bone where A put it, not jump
            // to B's first key.
            afterPlay = b->getWorldInfo()->x;
        }
    };
    player->play("A");
    run(armature, 12);
    EXPECT_FLOAT_EQ(shown, 100.0f);
    EXPECT_FLOAT_EQ(afterPlay, 110.0f);
    // Covers B's 5-frame transition, after which the bone rests at 0 plus its bind x of 10.
    run(armature, 5);
    EXPECT_FLOAT_EQ(b->getWorldInfo()->x, 10.0f);
}

TEST_F(PlayerTest, OneShotTransitionOvershotByAWholePassCompletesLaterWithoutStart)
{
    armature = build(false);
    EMArmatureAnimation* player = armature->getAnimation();
    player->play("walk");
    rec.entries.clear();
    run(armature, 1, 0.9f); // 54 frames: past the 5-frame transition and the whole 20-frame pass
    EXPECT_TRUE(movementEvents().empty());
    EXPECT_FALSE(player->isComplete());
    run(armature, 1);
    // The 1 is the first update of the second run. No START comes before it, because the long step
    // went past the point where it would have been raised.
    EXPECT_EQ(movementEvents(), (std::vector<std::pair<int, int>>{ { 1, COMPLETE } }));
    EXPECT_TRUE(player->isComplete());
}
