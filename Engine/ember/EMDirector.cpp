/*
 * Runs the frame loop and owns what a frame needs: scheduler, action manager, input dispatchers,
 * scene stack, view and statistics labels. Each mainLoop call measures the elapsed time, updates
 * the scheduler in one variable step or several fixed ones, switches to a pending scene, draws,
 * swaps buffers and pops the autorelease pool. Scene changes and shutdown are only recorded when
 * requested and are carried out at set points of the loop. A view has to be set before sizes,
 * projection and labels mean anything. Purging tears down scenes, then caches, then the view, and
 * finally drops the director itself.
 */
#include "EMDirector.h"

#include "EMAccelerometer.h"
#include "EMActionManager.h"
#include "EMAnimationCache.h"
#include "EMApplication.h"
#include "EMArray.h"
#include "EMBMFontConfiguration.h"
#include "EMAutoreleasePool.h"
#include "EMCommon.h"
#include "EMConfiguration.h"
#include "EMFixedStep.h"
#include "EMDirectorCaller.h"
#include "EMDrawingPrimitives.h"
#include "EMEGLView.h"
#include "EMFileUtils.h"
#include "EMGLStateCache.h"
#include "EMImage.h"
#include "EMKeypadDispatcher.h"
#include "EMLabelAtlas.h"
#include "EMResourceManager.h"
#include "EMScene.h"
#include "EMScheduler.h"
#include "EMShaderCache.h"
#include "EMSpriteFrameCache.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"
#include "EMTouchDispatcher.h"
#include "mathkit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

NS_EM_BEGIN

namespace {

EMDirector* gSharedDirector = nullptr;

// The list lives inside a function so that it is constructed on first use; a hook can therefore be
// registered during static initialisation, whatever order the source files are initialised in.
std::vector<void (*)()>& purgeHooks()
{
    static std::vector<void (*)()> hooks;
    return hooks;
}

// Room for any of the three figures: the draw count may have up to 20 digits.
const size_t kStatsTextLength = 24;
const char* kStatsTextureKey = "em_fps_images";

// The statistics glyphs '.', '/' and '0' to '9', 5 x 7 dots each, one row a byte (bit 4 leftmost).
const unsigned char kStatsGlyphs[12][7] = {
    { 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C }, // .
    { 0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10 }, // /
    { 0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E }, // 0
    { 0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E }, // 1
    { 0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F }, // 2
    { 0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E }, // 3
    { 0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02 }, // 4
    { 0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E }, // 5
    { 0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E }, // 6
    { 0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08 }, // 7
    { 0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E }, // 8
    { 0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C }, // 9
};

// The 256 x 32 glyph strip of the statistics labels: 12-pixel cells from '.', white on clear, each
// dot 2 x 2 pixels in the lower half of the cell, so the three labels 17 points apart do not overlap.
// Made here rather than shipped as a file, so the display needs no resources.
EMImage* makeStatsGlyphImage()
{
    const int w = 256, h = 32, cell = 12;
    std::vector<unsigned char> rgba(size_t(w) * h * 4, 0);
    for (int g = 0; g < 12; ++g) {
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                // Column 0 tests 0x10 and column 4 tests 0x01, so the 5 dots run left to right.
                if (!(kStatsGlyphs[g][row] & (0x10 >> col))) {
                    continue;
                }
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        // Glyph '0' is index 2, so its dots cover x = 25 to 34 of the cell that
                        // spans 24 to 35. One clear pixel is left on each side, which keeps
                        // neighbouring glyphs from bleeding together.
                        int x = g * cell + 1 + col * 2 + dx;
                        // Rows 0 to 6 land on y = 17 to 30, inside the lower half (16 to 31) of
                        // the 32-pixel strip.
                        int y = 17 + row * 2 + dy;
                        unsigned char* p = &rgba[(size_t(y) * w + size_t(x)) * 4];
                        // All four channels are full, and untouched pixels are all zero, so the
                        // colours are the same whether or not they are read as premultiplied by
                        // alpha.
                        p[0] = p[1] = p[2] = p[3] = 255;
                    }
                }
            }
        }
    }
    EMImage* image = new EMImage();
    if (!image->initWithRawData(rgba.data(), w, h, 8)) {
        image->release();
        return nullptr;
    }
    image->autorelease();
    return image;
}

