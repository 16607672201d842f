// The director's main loop driven through the frame driver with a stepped clock: the order of one
// tick, scene switches, pause and resume, the end and purge, and the projections.
#include "EMAutoreleasePool.h"
#include "EMConfiguration.h"
#include "EMTouchDispatcher.h"
#include "EMDirector.h"
#include "EMDirectorCaller.h"
#include "EMEGLView.h"
#include "EMFixedStep.h"
#include "EMMoveBy.h"
#include "EMNode.h"
#include "EMGLStateCache.h"
#include "EMScene.h"
#include "EMScheduler.h"
#include "EMShaderCache.h"
#include "EMTestGL.h"
#include "TestAppDelegate.h"
#include "mathkit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ember;
using ember::test::EMTestGL;
using ember::test::FakeClock;
using ember::test::TestAppDelegate;

namespace {

typedef std::vector<std::string> Log;

// A scene that logs its life under its name.
class LogScene : public EMScene
{
public:
    static LogScene* create(Log* log, const std::string& name)
    {
        LogScene* s = new LogScene(log, name);
        s->init();
        s->autorelease();
        return s;
    }
    ~LogScene() override { m_log->push_back(m_name + ".destroyed"); }
    void onEnter() override
    {
        EMScene::onEnter();
        m_log->push_back(m_name + ".enter");
    }
    void onEnterTransitionDidFinish() override
    {
        EMScene::onEnterTransitionDidFinish();
        m_log->push_back(m_name + ".enterDone");
    }
    void onExitTransitionDidStart() override
    {
        EMScene::onExitTransitionDidStart();
        m_log->push_back(m_name + ".exitStart");
    }
    void onExit() override
    {
        EMScene::onExit();
        m_log->push_back(m_name + ".exit");
    }
    void cleanup() override
    {
        EMScene::cleanup();
        m_log->push_back(m_name + ".cleanup");
    }
    void draw() override { m_log->push_back(m_name + ".draw"); }

private:
    LogScene(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    Log* m_log;
    std::string m_name;
};

class LogTarget : public EMObject
{
public:
    explicit LogTarget(Log* log) : m_log(log) {}
    void update(float dt) override
    {
        m_log->push_back("scheduler");
        lastDt = dt;
        ++updates;
    }
    float lastDt = -1;
    int updates = 0;

private:
    Log* m_log;
};

// Logs when the pool lets it go.
class DrainProbe : public EMObject
{
public:
    explicit DrainProbe(Log* log) : m_log(log) {}
    ~DrainProbe() override { m_log->push_back("poolDrain"); }

private:
    Log* m_log;
};

struct DirectorTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        FakeClock::install();
    }
    void TearDown() override
    {
        if (EMDirector* d = EMDirector::existingDirector()) {
            d->end();
            d->mainLoop();
        }
        EMDirectorCaller::destroy();
        FakeClock::uninstall();
    }

    // What the game shell's launch does: view, projection, interval, first scene.
    EMDirector* launch(EMScene* first = nullptr)
    {
        EMDirector* d = EMDirector::sharedDirector();
        d->setOpenGLView(EMEGLView::sharedOpenGLView());
        d->setProjection(emProjection2D);
        d->setAnimationInterval(1.0 / 60);
        if (first) {
            d->runWithScene(first);
        }
        return d;
    }

    static size_t indexOf(const Log& log, const std::string& what)
    {
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i] == what) {
                return i;
            }
        }
        return size_t(-1);
    }

    EMTestGL gl{ 96, 64 };
    Log log;
    TestAppDelegate app{ &log };
};

} // namespace

TEST_F(DirectorTest, OneTickRunsTheHooksSchedulerSwitchDrawAndDrainInOrder)
{
    EMDirector* d = launch(LogScene::create(&log, "A"));
    LogTarget* target = new LogTarget(&log);
    d->getScheduler()->scheduleUpdateForTarget(target, 0, false);
    app.onWillUpdate = [this] { (new DrainProbe(&log))->autorelease(); };
    log.clear();
    FakeClock::advance(0.02);
    d->mainLoop();
    const Log want = { "willUpdate", "scheduler", "A.enter", "A.enterDone", "A.draw", "poolDrain", "didUpdate" };
    EXPECT_EQ(log, want);
    EXPECT_NEAR(target->lastDt, 0.02f, 1e-4f);
    EXPECT_EQ(d->getTotalFrames(), 1u);
    EXPECT_EQ(d->getRunningScene()->retainCount(), 2u);  // the stack and the running scene
    d->getScheduler()->unscheduleAll();
    target->release();
}

