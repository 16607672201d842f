// The engine's stand-alone demo program: a gradient background, a field of coloured quads that turn
// and shift colour, and a square that follows the touch. It opens a window when a display is there
// (DISPLAY or WAYLAND_DISPLAY) and runs headless on a pbuffer otherwise; headless it can stop after N
// frames and save the last one as a PNG.
// Usage: client [--headless] [--frames N] [--size WxH] [--screenshot FILE.png]
#include "EAGLView.h"
#include "EMApplication.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMLayerColor.h"
#include "EMNode.h"
#include "EMScene.h"
#include "EMShaderCache.h"
#include "EMTouch.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Runs one process from command line to exit code: the options are parsed first, main then settles
// on a window or a pbuffer and creates the shared view, and only after that does the application
// object run. The launch hook builds the scene and hands it to the director, which from then on
// drives the quads and the touch layer. The hook after each frame counts frames and, at the limit,
// reads the pixels back, writes the picture and ends the director. Options are copied into the
// application, so they must be final before it is constructed.
USING_NS_EM;

namespace {

// A square of solid colour drawn with the position-colour program; turns a little every frame.
class ColourQuad : public EMNode
{
public:
    // The returned quad is autoreleased, so the caller must add it to a parent to keep it. The hue
    // is a fraction of the colour circle, from 0 up to but not including 1.
    static ColourQuad* create(float size, float hue)
    {
        ColourQuad* q = new ColourQuad();
        q->m_hue = hue;
        q->setContentSize(EMExtent(size, size));
        q->setAnchorPoint(EMCoord(0.5f, 0.5f));
        q->setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionColor));
        q->scheduleUpdate();
        q->autorelease();
        return q;
    }

    void update(float dt) override
    {
        // Both rates are per second, so speed doesn't depend on the frame rate: the hue comes
        // round every 10 seconds and the quad every 8. The fmod keeps the hue below 1.
        m_hue = std::fmod(m_hue + dt * 0.1f, 1.0f);
        setRotation(getRotation() + dt * 45.0f);
    }

    void draw() override
    {
        const EMExtent& s = getContentSize();
        // Triangle-strip order: the two corners at y = 0, then the two at y = height. The third
        // corner gets half brightness below, which gives the solid colour a shaded corner.
        const float pos[] = { 0, 0, s.width, 0, 0, s.height, s.width, s.height };
        float r, g, b;
        hueToRgb(m_hue, &r, &g, &b);
        const float colors[] = { r, g, b, 1, r, g, b, 1, r * 0.5f, g * 0.5f, b * 0.5f, 1, r, g, b, 1 };
        EMGLProgram* p = getShaderProgram();
        p->use();
        p->setBuiltinUniforms();
        emGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        emGLEnableVertexAttribs(kEMVertexAttribFlag_Position | kEMVertexAttribFlag_Color);
        // Both pointers refer to arrays on this stack frame. GL reads them during glDrawArrays, so
        // the draw must happen before the function returns, and no buffer may be bound to
        // GL_ARRAY_BUFFER or the pointers would be taken as offsets.
        glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, pos);
        glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colors);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        EM_INCREMENT_GL_DRAWS(1);
    }

private:
    // Each channel is the same clamped wave over six sectors, shifted by its offset. For h = 0.5,
    // h * 6 is 3: red gives |3 - 3| - 1 = -1, clamped to 0; green gives |1 - 3| - 1 = 1; blue
    // gives |5 - 3| - 1 = 1, so the colour is cyan.
    static void hueToRgb(float h, float* r, float* g, float* b)
    {
        auto channel = [h](float offset) {
            float x = std::fabs(std::fmod(h * 6.0f + offset, 6.0f) - 3.0f) - 1.0f;
            return std::fmin(std::fmax(x, 0.0f), 1.0f);
        };
        *r = channel(0.0f);
        *g = channel(4.0f);
        *b = channel(2.0f);
    }

    float m_hue = 0.0f;
};

// Moves its marker to where a touch goes down and drags it along.
class TouchLayer : public EMLayer
{
public:
    static TouchLayer* create()
    {
        TouchLayer* l = new TouchLayer();
        l->init();
        l->setTouchMode(emTouchesOneByOne);
        l->setTouchEnabled(true);
        l->m_marker = EMLayerColor::create(emc4(255, 255, 255, 200), 40, 40);
        l->m_marker->setVisible(false);
        l->addChild(l->m_marker);
        l->autorelease();
        return l;
    }
    bool emTouchBegan(EMTouch* touch, EMEvent*) override
    {
        place(touch);
        m_marker->setVisible(true);
        return true;
    }
    void emTouchMoved(EMTouch* touch, EMEvent*) override { place(touch); }
    void emTouchEnded(EMTouch* touch, EMEvent*) override
    {
        place(touch);
        m_marker->setVisible(false);
    }

private:
    void place(EMTouch* touch)
    {
        EMCoord p = touch->getLocation();
        // 20 is half the marker's 40 by 40 size set in create(), which centres it on the touch;
        // change the two together.
        m_marker->setPosition(p.x - 20, p.y - 20);
    }
    EMLayerColor* m_marker = nullptr;
};

struct Options
{
    bool headless = false;
    // 0 means no limit; main replaces it with 120 for a headless run.
    long frames = 0;
    int width = 960;
    int height = 640;
    std::string screenshot;
};

