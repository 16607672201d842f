// A launch with a road script: the run ends after the last step with 0, at a failed step with 2
// and "LINE: reason" on standard error, and with 2 when the frame bound comes first.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "EMLayerColor.h"
#include "LinkFixture.h"
#include "RoadRunner.h"

using namespace shelltest;

namespace {

struct ScriptedRunTest : LinkFixture
{
    // Frames until the director's end has been carried out (the purge records the status).
    int RunToExit(int max)
    {
        int n = 0;
        while (g_exitCalls == 0 && n < max && ember::EMDirector::existingDirector()) {
            ember::EMDirector::existingDirector()->mainLoop();
            Advance(1.0f / 60);
            ++n;
        }
        return n;
    }
};

struct Case
{
    const char* name;
    const char* script;
    long frameLimit;
    int status;
    const char* error;
    bool shot;
};

struct ScriptedRunCase : ScriptedRunTest, testing::WithParamInterface<Case>
{
};

// One launch a case: each runs in its own process.
TEST_P(ScriptedRunCase, EndsWithTheScriptAndItsStatus)
{
    const Case& c = GetParam();
    RoadRunner runner;
    ASSERT_TRUE(runner.LoadText(c.script));
    runner.SetShotsDir(m_dir);
    PutStartFiles();
    app->SetRoadRunner(&runner);
    app->SetFrameLimit(c.frameLimit, "");
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunToExit(20);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, g_exitCalls);
    EXPECT_EQ(c.status, g_exitStatus);
    EXPECT_EQ(c.status, app->GetExitStatus());
    EXPECT_EQ(runner.GetError(), c.error);
    if (*c.error) {
        EXPECT_NE(std::string::npos, err.find(std::string(c.error) + "\n")) << err;
    }
    EXPECT_EQ(c.shot, std::filesystem::exists(m_dir + "first.png") && std::filesystem::exists(m_dir + "first.json"));
    app->SetRoadRunner(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptedRunCase,
    testing::Values(Case{ "AllPass", "# one picture\nshot first\n", 0, 0, "", true },
                    Case{ "AWaitFails", "\nwait NoSuchWnd 2\nshot first\n", 0, 2,
                          "2: wait NoSuchWnd: not present after 2 frames", false },
                    Case{ "TheBoundComesFirst", "wait NoSuchWnd 50\n", 3, 2,
                          "1: the run's bound of 3 frames came first", false }),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A headless script sees only its shots' pictures: the frames between them go through the same
// draw calls into one pixel, and the frame a shot keeps is drawn whole. A run that records its
// frame times draws every frame whole, so the times are those of the game's frames.
struct ScriptedRunFramesTest : ScriptedRunTest, testing::WithParamInterface<bool>
{
};

TEST_P(ScriptedRunFramesTest, OnlyTheFramesItsShotsKeepAreDrawnWholeUnlessTimed)
{
    const bool timed = GetParam();
    RoadRunner runner;
    ASSERT_TRUE(runner.LoadText("idle 40\nshot first\nidle 2\n"));
    runner.SetShotsDir(m_dir);
    PutStartFiles();
    if (timed) {
        ASSERT_TRUE(app->SetFrameTimes(m_dir + "frames.txt"));
    }
    app->SetRoadRunner(&runner);
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    struct Frame { GLint viewport[4]; int lit; };
    std::vector<Frame> frames;
    GLint full[4] = {};
    glGetIntegerv(GL_VIEWPORT, full);
    ASSERT_GT(full[2], 100);
    while (frames.size() < 43 && ember::EMDirector::existingDirector() && g_exitCalls == 0) {
        // A blue field over whatever the launch shows: the notification node is drawn last.
        ember::EMDirector* director = ember::EMDirector::existingDirector();
        if (!director->getNotificationNode()) {
            director->setNotificationNode(ember::EMLayerColor::create(ember::emc4(30, 140, 220, 255)));
        }
        ember::EMDirector::existingDirector()->mainLoop();
        Advance(1.0f / 60);
        Frame f{};
        glGetIntegerv(GL_VIEWPORT, f.viewport);
        // The field's blue where the frame drew it: three points over the surface.
        glFinish();
        for (const auto& at : { std::make_pair(10, 10), std::make_pair(480, 320), std::make_pair(900, 600) }) {
            f.lit += ember::test::EMTestNear(gl.pixel(at.first, at.second), 30, 140, 220, 3);
        }
        frames.push_back(f);
    }
    ASSERT_GE(frames.size(), 41u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        if (i == 40 || timed) {
            EXPECT_EQ(f.viewport[2], full[2]);
            EXPECT_EQ(f.viewport[3], full[3]);
            EXPECT_EQ(f.lit, 3);
        } else {
            EXPECT_EQ(f.viewport[2], 1);
            EXPECT_EQ(f.viewport[3], 1);
            EXPECT_EQ(f.lit, 0);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(m_dir + "first.png"));
    app->SetRoadRunner(nullptr);
    if (timed) {
        // A line a frame, written as the frame ends: its time, the script line, the screens' events.
        std::ifstream record(m_dir + "frames.txt");
        std::string line;
        size_t lines = 0;
        while (std::getline(record, line)) {
            std::istringstream words(line);
            double ms = -1;
            int step = -1;
            ASSERT_TRUE(words >> ms >> step) << line;
            EXPECT_GE(ms, 0.0);
            EXPECT_TRUE(step == 1 || step == 2 || step == 3 || step == 0) << line;
            for (std::string event; words >> event;) {
                EXPECT_TRUE(event.rfind("open:", 0) == 0 || event.rfind("shown:", 0) == 0) << line;
            }
            ++lines;
        }
        EXPECT_EQ(lines, frames.size());
    }
    app->SetFrameTimes("");
}

INSTANTIATE_TEST_SUITE_P(Frames, ScriptedRunFramesTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Timed" : "Untimed"; });

} // namespace