// The application's hooks when the game's application object exists. A director driven by hand
// (tests of the node tree, tools) has none, and then there is nobody to tell.
EMApplication* application()
{
    return EMApplication::hasSharedApplication() ? EMApplication::sharedApplication() : nullptr;
}

float gFixedStep = 0.0f;
// The frame time not yet stepped, in double precision: a float sum of 1/60 s frames drifts.
double gStepCarry = 0.0;

} // namespace

void emSetFixedSchedulerStep(float seconds)
{
    // Zero means no fixed step: the scheduler gets the raw frame time. Negative values are turned
    // into zero, so the other functions need to test only for that.
    gFixedStep = seconds > 0.0f ? seconds : 0.0f;
    // Time saved up under the old step is dropped, so it cannot trigger a step of the new length.
    gStepCarry = 0.0;
}

float emGetFixedSchedulerStep()
{
    return gFixedStep;
}

// Adds the frame to the carry and takes out the whole steps, so it changes state and must be
// called once per frame. With a step of 0.25 s, a frame of 0.375 s gives 1 step and carries 0.125;
// a second such frame makes 0.5, which gives 2 steps and carries nothing. Both counts are before
// the cap.
int emFixedStepsOfFrame(float dt)
{
    if (gFixedStep <= 0.0f) {
        return 0;
    }
    gStepCarry += dt > 0.0f ? static_cast<double>(dt) : 0.0;
    // A hair of tolerance: 0.03 s of frames is three 0.01 s steps, not two and a remainder.
    const double step = static_cast<double>(gFixedStep);
    int steps = static_cast<int>((gStepCarry + 1e-9) / step);
    gStepCarry -= steps * step;
    // The tolerance can count a step slightly early. With a step of 0.25 and a carry of
    // 0.7499999995 it yields 3 steps and a remainder of -5e-10, which is set to zero here.
    if (gStepCarry < 0.0) {
        gStepCarry = 0.0;
    }
    // The carry has already been reduced by the uncapped count, so time beyond the cap is
    // discarded. After a long stall the game falls behind real time instead of running extra steps
    // in the following frames.
    if (steps > kMaxFixedSteps) {
        steps = kMaxFixedSteps;
    }
    return steps;
}

void emRunScheduler(EMScheduler* scheduler, float dt)
{
    if (!scheduler) {
        return;
    }
    if (gFixedStep <= 0.0f) {
        scheduler->update(dt);
        return;
    }
    // The step and the count are both fixed before the first update, so a callback that changes
    // the global step does not alter the rest of this frame's updates.
    const float step = gFixedStep;
    // A frame shorter than the step may run no update at all; its time waits in the carry.
    for (int n = emFixedStepsOfFrame(dt); n > 0; --n) {
        scheduler->update(step);
    }
}

unsigned int emFPSImageLength()
{
    return 6953;
}

EMDirector* EMDirector::sharedDirector()
{
    if (!gSharedDirector) {
        // The global is set before init runs, so code reached from init that asks for the shared
        // director gets this object instead of creating another.
        gSharedDirector = new EMDisplayLinkDirector();
        gSharedDirector->init();
    }
    return gSharedDirector;
}

// Null when no director exists. Unlike sharedDirector it does not create one, so it suits code
// that may run after the purge.
EMDirector* EMDirector::existingDirector()
{
    return gSharedDirector;
}

