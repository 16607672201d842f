// A 60-view toolkit screen (20 coloured views with rounded layers, 20 labels, 20 image views)
// drawn by the overlay pass for 600 frames, against the same 60 quads put straight through the
// painter with the same textures, in the same run. The ratio counter is toolkit time over painter
// time; labels make their bitmaps on the first frame only (the "bitmaps" counter stays at 0).
#include "EAGLView.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMTexture2D.h"
#include "CALayer.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIView.h"
#include "UIWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include <zlib.h>

USING_NS_EM;

namespace {

// Both halves of an iteration draw this many frames, which is what makes their times comparable.
constexpr int kFrames = 600;

// PNG stores its integers with the highest byte first: 32 is written as 0, 0, 0, 32.
void putBE32(std::vector<unsigned char>& out, uint32_t v)
{
    out.insert(out.end(), { (unsigned char)(v >> 24), (unsigned char)(v >> 16), (unsigned char)(v >> 8), (unsigned char)v });
}

// Writes length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data, which is why those two are first joined in body. An empty chunk such as IEND has
// length 0 and still gets a CRC over its type.
void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    putBE32(out, uint32_t(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBE32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// A grey RGBA PNG made here.
std::vector<unsigned char> solidPng(int w, int h)
{
    std::vector<unsigned char> raw;
    for (int y = 0; y < h; ++y) {
        // Every PNG row starts with a filter byte, and 0 means unfiltered. A 32x32 picture thus
        // takes 32 * (1 + 128) = 4128 bytes before compression.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            raw.insert(raw.end(), { 200, 200, 200, 255 });
        }
    }
    // compressBound gives the worst case for the buffer. compress then replaces zlen with the real
    // length, and the buffer is cut to it so that IDAT holds no trailing bytes.
    uLongf zlen = compressBound(uLong(raw.size()));
    std::vector<unsigned char> z(zlen);
    compress(z.data(), &zlen, raw.data(), uLong(raw.size()));
    z.resize(zlen);
    std::vector<unsigned char> png = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    std::vector<unsigned char> ihdr;
    putBE32(ihdr, uint32_t(w));
    putBE32(ihdr, uint32_t(h));
    // Eight bits per channel, colour type 6 for RGBA, then the standard compression and filter
    // methods and no interlacing.
    ihdr.insert(ihdr.end(), { 8, 6, 0, 0, 0 });
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    return png;
}

// Holds what both halves of the benchmark draw with. The texture is the one object it releases by
// itself; the views are plain pointers to objects that were added to the window.
struct Screen
{
    EAGLView* view = nullptr;
    UIWindow* window = nullptr;
    std::vector<UILabel*> labels;
    std::vector<UIImageView*> images;
    std::vector<UIView*> plains;
    EMTexture2D* texture = nullptr;

    // Returns false when the surface or the image can't be made. The destructor still runs after
    // such a failure, so it tests the texture for null first.
    bool build()
    {
        // The surface comes first because the texture made below needs a GL context to upload
        // into.
        view = EAGLView::viewWithHeadlessSurface(960, 640);
        if (!view) {
            return false;
        }
        EMDirector::sharedDirector()->setOpenGLView(EMEGLView::sharedOpenGLView());
        std::vector<unsigned char> px(32 * 32 * 4, 200);
        texture = new EMTexture2D();
        texture->initWithData(px.data(), kEMPixelFormat_RGBA8888, 32, 32, EMExtent(32, 32));
        std::vector<unsigned char> png = solidPng(32, 32);
        UIImage* image = UIImage::imageWithData(png.data(), png.size());
        if (!image) {
            return false;
        }
        window = UIWindow::create(EMBounds(0, 0, 960, 640));
        window->makeKeyAndVisible();
        for (int i = 0; i < 20; ++i) {
            // Five cells to a row, 190 by 150 apart. Cell 19 starts at (760, 450) and its image
            // ends at y 580, within the 640 high surface. The painter loop repeats this formula,
            // so change both together.
            float x = float(i % 5) * 190, y = float(i / 5) * 150;
            UIView* v = new UIView();
            v->initWithFrame(EMBounds(x, y, 180, 40));
            v->setBackgroundColor(UIColor::colorWithRGB255(42, 133, 210));
            v->layer()->setCornerRadius(4);
            window->addSubview(v);
            // The window keeps the subview, so the reference from new is dropped here.
            v->release();
            plains.push_back(v);
            UILabel* l = UILabel::create(EMBounds(x, y + 45, 180, 40));
            l->setText("手游中心 " + std::to_string(i));
            window->addSubview(l);
            labels.push_back(l);
            UIImageView* iv = UIImageView::create(EMBounds(x, y + 90, 40, 40));
            iv->setImage(image);
            window->addSubview(iv);
            images.push_back(iv);
        }
        return true;
    }
    // The texture and pooled objects go first, while the director still exists. It is ended last,
    // with one more pass of its loop after end().
    ~Screen()
    {
        if (texture) {
            texture->release();
        }
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        if (EMDirector* d = EMDirector::existingDirector()) {
            d->end();
            d->mainLoop();
        }
    }
};

void BM_ToolkitScreenAgainstPainter(benchmark::State& state)
{
    Screen s;
    if (!s.build()) {
        state.SkipWithError("no headless surface");
        return;
    }
    // The first frame makes the label bitmaps.
    s.view->swapBuffers();
    glFinish();
    // Read after the first frame, so the counter at the end shows only bitmaps made during the
    // timed frames.
    const unsigned made = UIOverlayText::bitmapsMade();
    double toolkit = 0, painter = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            s.view->swapBuffers();
        }
        // Waits for the toolkit's queued drawing before the clock is read; otherwise that work
        // would be charged to the painter's half.
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            // A painter lives for one frame, so making and destroying it is part of each frame's
            // cost.
            UIOverlayPainter p(960, 640, 1.0f, 960, 640);
            for (int i = 0; i < 20; ++i) {
                float x = float(i % 5) * 190, y = float(i / 5) * 150;
                // The same colour as the toolkit views in fractions of one: 42, 133 and 210 over
                // 255 are about 0.16, 0.52 and 0.82.
                p.fillRoundedRect(EMBounds(x, y, 180, 40), 4, { 0.16f, 0.52f, 0.82f, 1 });
                // A quad of the label's size with a plain texture stands for the label, so no text
                // work enters this half.
                p.drawTexture(s.texture, EMBounds(x, y + 45, 180, 40), { 1, 1, 1, 1 });
                p.drawTexture(s.texture, EMBounds(x, y + 90, 40, 40), { 1, 1, 1, 1 });
            }
        }
        glFinish();
        auto t2 = std::chrono::steady_clock::now();
        toolkit += std::chrono::duration<double>(t1 - t0).count();
        painter += std::chrono::duration<double>(t2 - t1).count();
    }
    // A ratio of sums over all iterations, so a single slow pass weighs less than it would in an
    // average of ratios. Above 1 the toolkit is slower than the bare painter.
    state.counters["ratio"] = painter > 0 ? toolkit / painter : 0;
    state.counters["bitmaps"] = double(UIOverlayText::bitmapsMade() - made);
}

} // namespace

// Three iterations give 1,800 frames for each half. The reported time covers both halves together;
// the comparison is in the ratio counter.
BENCHMARK(BM_ToolkitScreenAgainstPainter)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