TEST_F(DirectorTest, TwoReplacesInOneFrameTheFirstSceneNeverEnters)
{
    EMDirector* d = launch(LogScene::create(&log, "A"));
    d->mainLoop();
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    log.clear();
    d->replaceScene(LogScene::create(&log, "B"));
    d->replaceScene(LogScene::create(&log, "C"));
    EXPECT_EQ(d->getScenesStack()->count(), 1u);
    d->mainLoop();
    EXPECT_EQ(indexOf(log, "B.enter"), size_t(-1));
    EXPECT_NE(indexOf(log, "B.destroyed"), size_t(-1));
    size_t cleanup = indexOf(log, "A.cleanup");
    ASSERT_NE(cleanup, size_t(-1));
    EXPECT_LT(indexOf(log, "A.exitStart"), indexOf(log, "A.exit"));
    EXPECT_LT(indexOf(log, "A.exit"), cleanup);
    EXPECT_LT(cleanup, indexOf(log, "C.enter"));
    EXPECT_NE(indexOf(log, "A.destroyed"), size_t(-1));
    EXPECT_EQ(d->getScenesStack()->count(), 1u);
}

TEST_F(DirectorTest, RunDrivesTicksUntilTheEndThenPurgesAndStops)
{
    int frames = 0;
    app.onLaunch = [&] {
        launch(LogScene::create(&log, "A"));
        return true;
    };
    app.onDidUpdate = [&] {
        if (++frames == 3) {
            EMDirector::existingDirector()->end();
        }
    };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.willUpdates, 3);
    EXPECT_EQ(app.didUpdates, 3);
    EXPECT_EQ(app.purges, 1);
    // The purge tick ran neither hook nor drawing, and nothing ticked after it.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), "purge");
    EXPECT_EQ(log[log.size() - 2], "A.destroyed");
    EXPECT_EQ(indexOf(log, "A.cleanup") + 1, indexOf(log, "A.destroyed"));
    EXPECT_EQ(EMDirector::existingDirector(), nullptr);
    EXPECT_EQ(EMDirectorCaller::existingDirectorCaller(), nullptr);
    // A stray tick after the purge builds no new director.
    EMDirectorCaller::sharedDirectorCaller()->doCaller();
    EXPECT_EQ(EMDirector::existingDirector(), nullptr);
}

TEST_F(DirectorTest, LaunchThatFailsNeverStartsTheLoop)
{
    app.onLaunch = [] { return false; };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.willUpdates, 0);
    EMDirectorCaller* caller = EMDirectorCaller::existingDirectorCaller();
    EXPECT_TRUE(caller == nullptr || !caller->hasDisplayLink());
}

TEST_F(DirectorTest, TicksComeAtTheIntervalWithoutCatchUpAfterAStall)
{
    std::vector<int64_t> tickTimes;
    app.onLaunch = [&] {
        launch(LogScene::create(&log, "A"));
        return true;
    };
    app.onWillUpdate = [&] {
        tickTimes.push_back(FakeClock::nowUs());
        if (tickTimes.size() == 3) {
            FakeClock::advance(0.5);  // a stall of thirty refreshes inside one tick
        }
        if (tickTimes.size() == 8) {
            EMDirector::existingDirector()->end();
        }
    };
    app.run();
    ASSERT_EQ(tickTimes.size(), 8u);
    const int64_t refresh = 1000000 / 60;
    for (size_t i = 1; i < tickTimes.size(); ++i) {
        int64_t gap = tickTimes[i] - tickTimes[i - 1];
        if (i == 3) {
            EXPECT_GE(gap, 500000) << i;
            EXPECT_LE(gap, 500000 + refresh) << i;
        } else {
            // On the refresh grid, and no burst of missed ticks after the stall.
            EXPECT_GT(gap, refresh / 2) << i;
            EXPECT_LE(gap, refresh) << i;
        }
    }
}

TEST_F(DirectorTest, FrameIntervalIsWholeRefreshes)
{
    struct Case { double seconds; int32_t interval; } cases[] = {
        { 1.0 / 60, 1 }, { 1.0 / 30, 2 }, { 0.25, 15 }, { 1.0 / 45, 1 }, { 1.0 / 120, 1 }, { 1.0, 60 },
    };
    EMDirector* d = launch();
    for (const Case& c : cases) {
        d->setAnimationInterval(c.seconds);
        EXPECT_EQ(EMDirectorCaller::sharedDirectorCaller()->interval(), c.interval) << c.seconds;
    }
}