// Expects width * height * 4 bytes, tightly packed with the bottom row first. Returns false, after
// logging, on any failure.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        EMLog("demo: cannot open %s for writing", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any later png call
    // also lands in this cleanup. The null tests come first because png_jmpbuf needs a valid
    // struct.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        EMLog("demo: PNG encoding of %s failed", path.c_str());
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL rows run bottom to top; PNG rows top to bottom.
    for (int y = height - 1; y >= 0; --y) {
        png_write_row(png, const_cast<png_bytep>(&rgba[size_t(y) * size_t(width) * 4]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose flushes what is still buffered, so a full disk may show up only here.
    bool ok = std::fclose(f) == 0;
    if (!ok) {
        EMLog("demo: writing %s failed", path.c_str());
    }
    return ok;
}

class DemoApp : public EMApplication
{
public:
    explicit DemoApp(const Options& options) : m_options(options) {}

    bool applicationDidFinishLaunching() override
    {
        EMDirector* director = EMDirector::sharedDirector();
        director->setOpenGLView(EMEGLView::sharedOpenGLView());
        director->setProjection(emProjection2D);
        director->setDisplayStats(true);
        director->setAnimationInterval(1.0 / 60);

        EMScene* scene = EMScene::create();
        const EMExtent win = director->getWinSize();
        scene->addChild(EMLayerGradient::create(emc4(20, 30, 80, 255), emc4(80, 20, 40, 255), EMCoord(0, -1)));
        const int cols = 8, rows = 5;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < cols; ++x) {
                // With a win of 960 by 640 the side is 640 / 9, about 71, and its diagonal about
                // 101, so turning quads stay inside their 120 by 128 cells. Hues step by 1/40 and
                // end at 0.975.
                ColourQuad* q = ColourQuad::create(win.height / (rows * 1.8f), float(x + y * cols) / (cols * rows));
                q->setPosition((x + 0.5f) * win.width / cols, (y + 0.5f) * win.height / rows);
                scene->addChild(q);
            }
        }
        scene->addChild(TouchLayer::create());
        director->runWithScene(scene);
        return true;
    }

    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillUpdateFrame() override {}

    void applicationDidUpdateFrame() override
    {
        ++m_frames;
        // With a limit of 120, the first 119 calls return here and the 120th goes on to finish the
        // run.
        if (m_options.frames == 0 || m_frames < m_options.frames) {
            return;
        }
        if (!m_options.screenshot.empty()) {
            // The pbuffer keeps the last frame after the swap.
            EAGLView* view = EAGLView::sharedEGLView();
            int w = view->getWidth(), h = view->getHeight();
            std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            m_screenshotOk = writePng(m_options.screenshot, w, h, rgba);
            if (m_screenshotOk) {
                EMLog("demo: wrote %s", m_options.screenshot.c_str());
            }
        }
        // Comes after the read-back, because the purge this leads to closes the view.
        EMDirector::sharedDirector()->end();
    }

    void applicationDidPurgeDirector() override { EMLog("demo: %ld frames drawn", m_frames); }

    // A run that ends before its screenshot is written also counts as failed, since the flag
    // starts false.
    bool failed() const { return !m_options.screenshot.empty() && !m_screenshotOk; }

private:
    Options m_options;
    long m_frames = 0;
    bool m_screenshotOk = false;
};

// An option lacking its value falls through to the usage message. On false, the options may be
// partly filled in.
bool parse(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--headless") {
            o->headless = true;
        } else if (a == "--frames" && hasValue) {
            char* end = nullptr;
            o->frames = std::strtol(argv[++i], &end, 10);
            // Text after the digits leaves *end non-zero, an empty argument parses as 0, and an
            // overflowing number is clamped to a long's limit; all are refused.
            if (!end || *end || o->frames < 1 || o->frames > 10000000) {
                std::fprintf(stderr, "--frames wants a count from 1\n");
                return false;
            }
        } else if (a == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &o->width, &o->height) != 2 || o->width < 1 || o->height < 1 ||
                o->width > 8192 || o->height > 8192) {
                std::fprintf(stderr, "--size wants WxH\n");
                return false;
            }
        } else if (a == "--screenshot" && hasValue) {
            o->screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--headless] [--frames N] [--size WxH] [--screenshot FILE.png]\n", argv[0]);
            return false;
        }
    }
    return true;
}

} // namespace

// Exit codes: 2 for a bad command line, 1 when no surface could be made or a requested screenshot
// failed, 0 otherwise.
int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, &options)) {
        return 2;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    bool display = (x11 && *x11) || (wayland && *wayland);
    // A screenshot is read back from the pbuffer, and a bounded run is a headless run.
    if (!options.screenshot.empty() && !options.headless) {
        EMLog("demo: --screenshot runs headless");
        options.headless = true;
    }
    if (!options.headless && !display) {
        EMLog("demo: no display; running headless");
        options.headless = true;
    }
    // Without a limit a headless run would never reach the call that ends the director.
    if (options.headless && options.frames == 0) {
        options.frames = 120;
    }
    EAGLView* view = nullptr;
    if (!options.headless) {
        view = EAGLView::viewWithWindow("Ember", options.width, options.height);
        if (!view) {
            EMLog("demo: no window; running headless");
            options.headless = true;
            // The default has to be applied again here, because the run still counted as windowed
            // at the earlier check.
            if (options.frames == 0) {
                options.frames = 120;
            }
        }
    }
    if (!view) {
        view = EAGLView::viewWithHeadlessSurface(options.width, options.height);
    }
    if (!view) {
        EMMessageBox("The GL surface could not be created.", "");
        return 1;
    }
    DemoApp app(options);
    app.run();
    // The director's purge closed the view; one left over (a failed launch) goes here.
    EAGLView::purgeSharedView();
    return app.failed() ? 1 : 0;
}
