// The engine's stand-alone demo program: runs the director headless on a pbuffer for a number of
// frames, drawing a field of coloured quads that turn and shift colour, and can save the last frame
// as a PNG.  Usage: client --headless [--frames N] [--size WxH] [--screenshot FILE.png]
#include "EMApplication.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"
#include "EMNode.h"
#include "EMScene.h"
#include "EMShaderCache.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

USING_NS_EM;

namespace {

// A square of solid colour drawn with the position-colour program; turns a little every frame.
class ColourQuad : public EMNode
{
public:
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
        m_hue = std::fmod(m_hue + dt * 0.1f, 1.0f);
        setRotation(getRotation() + dt * 45.0f);
    }

    void draw() override
    {
        const EMExtent& s = getContentSize();
        const float pos[] = { 0, 0, s.width, 0, 0, s.height, s.width, s.height };
        float r, g, b;
        hueToRgb(m_hue, &r, &g, &b);
        const float colors[] = { r, g, b, 1, r, g, b, 1, r * 0.5f, g * 0.5f, b * 0.5f, 1, r, g, b, 1 };
        EMGLProgram* p = getShaderProgram();
        p->use();
        p->setBuiltinUniforms();
        emGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        emGLEnableVertexAttribs(kEMVertexAttribFlag_Position | kEMVertexAttribFlag_Color);
        glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, pos);
        glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colors);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        EM_INCREMENT_GL_DRAWS(1);
    }

private:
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

struct Options
{
    bool headless = false;
    long frames = 120;
    int width = 960;
    int height = 640;
    std::string screenshot;
};

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        EMLog("demo: cannot open %s for writing", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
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
        director->setAnimationInterval(1.0 / 60);

        EMScene* scene = EMScene::create();
        const EMExtent win = director->getWinSize();
        const int cols = 8, rows = 5;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < cols; ++x) {
                ColourQuad* q = ColourQuad::create(win.height / (rows * 1.8f), float(x + y * cols) / (cols * rows));
                q->setPosition((x + 0.5f) * win.width / cols, (y + 0.5f) * win.height / rows);
                scene->addChild(q);
            }
        }
        director->runWithScene(scene);
        return true;
    }

    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillUpdateFrame() override {}

    void applicationDidUpdateFrame() override
    {
        if (++m_frames < m_options.frames) {
            return;
        }
        if (!m_options.screenshot.empty()) {
            EMHeadlessGLSurface* s = EMHeadlessGLSurface::sharedSurface();
            std::vector<unsigned char> rgba(size_t(s->getWidth()) * size_t(s->getHeight()) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, s->getWidth(), s->getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            m_screenshotOk = writePng(m_options.screenshot, s->getWidth(), s->getHeight(), rgba);
            if (m_screenshotOk) {
                EMLog("demo: wrote %s", m_options.screenshot.c_str());
            }
        }
        EMDirector::sharedDirector()->end();
    }

    void applicationDidPurgeDirector() override { EMLog("demo: %ld frames drawn", m_frames); }

    bool failed() const { return !m_options.screenshot.empty() && !m_screenshotOk; }

private:
    Options m_options;
    long m_frames = 0;
    bool m_screenshotOk = false;
};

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
            std::fprintf(stderr, "usage: %s --headless [--frames N] [--size WxH] [--screenshot FILE.png]\n", argv[0]);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, &options)) {
        return 2;
    }
    if (!options.headless) {
        EMLog("demo: no window system in this build yet; running headless");
    }
    EMHeadlessGLSurface surface;
    if (!surface.create(options.width, options.height)) {
        EMMessageBox("The GL surface could not be created.", "");
        return 1;
    }
    DemoApp app(options);
    app.run();
    return app.failed() ? 1 : 0;
}
