// 100 armatures of 20 bones over two textures, each playing a looping movement with mixed easing,
// updated and drawn per frame on the headless 960x640 surface (every frame ends with glFinish).
// Baseline in the same run: the same quads from the same key values (interpolation, easing and the
// bone matrix per bone) written into per-texture atlases and drawn in as many calls.
#include "EMArmature.h"
#include "EMArmatureDataManager.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMEasingCurve.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "BenchSurface.h"
#include "EMShaderCache.h"
#include "EMSpriteFrameCache.h"
#include "EMString.h"
#include "EMTexture2D.h"
#include "EMTextureAtlas.h"
#include "EMTransformMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

// Times one scene drawn in two ways: BM_Armatures goes through the data manager, the animation and
// visit, while BM_BaselineAtlases computes each quad itself. Both take their numbers from
// keyValue, bindValue, placeOf and the constants, so a change there shifts both workloads
// together. Each opens its own Surface before it touches textures or GL and skips with an error
// when none is ready. The engine side has to register the hero through defineHero before it
// creates armatures. Both report the draw calls of their last frame, which shows whether the
// comparison still holds.
USING_NS_EM;
using namespace ember::extension;

namespace {

const int kArmatures = 100;
const int kBones = 20;
const int kDuration = 40;
// The last key sits at kDuration - 1, the upper bound the baseline scales its clock to. Moving it
// means changing the baseline's formula too.
const int kKeys[3] = { 0, 20, 39 };
// Picked by (bone + key) % 5 on both sides: bone 3 takes 9, 21 and 0 for its three keys.
const int kEasings[5] = { 0, 2, 4, 9, 21 };
const float kQuad = 16.0f;

// The armature caches go before the director's end.
struct Surface : bench::BenchSurface
{
    // A derived destructor body runs before the base destructor, which is what gives the order
    // named above. If the surface never came up, the benchmarks returned before loading anything,
    // so there is nothing to purge.
    ~Surface()
    {
        if (ready) {
            EMArmatureDataManager::purge();
            EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        }
    }
};

// The texture comes back autoreleased, so a caller that needs it beyond the current pool depends
// on something retaining it.
EMTexture2D* makeTexture(unsigned char r, unsigned char g)
{
    std::vector<unsigned char> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        // Blue varies along the pixels: pixel 1 gets 4, pixel 62 gets 248, and pixel 63 wraps to
        // 252 % 251 = 1.
        px[i + 2] = static_cast<unsigned char>(i % 251);
        px[i + 3] = 255;
    }
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 32, 32, EMExtent(32, 32));
    t->autorelease();
    return t;
}

// Builds in memory the dictionary a sprite sheet would supply, so no file is read. The frame
// covers 16x16 of the 32x32 texture, which is why the baseline's texture coordinates run from 0 to
// 0.5.
void addFrame(const std::string& name, EMTexture2D* t)
{
    EMDictionary* f = EMDictionary::create();
    f->setObject(EMString::create("{{0,0},{16,16}}"), "frame");
    f->setObject(EMString::create("{0,0}"), "offset");
    f->setObject(EMString::create("{16,16}"), "sourceSize");
    EMDictionary* frames = EMDictionary::create();
    frames->setObject(f, name);
    EMDictionary* meta = EMDictionary::create();
    meta->setObject(EMString::create("1"), "format");
    EMDictionary* sheet = EMDictionary::create();
    sheet->setObject(frames, "frames");
    sheet->setObject(meta, "metadata");
    EMSpriteFrameCache::sharedSpriteFrameCache()->addFramesFromDictionary(sheet, t);
}

// Key values of bone b at key k; the bind pose lays the bones out on a 5 x 4 grid.
EMBaseData keyValue(int b, int k)
{
    EMBaseData v;
    v.x = 6.0f * std::sin(float(b + k));
    v.y = 6.0f * std::cos(float(b * 2 + k));
    // k is the key's index, not its frame number: keys 0, 1 and 2 give skews of -0.2, 0 and 0.2,
    // and scales of 1, 1.1 and 1.2.
    v.skewX = v.skewY = 0.2f * float(k) - 0.2f;
    v.scaleX = v.scaleY = 1.0f + 0.1f * float(k);
    return v;
}
EMBaseData bindValue(int b)
{
    EMBaseData v;
    v.x = 18.0f * float(b % 5);
    // The integer division has to happen before the cast to get a whole row: bone 7 lands at
    // column 2, row 1, so (36, 18).
    v.y = 18.0f * float(b / 5);
    return v;
}