// Null hooks and repeats are ignored, so registering the same function twice still calls it once
// per purge. The list is not emptied by a purge, and a later director's purge calls the same hooks
// again.
void EMDirector::addPurgeHook(void (*hook)())
{
    std::vector<void (*)()>& hooks = purgeHooks();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

bool EMDirector::init()
{
    setDefaultValues();

    m_scheduler = new EMScheduler();
    m_actionManager = new EMActionManager();
    // The action manager is itself a scheduler target, so actions advance during the scheduler's
    // pass and stand still while drawScene skips that pass.
    m_scheduler->scheduleUpdateForTarget(m_actionManager, kSchedulePrioritySystem, false);
    m_pTouchDispatcher = new EMTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new EMKeypadDispatcher();
    m_pAccelerometer = new EMAccelerometer();

    m_deltaTime = 0.0f;
    m_bPurgeDirecotorInNextLoop = false;
    m_pobOpenGLView = nullptr;
    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_bPaused = false;
    m_totalFrames = 0;
    m_uFrames = 0;
    m_fSecondsPerFrame = 0.0f;
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack = new EMArray();
    m_pLastUpdate = new emTimeval();
    m_winSizeInPoints = EMExtent(0, 0);
    m_fContentScaleFactor = 1.0f;
    m_pszFPS = new char[kStatsTextLength];
    m_pszFPS[0] = '\0';
    m_pNotificationNode = nullptr;
    m_pProjectionDelegate = nullptr;

    // The counterpart of the pop in the destructor.
    EMAutoreleasePoolStack::sharedPoolManager()->push();
    return true;
}

EMDirector::~EMDirector()
{
    // After purgeDirector the labels and the running scene are already null, so these releases
    // matter only for a director destroyed some other way.
    EM_SAFE_RELEASE(m_pFPSLabel);
    EM_SAFE_RELEASE(m_pSPFLabel);
    EM_SAFE_RELEASE(m_pDrawsLabel);
    EM_SAFE_RELEASE(m_pRunningScene);
    EM_SAFE_RELEASE(m_pNotificationNode);
    EM_SAFE_RELEASE(m_pobScenesStack);
    EM_SAFE_RELEASE(m_scheduler);
    EM_SAFE_RELEASE(m_actionManager);
    EM_SAFE_RELEASE(m_pTouchDispatcher);
    EM_SAFE_RELEASE(m_pKeypadDispatcher);
    EM_SAFE_DELETE(m_pAccelerometer);
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    EMAutoreleasePoolStack::purgePoolManager();
    EM_SAFE_DELETE(m_pLastUpdate);
    EM_SAFE_DELETE_ARRAY(m_pszFPS);
    // Only the shared instance clears the global; destroying another director leaves it alone.
    if (gSharedDirector == this) {
        gSharedDirector = nullptr;
    }
}

uint32_t EMDirector::getClassTypeInfo()
{
    static const uint32_t id = emHashTypeName("EMDirector");
    return id;
}

void EMDirector::setDefaultValues()
{
    EMConfiguration* conf = EMConfiguration::sharedConfiguration();
    double fps = conf->getNumber("ember.fps", 60);
    // Both intervals start equal, so the saved one is valid before the first pause. The default of
    // 60 frames a second gives about 0.0167 s.
    m_oldAnimationInterval = m_animationInterval = 1.0 / fps;
    m_bDisplayStats = conf->getBool("ember.display_fps", false);
    const char* projection = conf->getCString("ember.gl.projection", "3d");
    // This only records the choice; setGLDefaultValues applies it once there is a view. Unknown
    // names fall back to 3D.
    if (std::strcmp(projection, "3d") == 0) {
        m_eProjection = emProjection3D;
    } else if (std::strcmp(projection, "2d") == 0) {
        m_eProjection = emProjection2D;
    } else if (std::strcmp(projection, "custom") == 0) {
        m_eProjection = emProjectionCustom;
    } else {
        m_eProjection = emProjection3D;
    }
    const char* pixelFormat = conf->getCString("ember.texture.pixel_format_for_png", "rgba8888");
    // An unknown format name leaves the texture default as it was, unlike the projection above,
    // which has a fallback.
    if (std::strcmp(pixelFormat, "rgba8888") == 0) {
        EMTexture2D::setDefaultAlphaPixelFormat(kEMPixelFormat_RGBA8888);
    } else if (std::strcmp(pixelFormat, "rgba4444") == 0) {
        EMTexture2D::setDefaultAlphaPixelFormat(kEMPixelFormat_RGBA4444);
    } else if (std::strcmp(pixelFormat, "rgba5551") == 0) {
        EMTexture2D::setDefaultAlphaPixelFormat(kEMPixelFormat_RGB5A1);
    }
    EMTexture2D::setPVRImagesHavePremultipliedAlpha(conf->getBool("ember.texture.pvrv2_has_alpha_premultiplied", false));
}

void EMDirector::setScheduler(EMScheduler* scheduler)
{
    if (m_scheduler != scheduler) {
        EM_SAFE_RETAIN(scheduler);
        EM_SAFE_RELEASE(m_scheduler);
        m_scheduler = scheduler;
    }
}

void EMDirector::setActionManager(EMActionManager* actionManager)
{
    if (m_actionManager != actionManager) {
        EM_SAFE_RETAIN(actionManager);
        EM_SAFE_RELEASE(m_actionManager);
        m_actionManager = actionManager;
    }
}

void EMDirector::setTouchDispatcher(EMTouchDispatcher* touchDispatcher)
{
    if (m_pTouchDispatcher != touchDispatcher) {
        EM_SAFE_RETAIN(touchDispatcher);
        EM_SAFE_RELEASE(m_pTouchDispatcher);
        m_pTouchDispatcher = touchDispatcher;
    }
}

// There is no test for the same object, so the order matters: retaining first keeps a dispatcher
// whose only reference is ours alive through the release. The other way round would destroy it
// before it is stored again.
void EMDirector::setKeypadDispatcher(EMKeypadDispatcher* keypadDispatcher)
{
    EM_SAFE_RETAIN(keypadDispatcher);
    EM_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = keypadDispatcher;
}

// The accelerometer is not reference counted here: the director takes ownership of the pointer and
// deletes it on replacement or destruction, so the caller must not delete it. The equality test
// keeps the current one from being deleted and then stored.
void EMDirector::setAccelerometer(EMAccelerometer* accelerometer)
{
    if (m_pAccelerometer != accelerometer) {
        EM_SAFE_DELETE(m_pAccelerometer);
        m_pAccelerometer = accelerometer;
    }
}

void EMDirector::setNotificationNode(EMNode* node)
{
    EM_SAFE_RETAIN(node);
    EM_SAFE_RELEASE(m_pNotificationNode);
    m_pNotificationNode = node;
}

// Takes ownership of the view and deletes the previous one. The GL context must already be
// current, because the driver is queried first. The design size is copied before the labels and
// projection are set up, since setProjection works from m_winSizeInPoints.
void EMDirector::setOpenGLView(EMEGLView* openGLView)
{
    if (!openGLView) {
        EMLog("EMDirector: setOpenGLView needs a view");
        return;
    }
    if (openGLView == m_pobOpenGLView) {
        return;
    }
    EMConfiguration::sharedConfiguration()->gatherGPUInfo();
    delete m_pobOpenGLView;
    m_pobOpenGLView = openGLView;
    m_winSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
    m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
    m_pTouchDispatcher->setDispatchEvents(true);
}

// For a view whose design size has changed: rereads the size, then rebuilds the labels and
// projection, which both depend on it.
void EMDirector::updateWinSizeFromView()
{
    if (!m_pobOpenGLView) {
        return;
    }
    m_winSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
}

void EMDirector::setGLDefaultValues()
{
    // This blend expects source colours already multiplied by their alpha.
    emGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // With no depth test, later drawing covers earlier drawing, so the order of visits decides
    // what is on top.
    glDisable(GL_DEPTH_TEST);
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void EMDirector::setViewport()
{
    if (m_pobOpenGLView) {
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_winSizeInPoints.width, m_winSizeInPoints.height);
    }
}

void EMDirector::setProjection(emDirectorProjection projection)
{
    const EMExtent size = m_winSizeInPoints;
    setViewport();
    switch (projection) {
    case emProjection2D: {
        mkGLMatrixMode(MK_GL_PROJECTION);
        mkGLLoadIdentity();
        mkMat4 ortho;
        // Maps one unit to one point with the origin at the bottom left, and leaves z from -1024
        // to 1024 visible.
        mkMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1024, 1024);
        mkGLMultMatrix(&ortho);
        mkGLMatrixMode(MK_GL_MODELVIEW);
        mkGLLoadIdentity();
        break;
    }
    case emProjection3D: {
        // Places the eye so that the z = 0 plane fills the 60 degree view almost exactly. For a
        // height of 320, zeye is about 276.7, and the visible height there is 2 * 276.7 *
        // tan(30°), about 319.5. The far plane lies at twice that distance.
        float zeye = size.height / 1.1566f;
        mkMat4 perspective, lookAt;
        mkGLMatrixMode(MK_GL_PROJECTION);
        mkGLLoadIdentity();
        mkMat4PerspectiveProjection(&perspective, 60, size.width / size.height, 0.1f, zeye * 2);
        mkGLMultMatrix(&perspective);
        mkGLMatrixMode(MK_GL_MODELVIEW);
        mkGLLoadIdentity();
        mkVec3 eye, center, up;
        mkVector3Fill(&eye, size.width / 2, size.height / 2, zeye);
        mkVector3Fill(&center, size.width / 2, size.height / 2, 0.0f);
        mkVector3Fill(&up, 0.0f, 1.0f, 0.0f);
        // The eye looks straight at the middle of the screen, so nodes at z = 0 keep point
        // coordinates as in the 2D projection.
        mkMat4LookAt(&lookAt, &eye, &center, &up);
        mkGLMultMatrix(&lookAt);
        break;
    }
    case emProjectionCustom:
        if (m_pProjectionDelegate) {
            m_pProjectionDelegate->updateProjection();
        }
        break;
    default:
        EMLog("EMDirector: unknown projection %d", int(projection));
        break;
    }
    m_eProjection = projection;
    emGLMarkProjectionDirty();
}

