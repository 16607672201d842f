// Owns the engine's frame: the running scene and the scene stack, the one scheduler, action manager,
// touch and keypad dispatchers and accelerometer, the GL view, the frame interval and the projection.
// Its concrete form, EMDisplayLinkDirector, is driven by the frame driver: one `mainLoop` per tick
// runs the application's per-frame hook, draws one frame and drains the autorelease pool.
// One director per process, created on first use. Main thread only.
#pragma once

#include <cstdint>

#include "EMClock.h"
#include "EMGeometry.h"
#include "EMObject.h"
#include "TypeInfo.h"

NS_EM_BEGIN

class EMAccelerometer;
class EMActionManager;
class EMArray;
class EMEGLView;
class EMKeypadDispatcher;
class EMLabelAtlas;
class EMNode;
class EMScene;
class EMScheduler;
class EMTouchDispatcher;

enum emDirectorProjection {
    emProjection2D = 0,
    emProjection3D = 1,
    emProjectionCustom = 2,
    emProjectionDefault = emProjection3D,
};

// Called for the custom projection.
class EMDirectorDelegate
{
public:
    virtual void updateProjection() = 0;
    virtual ~EMDirectorDelegate() {}
};

class EMDirector : public EMObject, public TypeInfo
{
public:
    // Creates the director on the first call.
    static EMDirector* sharedDirector();
    // The director when one exists; never creates one (the frame driver and scenes ask this way, so
    // nothing rebuilds a director after its purge).
    static EMDirector* existingDirector();
    // Background loaders outside the engine core register their stop here: the purge runs each hook
    // (once per registration, the same hook once) before the caches and file layers they read from go.
    static void addPurgeHook(void (*hook)());

    ~EMDirector() override;

    // Default values, the scheduler and the action manager (stepped by the scheduler before every
    // other per-frame update), the dispatchers, then the first autorelease pool.
    virtual bool init();
    uint32_t getClassTypeInfo() override;

    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    virtual EMScheduler* getScheduler() { return m_scheduler; }
    virtual void setScheduler(EMScheduler* scheduler);
    virtual EMActionManager* getActionManager() { return m_actionManager; }
    virtual void setActionManager(EMActionManager* actionManager);
    virtual EMTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
    virtual void setTouchDispatcher(EMTouchDispatcher* touchDispatcher);
    virtual EMKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
    virtual void setKeypadDispatcher(EMKeypadDispatcher* keypadDispatcher);
    virtual EMAccelerometer* getAccelerometer() { return m_pAccelerometer; }
    virtual void setAccelerometer(EMAccelerometer* accelerometer);
    virtual float getDeltaTime() { return m_deltaTime; }

    void setDefaultValues();
    EMEGLView* getOpenGLView() { return m_pobOpenGLView; }
    // Takes the view (not null): gathers the GL capabilities, sizes the window, sets the GL defaults.
    void setOpenGLView(EMEGLView* openGLView);
    emDirectorProjection getProjection() const { return m_eProjection; }
    void setProjection(emDirectorProjection projection);
    void setGLDefaultValues();
    // The view's design resolution changed: the window follows it, then the statistics labels and the
    // GL defaults are made again.
    void updateWinSizeFromView();
    void setViewport();

    EMScene* getRunningScene() { return m_pRunningScene; }
    EMScene* getNextScene() { return m_pNextScene; }
    EMArray* getScenesStack() { return m_pobScenesStack; }
    void runWithScene(EMScene* scene);
    // Needs a scene on the stack (runWithScene first).
    void replaceScene(EMScene* scene);
    // The next mainLoop purges the director.
    void end();
    void pause();
    void resume();
    bool isPaused() const { return m_bPaused; }
    bool isPurgeDirectorInNextLoop() const { return m_bPurgeDirecotorInNextLoop; }

    double getAnimationInterval() const { return m_animationInterval; }
    uint32_t getTotalFrames() const { return m_totalFrames; }
    const EMExtent& getWinSize() const { return m_winSizeInPoints; }
    EMExtent getWinSizeInPixels() const;
    EMExtent getVisibleSize();
    EMCoord getVisibleOrigin();
    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    EMCoord convertToGL(const EMCoord& point);

    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool displayStats) { m_bDisplayStats = displayStats; }
    float getSecondsPerFrame() const { return m_fSecondsPerFrame; }
    float getFrameRate() const { return m_fFrameRate; }

    EMNode* getNotificationNode() { return m_pNotificationNode; }
    void setNotificationNode(EMNode* node);
    EMDirectorDelegate* getDelegate() const { return m_pProjectionDelegate; }
    void setDelegate(EMDirectorDelegate* delegate) { m_pProjectionDelegate = delegate; }

    // One frame: delta time, scheduler (unless paused), clear, scene switch, visit, swap.
    void drawScene();
    // Unschedules and empties everything, purges the engine caches, ends the GL view and lets the
    // director go; a later sharedDirector makes a new one.
    void purgeDirector();
    void createStatsLabel();

protected:
    EMDirector() {}

    void calculateDeltaTime();
    void setNextScene();
    void showStats();

    EMScheduler* m_scheduler = nullptr;
    EMActionManager* m_actionManager = nullptr;
    EMTouchDispatcher* m_pTouchDispatcher = nullptr;
    EMKeypadDispatcher* m_pKeypadDispatcher = nullptr;
    EMAccelerometer* m_pAccelerometer = nullptr;
    float m_deltaTime = 0.0f;
    bool m_bPurgeDirecotorInNextLoop = false;
    EMEGLView* m_pobOpenGLView = nullptr;
    double m_animationInterval = 1.0 / 60;
    double m_oldAnimationInterval = 1.0 / 60;
    bool m_bDisplayStats = false;
    float m_fAccumDt = 0.0f;
    float m_fFrameRate = 0.0f;
    bool m_bPaused = false;
    uint32_t m_totalFrames = 0;
    uint32_t m_uFrames = 0;
    float m_fSecondsPerFrame = 0.0f;
    EMScene* m_pRunningScene = nullptr;
    EMScene* m_pNextScene = nullptr;
    bool m_bSendCleanupToScene = false;
    EMArray* m_pobScenesStack = nullptr;
    emTimeval* m_pLastUpdate = nullptr;
    emDirectorProjection m_eProjection = emProjection3D;
    EMExtent m_winSizeInPoints;
    float m_fContentScaleFactor = 1.0f;
    char* m_pszFPS = nullptr;
    EMLabelAtlas* m_pFPSLabel = nullptr;
    EMLabelAtlas* m_pSPFLabel = nullptr;
    EMLabelAtlas* m_pDrawsLabel = nullptr;
    EMNode* m_pNotificationNode = nullptr;
    EMDirectorDelegate* m_pProjectionDelegate = nullptr;
};

// The director driven by the platform's frame driver.
class EMDisplayLinkDirector : public EMDirector
{
public:
    EMDisplayLinkDirector() {}

    void setAnimationInterval(double interval) override;
    void stopAnimation() override;
    void startAnimation() override;
    void mainLoop() override;

    bool isInvalid() const { return m_invalid; }

protected:
    bool m_invalid = false;
};

// The byte length of the built-in image of the statistics digits as a file: 6953. The glyph strip the
// statistics labels load is drawn in code here, so nothing reads that file; the value stays for callers.
unsigned int emFPSImageLength();

NS_EM_END