// Links its parts by name: displayName must match a frame added here, and each movement bone
// shares its "b" name with a bone. Every object starts with the reference from new and is released
// once its container has it, so from then on the container keeps it alive.
void defineHero(EMTexture2D* t1, EMTexture2D* t2)
{
    addFrame("one.png", t1);
    addFrame("two.png", t2);
    EMArmatureData* ad = new EMArmatureData();
    ad->init();
    ad->name = "hero";
    ad->version = 0.3f;
    EMAnimationData* an = new EMAnimationData();
    an->name = "hero";
    EMMovementData* m = new EMMovementData();
    m->name = "walk";
    m->duration = kDuration;
    m->loop = true;
    for (int b = 0; b < kBones; ++b) {
        EMBoneData* bd = new EMBoneData();
        bd->init();
        bd->name = "b" + std::to_string(b);
        bd->zOrder = b;
        const EMBaseData bind = bindValue(b);
        bd->x = bind.x;
        bd->y = bind.y;
        EMSpriteDisplayData* dd = new EMSpriteDisplayData();
        // The z order follows the bone index, so bones of one texture are neighbours and the
        // texture changes once within an armature. The baseline splits its atlases at the same
        // bone.
        dd->displayName = b < kBones / 2 ? "one.png" : "two.png";
        bd->addDisplayData(dd);
        dd->release();
        ad->addBoneData(bd);
        bd->release();

        EMMovementBoneData* mb = new EMMovementBoneData();
        mb->init();
        mb->name = "b" + std::to_string(b);
        for (int k = 0; k < 3; ++k) {
            EMFrameData* f = new EMFrameData();
            // The cast binds the returned temporary to a const reference so that its address can
            // be taken. The temporary dies at the end of this statement, so the pointer is good
            // only during the call.
            f->copy(&static_cast<const EMBaseData&>(keyValue(b, k)));
            f->frameIndex = kKeys[k];
            f->tweenEasing = kEasings[(b + k) % 5];
            f->displayIndex = 0;
            mb->addFrameData(f);
            f->release();
        }
        m->addMovementBoneData(mb);
        mb->release();
    }
    an->addMovement(m);
    m->release();
    EMArmatureDataManager::sharedArmatureDataManager()->addArmatureData("hero", ad);
    EMArmatureDataManager::sharedArmatureDataManager()->addAnimationData("hero", an);
    ad->release();
    an->release();
}

// Ten per row: armature 99 stands at (868, 580), still inside the surface.
EMCoord placeOf(int i)
{
    return EMCoord(40.0f + 92.0f * float(i % 10), 40.0f + 60.0f * float(i / 10));
}

void BM_Armatures(benchmark::State& state)
{
    Surface s;
    if (!s.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    defineHero(makeTexture(255, 0), makeTexture(0, 255));
    std::vector<EMArmature*> armatures;
    for (int i = 0; i < kArmatures; ++i) {
        EMArmature* a = EMArmature::create("hero");
        // Holds the armature beyond the autorelease pool; the release loop at the end pairs with
        // this.
        a->retain();
        a->setPosition(placeOf(i));
        // Playing comes before the update below, which moves the walk to its phase: armature 45
        // starts 45 % 40 = 5 frames in, at 5/60 s.
        a->getAnimation()->play("walk", 0);
        // Phases apart, so the armatures do not all search their key frames on the same frame.
        a->update(float(i % kDuration) / 60.0f);
        armatures.push_back(a);
    }
    unsigned draws = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        // Cleared per frame, so the value read after the visits covers one frame rather than the
        // whole run.
        g_uNumberOfDraws = 0;
        for (EMArmature* a : armatures)
            a->update(1.0f / 60.0f);
        for (EMArmature* a : armatures)
            a->visit();
        draws = g_uNumberOfDraws;
        // Waits until GL has finished, so the drawing itself falls inside the timed frame.
        glFinish();
    }
    // Must come before the Surface is destroyed at the end of the function, since that purges the
    // caches and ends the director.
    for (EMArmature* a : armatures)
        a->release();
    state.counters["draws"] = draws;
}