EMExtent EMDirector::getWinSizeInPixels() const
{
    return EMExtent(m_winSizeInPoints.width * m_fContentScaleFactor, m_winSizeInPoints.height * m_fContentScaleFactor);
}

EMExtent EMDirector::getVisibleSize()
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleSize() : EMExtent(0, 0);
}

EMCoord EMDirector::getVisibleOrigin()
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : EMCoord(0, 0);
}

// Turns a view point with y downwards into world coordinates by running the current projection and
// model-view matrices backwards. The answer depends on the matrices at the time of the call. If
// they cannot be inverted, or the size is zero, the point comes back unchanged.
EMCoord EMDirector::convertToGL(const EMCoord& point)
{
    mkMat4 projection, modelView, transform, inverse;
    mkGLGetMatrix(MK_GL_PROJECTION, &projection);
    mkGLGetMatrix(MK_GL_MODELVIEW, &modelView);
    mkMat4Multiply(&transform, &projection, &modelView);
    if (!mkMat4Inverse(&inverse, &transform)) {
        return point;
    }
    // The depth of the world origin after projection. Using it for the touch places the result on
    // the z = 0 plane when the camera faces that plane squarely.
    float zClip = transform.mat[14] / transform.mat[15];
    EMExtent glSize = m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : m_winSizeInPoints;
    if (glSize.width == 0 || glSize.height == 0) {
        return point;
    }
    // Scales to the -1 to 1 range and flips y. In a 480 x 320 view the point (240, 80) becomes cx
    // = 0 and cy = 0.5, which is above the middle.
    float cx = 2.0f * point.x / glSize.width - 1.0f;
    float cy = 1.0f - 2.0f * point.y / glSize.height;
    const float* m = inverse.mat;
    float x = m[0] * cx + m[4] * cy + m[8] * zClip + m[12];
    float y = m[1] * cx + m[5] * cy + m[9] * zClip + m[13];
    float w = m[3] * cx + m[7] * cy + m[11] * zClip + m[15];
    // Undoes the perspective divide; with an orthographic projection w is 1 and nothing changes.
    if (w != 0.0f) {
        x /= w;
        y /= w;
    }
    return EMCoord(x, y);
}