TEST_F(DirectorTest, PauseStopsTheSchedulerButDrawsAndResumeRestartsDelta)
{
    EMDirector* d = launch(LogScene::create(&log, "A"));
    LogTarget* target = new LogTarget(&log);
    d->getScheduler()->scheduleUpdateForTarget(target, 0, false);
    d->mainLoop();
    d->pause();
    d->pause();
    EXPECT_EQ(EMDirectorCaller::sharedDirectorCaller()->interval(), 15);
    int before = target->updates;
    uint32_t frames = d->getTotalFrames();
    FakeClock::advance(0.25);
    d->mainLoop();
    EXPECT_EQ(target->updates, before);
    EXPECT_EQ(d->getTotalFrames(), frames + 1);
    FakeClock::advance(10.0);
    d->resume();
    EXPECT_FALSE(d->isPaused());
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(EMDirectorCaller::sharedDirectorCaller()->interval(), 1);
    FakeClock::advance(0.01);
    d->mainLoop();
    EXPECT_NEAR(target->lastDt, 0.01f, 1e-4f);
    // resume without pause changes nothing.
    d->setAnimationInterval(1.0 / 30);
    d->resume();
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
    d->getScheduler()->unscheduleAll();
    target->release();
}

TEST_F(DirectorTest, ANegativeClockStepGivesZeroDelta)
{
    EMDirector* d = launch(LogScene::create(&log, "A"));
    d->mainLoop();
    FakeClock::advance(-1.0);
    d->mainLoop();
    EXPECT_EQ(d->getDeltaTime(), 0.0f);
}

TEST_F(DirectorTest, StoppedAnimationDrawsNothing)
{
    EMDirector* d = launch(LogScene::create(&log, "A"));
    d->stopAnimation();
    d->mainLoop();
    EXPECT_EQ(app.willUpdates, 0);
    EXPECT_EQ(d->getTotalFrames(), 0u);
    d->startAnimation();
    d->mainLoop();
    EXPECT_EQ(d->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, TakingTheViewSetsWindowGLDefaultsAndCapabilities)
{
    EMDirector* d = EMDirector::sharedDirector();
    EXPECT_EQ(d->getProjection(), emProjection3D);  // the configuration's default
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(d->isDisplayStats());
    d->setOpenGLView(EMEGLView::sharedOpenGLView());
    EXPECT_EQ(d->getWinSize().width, 96.0f);
    EXPECT_EQ(d->getWinSize().height, 64.0f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_GT(EMConfiguration::sharedConfiguration()->getMaxTextureSize(), 0);
    EXPECT_EQ(EMEGLView::sharedOpenGLView()->getTouchDelegate(), static_cast<EGLTouchDelegate*>(d->getTouchDispatcher()));
    EXPECT_EQ(d->getClassTypeInfo(), d->getClassTypeInfo());
    EXPECT_NE(d->getClassTypeInfo(), 0u);
}

TEST_F(DirectorTest, ProjectionsPlaceTheCamera)
{
    EMTestGL big(960, 640);
    ASSERT_TRUE(big.isReady());
    EMEGLView::sharedOpenGLView()->setFrameSize(960, 640);
    EMDirector* d = EMDirector::sharedDirector();
    d->setOpenGLView(EMEGLView::sharedOpenGLView());
    d->setProjection(emProjection3D);
    mkMat4 mv;
    mkGLGetMatrix(MK_GL_MODELVIEW, &mv);
    EXPECT_NEAR(mv.mat[14], -640.0f / 1.1566f, 0.01f);
    EXPECT_NEAR(mv.mat[12], -480.0f, 0.01f);
    // One point at z 0 maps to about one point on the screen (1.1566 is close to, not exactly,
    // 2 tan 30 degrees); view y grows downwards.
    EMCoord gl = d->convertToGL(EMCoord(100, 40));
    EXPECT_NEAR(gl.x, 100.0f, 1.0f);
    EXPECT_NEAR(gl.y, 600.0f, 1.0f);

    d->setProjection(emProjection2D);
    mkMat4 p;
    mkGLGetMatrix(MK_GL_PROJECTION, &p);
    EXPECT_FLOAT_EQ(p.mat[0], 2.0f / 960.0f);
    EXPECT_FLOAT_EQ(p.mat[10], -2.0f / 2048.0f);
    gl = d->convertToGL(EMCoord(100, 40));
    EXPECT_NEAR(gl.x, 100.0f, 0.01f);
    EXPECT_NEAR(gl.y, 600.0f, 0.01f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 960);
    EXPECT_EQ(viewport[3], 640);
}

TEST_F(DirectorTest, ClearsAndDrawsTheSceneIntoTheSurface)
{
    // A scene whose draw paints the lower-left quarter with the position-colour program.
    class QuarterScene : public EMScene
    {
    public:
        void draw() override
        {
            EMGLProgram* p = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionColor);
            const EMExtent s = getContentSize();
            const float pos[] = { 0, 0, s.width / 2, 0, 0, s.height / 2, s.width / 2, s.height / 2 };
            const float colour[] = { 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1 };
            p->use();
            p->setBuiltinUniforms();
            emGLEnableVertexAttribs(kEMVertexAttribFlag_Position | kEMVertexAttribFlag_Color);
            glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, pos);
            glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colour);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    };
    EMDirector* d = launch();
    glClearColor(1, 0, 0, 1);  // replaced by the director's opaque black on the next defaults
    d->setGLDefaultValues();
    QuarterScene* scene = new QuarterScene();
    scene->init();
    d->runWithScene(scene);
    scene->release();
    d->mainLoop();
    auto inside = gl.pixel(10, 10);
    auto outside = gl.pixel(80, 50);
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(outside[1], 0);
    EXPECT_EQ(outside[3], 255);
}