// The same per-bone work by hand: key pair, eased fraction, interpolated values, bind values,
// the bone matrix, the quad corners, and one atlas per texture drawn per armature.
void BM_BaselineAtlases(benchmark::State& state)
{
    Surface s;
    if (!s.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    EMTexture2D* t1 = makeTexture(255, 0);
    EMTexture2D* t2 = makeTexture(0, 255);
    // Room for 20 quads each, though one armature puts only 10 into either atlas.
    EMTextureAtlas* atlases[2] = { EMTextureAtlas::create(t1, kBones), EMTextureAtlas::create(t2, kBones) };
    EMBaseData keys[kBones][3];
    EMBaseData binds[kBones];
    for (int b = 0; b < kBones; ++b) {
        binds[b] = bindValue(b);
        for (int k = 0; k < 3; ++k)
            keys[b][k] = keyValue(b, k);
    }
    std::vector<float> clocks(kArmatures);
    // Clocks count frames and start at the same phases as the engine's armatures.
    for (int i = 0; i < kArmatures; ++i)
        clocks[size_t(i)] = float(i % kDuration);
    const emRgba8 white = { 255, 255, 255, 255 };
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor);

    unsigned draws = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        g_uNumberOfDraws = 0;
        program->use();
        program->setBuiltinUniforms();
        emGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (int i = 0; i < kArmatures; ++i) {
            float& clock = clocks[size_t(i)];
            clock = std::fmod(clock + 1.0f, float(kDuration));
            // Maps the clock's 0 to 39 onto 0 to 38.025, always short of the last key, so k + 1
            // below stays within the three keys.
            const float played = float(kDuration - 1) * (clock / float(kDuration));
            const EMCoord at = placeOf(i);
            for (int b = 0; b < kBones; ++b) {
                // At clock 20 played is 19.5, still the first pair; at clock 21 it is 20.475, the
                // second pair, with a fraction of 0.475 / 19 = 0.025 before easing.
                const int k = played < float(kKeys[1]) ? 0 : 1;
                const float span = float(kKeys[k + 1] - kKeys[k]);
                const float fraction =
                    EMEasingCurve::evaluate((played - float(kKeys[k])) / span, kEasings[(b + k) % 5], nullptr, 0);
                const EMBaseData& from = keys[b][k];
                const EMBaseData& to = keys[b][k + 1];
                EMBaseData v;
                v.x = from.x + fraction * (to.x - from.x) + binds[b].x;
                v.y = from.y + fraction * (to.y - from.y) + binds[b].y;
                v.skewX = from.skewX + fraction * (to.skewX - from.skewX);
                v.skewY = from.skewY + fraction * (to.skewY - from.skewY);
                v.scaleX = from.scaleX + fraction * (to.scaleX - from.scaleX);
                v.scaleY = from.scaleY + fraction * (to.scaleY - from.scaleY);
                EMAffine2D t{};
                EMTransformMath::nodeToMatrix(v, t);
                // Adding the armature's place here puts the corners straight into surface
                // coordinates, so the uniforms need setting only once per frame.
                t.tx += at.x;
                t.ty += at.y;
                const float x1 = -kQuad / 2, y1 = -kQuad / 2, x2 = kQuad / 2, y2 = kQuad / 2;
                emVertexPCT_Quad q;
                // The bottom corners take the larger v, so the first row of the texture ends up at
                // the top of the quad.
                q.bl = { { t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, 0 }, white, { 0, 0.5f } };
                q.br = { { t.a * x2 + t.c * y1 + t.tx, t.b * x2 + t.d * y1 + t.ty, 0 }, white, { 0.5f, 0.5f } };
                q.tl = { { t.a * x1 + t.c * y2 + t.tx, t.b * x1 + t.d * y2 + t.ty, 0 }, white, { 0, 0 } };
                q.tr = { { t.a * x2 + t.c * y2 + t.tx, t.b * x2 + t.d * y2 + t.ty, 0 }, white, { 0.5f, 0 } };
                EMTextureAtlas* atlas = atlases[b < kBones / 2 ? 0 : 1];
                // Appends, because the index equals the current count.
                atlas->updateQuad(&q, atlas->getTotalQuads());
            }
            for (EMTextureAtlas* atlas : atlases) {
                atlas->drawQuads();
                // Without this the next armature's quads would pile up behind these, and the third
                // would run past the capacity of 20.
                atlas->removeAllQuads();
            }
        }
        draws = g_uNumberOfDraws;
        glFinish();
    }
    state.counters["draws"] = draws;
}

} // namespace

// Wall-clock time is used because waiting in glFinish need not show up as CPU time.
BENCHMARK(BM_BaselineAtlases)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Armatures)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