void EMDirector::runWithScene(EMScene* scene)
{
    if (!scene) {
        EMLog("EMDirector: runWithScene needs a scene");
        return;
    }
    m_bSendCleanupToScene = false;
    // The stack's reference keeps the scene alive until the next frame, because m_pNextScene
    // itself holds none.
    m_pobScenesStack->addObject(scene);
    m_pNextScene = scene;
    startAnimation();
}

void EMDirector::replaceScene(EMScene* scene)
{
    if (!scene) {
        EMLog("EMDirector: replaceScene needs a scene");
        return;
    }
    uint32_t count = m_pobScenesStack->count();
    if (count == 0) {
        EMLog("EMDirector: replaceScene before runWithScene");
        return;
    }
    m_bSendCleanupToScene = true;
    // The stack lets go of the old scene here, but the director's own reference to the running
    // scene keeps it alive until setNextScene has sent its exit calls. Until the next frame the
    // old scene is still the running one.
    m_pobScenesStack->replaceObjectAtIndex(count - 1, scene);
    m_pNextScene = scene;
}

// Only sets a flag. The purge waits for the start of the next mainLoop, so a scene or callback can
// call this without the director being destroyed beneath it.
void EMDirector::end()
{
    m_bPurgeDirecotorInNextLoop = true;
}