TEST_F(DirectorTest, PurgeEmptiesTheCachesAndTheGLStateCache)
{
    EMDirector* d = launch(LogScene::create(&log, "A"));
    d->mainLoop();
    EMGLProgram* held = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionColor);
    held->retain();
    held->use();
    EXPECT_GT(EMConfiguration::sharedConfiguration()->getMaxTextureSize(), 0);
    d->end();
    d->mainLoop();
    EXPECT_EQ(app.purges, 1);
    EXPECT_EQ(EMDirector::existingDirector(), nullptr);
    // The program was current before the purge; the invalidated cache sends it again.
    EMTestGL::resetCallCounts();
    held->use();
    EXPECT_EQ(EMTestGL::callCount("glUseProgram"), 1u);
    // A fresh configuration has not seen the GL context; a fresh shader cache has new programs.
    EXPECT_EQ(EMConfiguration::sharedConfiguration()->getMaxTextureSize(), 0);
    EXPECT_NE(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionColor), held);
    held->release();
    EMShaderCache::purgeSharedShaderCache();
    EMConfiguration::purgeConfiguration();
}

// Under a fixed step the scheduler runs whole steps whatever the frame rate: the same number of
// passes, each of the step, and an action at the same place after the same time at 30, 60 and 144
// frames a second; the part of a frame that makes no step waits for the next frame.
TEST_F(DirectorTest, AFixedStepGivesTheSameStepsAtEveryFrameRate)
{
    struct Run
    {
        int updates;
        float lastDt, x;
    };
    std::vector<Run> runs;
    for (int rate : { 30, 60, 144 }) {
        EMDirector* d = launch(LogScene::create(&log, "A"));
        emSetFixedSchedulerStep(0.01f);
        LogTarget* target = new LogTarget(&log);
        d->getScheduler()->scheduleUpdateForTarget(target, 0, false);
        EMNode* node = EMNode::create();
        node->retain();
        d->mainLoop();
        node->onEnter();
        node->runAction(EMMoveBy::create(3.0f, EMCoord(300, 0)));
        target->updates = 0;
        for (int frame = 0; frame < 2 * rate; ++frame) {
            FakeClock::advance(1.0 / rate);
            d->mainLoop();
        }
        runs.push_back({ target->updates, target->lastDt, node->getPositionX() });
        node->onExit();
        node->release();
        d->getScheduler()->unscheduleAll();
        target->release();
        emSetFixedSchedulerStep(0.0f);
        d->end();
        d->mainLoop();
    }
    // Two seconds of frames: 200 steps, less the one the clock's microseconds may still owe.
    EXPECT_NEAR(runs[0].updates, 200, 1);
    EXPECT_NEAR(runs[0].x, 200.0f, 3.0f);
    for (const Run& run : runs) {
        EXPECT_EQ(run.updates, runs[0].updates);
        EXPECT_FLOAT_EQ(run.lastDt, 0.01f);
        EXPECT_FLOAT_EQ(run.x, runs[0].x);
    }
}

TEST_F(DirectorTest, AFixedStepCarriesTheRestAndBoundsAStall)
{
    emSetFixedSchedulerStep(0.01f);
    // 0.004 s makes no step, the next 0.007 s one (0.011 s in all), 0.019 s then two.
    EXPECT_EQ(emFixedStepsOfFrame(0.004f), 0);
    EXPECT_EQ(emFixedStepsOfFrame(0.007f), 1);
    EXPECT_EQ(emFixedStepsOfFrame(0.019f), 2);
    // Three frames of 1/30 s: ten steps, none lost to rounding.
    emSetFixedSchedulerStep(0.01f);
    int steps = 0;
    for (int i = 0; i < 3; ++i) {
        steps += emFixedStepsOfFrame(1.0f / 30);
    }
    EXPECT_EQ(steps, 10);
    // A frame of two seconds runs at most the bound; the rest is dropped, not owed.
    EXPECT_EQ(emFixedStepsOfFrame(2.0f), kMaxFixedSteps);
    EXPECT_EQ(emFixedStepsOfFrame(0.0f), 0);
    // Without a step the frame is one pass of its own time.
    emSetFixedSchedulerStep(0.0f);
    EXPECT_EQ(emFixedStepsOfFrame(0.5f), 0);
    EXPECT_EQ(emGetFixedSchedulerStep(), 0.0f);
}
