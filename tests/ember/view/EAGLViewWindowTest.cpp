// The windowed back-end under a virtual X server: the window opens, a colour layer is drawn into it,
// a synthetic mouse click arrives as one touch began and ended at the clicked pixel, and closing the
// window ends the director cleanly. The outer case re-runs this program under xvfb-run (when it is
// installed), bounded in time; the inner case runs only inside it.
#include "EAGLView.h"
#include "EMDirector.h"
#include "EMDirectorCaller.h"
#include "EMEGLView.h"
#include "EMGL.h"
#include "EMLayerColor.h"
#include "EMScene.h"
#include "EMTouch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ember;

namespace {

const char* kChildFlag = "EM_XVFB_CHILD";

std::string selfPath()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// Reads the frame back from inside the draw, before the swap leaves the back buffer undefined.
class Probe : public EMNode
{
public:
    static Probe* create()
    {
        Probe* p = new Probe();
        p->autorelease();
        return p;
    }
    void draw() override
    {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        ++frames;
    }
    std::array<uint8_t, 4> pixel{};
    int frames = 0;
};

class ClickLayer : public EMLayer
{
public:
    static ClickLayer* create()
    {
        ClickLayer* l = new ClickLayer();
        l->init();
        l->setTouchMode(emTouchesOneByOne);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    bool emTouchBegan(EMTouch* t, EMEvent*) override
    {
        log.push_back("began " + std::to_string(int(t->getLocationInView().x)) + "," +
                      std::to_string(int(t->getLocationInView().y)));
        return true;
    }
    void emTouchEnded(EMTouch* t, EMEvent*) override
    {
        log.push_back("ended " + std::to_string(int(t->getLocationInView().x)) + "," +
                      std::to_string(int(t->getLocationInView().y)));
    }
    std::vector<std::string> log;
};

void pushMouse(Uint32 type, int x, int y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

} // namespace

TEST(EAGLViewWindow, UnderXvfb)
{
    if (std::getenv(kChildFlag)) {
        GTEST_SKIP() << "the inner run";
    }
    if (access("/usr/bin/xvfb-run", X_OK) != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    std::string out = ::testing::TempDir() + "xvfb_child.log";
    // The desktop libraries SDL loads under X (D-Bus and friends) keep allocations the leak checker
    // cannot name; the engine's own objects are leak-checked by every other case.
    std::string cmd = std::string("EM_XVFB_CHILD=1 ASAN_OPTIONS=detect_leaks=0 timeout -k 5 60 xvfb-run -a -s '-screen 0 1024x768x24' '") +
                      selfPath() + "' --gtest_filter=EAGLViewWindow.Inner > '" + out + "' 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream log(out);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
}

TEST(EAGLViewWindow, Inner)
{
    if (!std::getenv(kChildFlag)) {
        GTEST_SKIP() << "runs only under xvfb-run";
    }
    EAGLView* view = EAGLView::viewWithWindow("test", 320, 200);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isWindowed());
    EXPECT_EQ(view->getWidth(), 320);
    EXPECT_EQ(view->getHeight(), 200);

    EMDirector* director = EMDirector::sharedDirector();
    director->setOpenGLView(EMEGLView::sharedOpenGLView());
    director->setProjection(emProjection2D);
    EMScene* scene = EMScene::create();
    scene->addChild(EMLayerColor::create(emc4(200, 40, 90, 255)));
    ClickLayer* clicks = ClickLayer::create();
    scene->addChild(clicks);
    Probe* probe = Probe::create();
    scene->addChild(probe);
    director->runWithScene(scene);
    clicks->retain();
    probe->retain();

    // Layout draws one frame at once, as an expose does.
    view->layoutSubviews();
    EXPECT_GE(probe->frames, 1);
    EXPECT_NEAR(probe->pixel[0], 200, 2);
    EXPECT_NEAR(probe->pixel[1], 40, 2);
    EXPECT_NEAR(probe->pixel[2], 90, 2);

    pushMouse(SDL_MOUSEBUTTONDOWN, 40, 30);
    pushMouse(SDL_MOUSEBUTTONUP, 41, 31);
    // Mouse events that stand for touches are dropped: a tap must not arrive twice.
    SDL_Event fake;
    SDL_zero(fake);
    fake.type = SDL_MOUSEBUTTONDOWN;
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&fake);
    view->pollEvents();
    EXPECT_EQ(clicks->log, (std::vector<std::string>{ "began 40,30", "ended 41,31" }));

    // Fingers: positions are 0..1 of the drawable; each finger keeps a small identity while down.
    clicks->log.clear();
    auto pushFinger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event f;
        SDL_zero(f);
        f.type = type;
        f.tfinger.touchId = 1;
        f.tfinger.fingerId = id;
        f.tfinger.x = x;
        f.tfinger.y = y;
        SDL_PushEvent(&f);
    };
    pushFinger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f);
    pushFinger(SDL_FINGERDOWN, 9002, 0.1f, 0.1f);
    pushFinger(SDL_FINGERUP, 9001, 0.5f, 0.5f);
    pushFinger(SDL_FINGERUP, 9002, 0.1f, 0.1f);
    view->pollEvents();
    EXPECT_EQ(clicks->log, (std::vector<std::string>{ "began 160,50", "began 32,20", "ended 160,100", "ended 32,20" }));

    // Losing the focus pauses the director, regaining it resumes.
    SDL_Event focus;
    SDL_zero(focus);
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    view->pollEvents();
    EXPECT_TRUE(director->isPaused());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    view->pollEvents();
    EXPECT_FALSE(director->isPaused());

    // Closing: the next tick purges the director, which closes the window.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    view->pollEvents();
    EXPECT_TRUE(director->isPurgeDirectorInNextLoop());
    director->mainLoop();
    EXPECT_EQ(EAGLView::sharedEGLView(), nullptr);
    EXPECT_EQ(EMDirector::existingDirector(), nullptr);
    clicks->release();
    probe->release();
}