void EMDirector::pause()
{
    // Without this test a second pause would save the slow 0.25 s interval as the one to restore.
    if (m_bPaused) {
        return;
    }
    m_oldAnimationInterval = m_animationInterval;
    // Four frames a second keep the screen alive while the scheduler stands.
    setAnimationInterval(1.0 / 4.0);
    m_bPaused = true;
}

void EMDirector::resume()
{
    if (!m_bPaused) {
        return;
    }
    setAnimationInterval(m_oldAnimationInterval);
    // setAnimationInterval resets the clock only while the animation runs. Doing it here as well
    // covers a stopped loop, so the time spent paused does not reach the scheduler as one large
    // step.
    EMClock::gettimeofday(m_pLastUpdate, nullptr);
    m_bPaused = false;
    m_deltaTime = 0;
}

void EMDirector::calculateDeltaTime()
{
    emTimeval now;
    EMClock::gettimeofday(&now, nullptr);
    // Seconds and microseconds are subtracted separately, and the second part may be negative:
    // from 10.9 s to 11.1 s gives 1 - 0.8 = 0.2. Subtracting first also keeps large clock values
    // from losing precision in a float.
    m_deltaTime = float(now.tv_sec - m_pLastUpdate->tv_sec) + float(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
    // A clock set backwards counts as no time passed.
    if (m_deltaTime < 0) {
        m_deltaTime = 0;
    }
    *m_pLastUpdate = now;
}

void EMDirector::drawScene()
{
    // Runs even while paused, so the last-update time stays current and the statistics still have
    // a frame time.
    calculateDeltaTime();
    if (!m_bPaused) {
        emRunScheduler(m_scheduler, m_deltaTime);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The switch happens after the scheduler's pass and before drawing.
    if (m_pNextScene) {
        setNextScene();
    }
    // The push and the pop below bracket all the visits, so the model-view matrix from
    // setProjection is back in place for the next frame.
    mkGLPushMatrix();
    if (m_pRunningScene) {
        m_pRunningScene->visit();
    }
    if (m_pNotificationNode) {
        m_pNotificationNode->visit();
    }
    if (m_bDisplayStats) {
        showStats();
    }
    mkGLPopMatrix();
    m_totalFrames++;
    if (m_pobOpenGLView) {
        m_pobOpenGLView->swapBuffers();
    }
    if (m_bDisplayStats) {
        emTimeval now;
        EMClock::gettimeofday(&now, nullptr);
        // m_pLastUpdate was set at the start of this frame, so this is the time spent on updating,
        // drawing and swapping, not the interval between frames. showStats displays it in a later
        // frame.
        m_fSecondsPerFrame =
            float(now.tv_sec - m_pLastUpdate->tv_sec) + float(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
    }
}

// The old scene gets its exit calls before the new one enters, so the two are never active
// together. Cleanup is sent only when replaceScene asked for the change.
void EMDirector::setNextScene()
{
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene) {
            m_pRunningScene->cleanup();
        }
        m_pRunningScene->release();
    }
    m_pRunningScene = m_pNextScene;
    // This is the director's own reference, separate from the stack's; the release above or the
    // one in purgeDirector balances it.
    m_pNextScene->retain();
    m_pNextScene = nullptr;
    m_pRunningScene->onEnter();
    m_pRunningScene->onEnterTransitionDidFinish();
}

void EMDirector::createStatsLabel()
{
    EMTextureCache* textures = EMTextureCache::sharedTextureCache();
    // On a rebuild the old labels and their cached texture are dropped first, so the glyphs are
    // made afresh instead of being found under the same key.
    if (m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        EM_SAFE_RELEASE_NULL(m_pFPSLabel);
        EM_SAFE_RELEASE_NULL(m_pSPFLabel);
        EM_SAFE_RELEASE_NULL(m_pDrawsLabel);
        textures->removeTextureForKey(kStatsTextureKey);
        EMFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    if (!m_pobOpenGLView) {
        return;
    }
    // The default pixel format is a global setting. It is changed only while the glyph texture and
    // labels are made, and each way out after this point restores it.
    EMPixelFormat currentFormat = EMTexture2D::getDefaultAlphaPixelFormat();
    EMTexture2D::setDefaultAlphaPixelFormat(kEMPixelFormat_RGBA4444);
    EMTexture2D* texture = nullptr;
    if (EMImage* image = makeStatsGlyphImage()) {
        texture = textures->addImageForKey(image, kStatsTextureKey);
    }
    if (!texture) {
        // Without the glyphs the display only counts frames.
        EMLog("EMDirector: no statistics glyphs");
        EMTexture2D::setDefaultAlphaPixelFormat(currentFormat);
        return;
    }
    // Labels scale with the design height: 320 gives 1, and 640 gives 2, which puts the lines at
    // 0, 34 and 68 points above the visible origin.
    const float factor = m_pobOpenGLView->getDesignResolutionSize().height / 320.0f;
    m_pFPSLabel = EMLabelAtlas::create("00.0", texture, 12, 32, '.');
    m_pSPFLabel = EMLabelAtlas::create("0.000", texture, 12, 32, '.');
    m_pDrawsLabel = EMLabelAtlas::create("000", texture, 12, 32, '.');
    EM_SAFE_RETAIN(m_pFPSLabel);
    EM_SAFE_RETAIN(m_pSPFLabel);
    EM_SAFE_RETAIN(m_pDrawsLabel);
    EMTexture2D::setDefaultAlphaPixelFormat(currentFormat);
    // All or none: showStats needs all three, so a partial set is released.
    if (!m_pFPSLabel || !m_pSPFLabel || !m_pDrawsLabel) {
        EM_SAFE_RELEASE_NULL(m_pFPSLabel);
        EM_SAFE_RELEASE_NULL(m_pSPFLabel);
        EM_SAFE_RELEASE_NULL(m_pDrawsLabel);
        return;
    }
    m_pFPSLabel->setScale(factor);
    m_pSPFLabel->setScale(factor);
    m_pDrawsLabel->setScale(factor);
    const EMCoord origin = m_pobOpenGLView->getVisibleOrigin();
    m_pDrawsLabel->setPosition(EMCoord(origin.x, origin.y + 34 * factor));
    m_pSPFLabel->setPosition(EMCoord(origin.x, origin.y + 17 * factor));
    m_pFPSLabel->setPosition(origin);
}

void EMDirector::showStats()
{
    m_uFrames++;
    m_fAccumDt += m_deltaTime;
    if (m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        // Figures are refreshed about twice a second to stay readable. With frames of 0.04 s, the
        // 13th brings the sum to 0.52, and 13 / 0.52 shows as 25.0.
        if (m_fAccumDt > 0.5f) {
            std::snprintf(m_pszFPS, kStatsTextLength, "%.3f", m_fSecondsPerFrame);
            m_pSPFLabel->setString(m_pszFPS);
            m_fFrameRate = float(m_uFrames) / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0;
            std::snprintf(m_pszFPS, kStatsTextLength, "%.1f", m_fFrameRate);
            m_pFPSLabel->setString(m_pszFPS);
            std::snprintf(m_pszFPS, kStatsTextLength, "%4lu", static_cast<unsigned long>(g_uNumberOfDraws));
            m_pDrawsLabel->setString(m_pszFPS);
        }
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
    // Reset after the labels have been visited, so any draws they add are not carried into the
    // next frame's count.
    g_uNumberOfDraws = 0;
}

void EMDirector::purgeDirector()
{
    // Updates and touches are cut off first, so neither can reach a scene that is being taken
    // down.
    m_scheduler->unscheduleAll();
    m_pTouchDispatcher->removeAllDelegates();
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();
    // A node outside the scene with a running action holds the manager, which holds the node: stop
    // them all so that both can go with the director.
    m_actionManager->removeAllActions();
    stopAnimation();

    // Loader threads stop before anything they read from is freed.
    for (void (*hook)() : purgeHooks())
        hook();

    // The engine caches, in this order: bitmap-font configurations, draw primitives, animations
    // before the sprite frames they name, textures, shaders, the resource manager (its loader threads
    // read through the file utilities and the configuration, so it stops them first), file
    // utilities, configuration; then the GL state cache.
    EMBMFontConfiguration::purgeCachedData();
    emDrawFree();
    EMAnimationCache::purgeSharedAnimationCache();
    EMSpriteFrameCache::purgeSharedSpriteFrameCache();
    EMTextureCache::purgeSharedTextureCache();
    EMShaderCache::purgeSharedShaderCache();
    EMResourceManager::purgeSharedManager();
    EMFileUtils::purgeFileUtils();
    EMConfiguration::purgeConfiguration();
    emGLInvalidateStateCache();
    // The labels hold the glyph texture: let it go while the GL context is still there.
    EM_SAFE_RELEASE_NULL(m_pFPSLabel);
    EM_SAFE_RELEASE_NULL(m_pSPFLabel);
    EM_SAFE_RELEASE_NULL(m_pDrawsLabel);

    if (m_pobOpenGLView) {
        m_pobOpenGLView->end();
        m_pobOpenGLView = nullptr;
    } else {
        // Without a view nobody else stops the driver; a tick after the purge would build a director.
        EMDirectorCaller::destroy();
    }

    // The last reference: the destructor clears the shared director.
    release();
}

void EMDisplayLinkDirector::startAnimation()
{
    // Restarting the clock keeps the time the loop stood still out of the first frame's delta.
    EMClock::gettimeofday(m_pLastUpdate, nullptr);
    m_invalid = false;
    if (EMApplication* app = application()) {
        app->setAnimationInterval(m_animationInterval);
    }
}

void EMDisplayLinkDirector::stopAnimation()
{
    // Only a flag: the driver may go on calling mainLoop, which then returns before drawing. A
    // purge requested by end is still carried out.
    m_invalid = true;
}

void EMDisplayLinkDirector::setAnimationInterval(double interval)
{
    m_animationInterval = interval;
    // A running loop is restarted so that the application receives the new interval. A stopped one
    // just keeps the value, and startAnimation passes it on later.
    if (!m_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void EMDisplayLinkDirector::mainLoop()
{
    if (m_bPurgeDirecotorInNextLoop) {
        // Cleared before the purge, because the member may no longer exist afterwards.
        m_bPurgeDirecotorInNextLoop = false;
        purgeDirector();
        // `this` is gone: only the application is touched from here.
        if (EMApplication* app = application()) {
            app->applicationDidPurgeDirector();
        }
        return;
    }
    if (m_invalid) {
        return;
    }
    EMApplication* app = application();
    if (app) {
        app->applicationWillUpdateFrame();
    }
    drawScene();
    // Comes after drawing and swapping, so objects autoreleased during the frame remain usable
    // until it is finished.
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    if (app) {
        app->applicationDidUpdateFrame();
    }
}

NS_EM_END
