// Owns the engine's frame: the one scheduler and action manager (and, with the main loop, the
// running scene, the GL view and the projection). One director per process, created on first use.
// Main thread only.
#pragma once

#include <cstdint>

#include "EMGeometry.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMActionManager;
class EMScheduler;

class EMDirector : public EMObject
{
public:
    // Creates the director on the first call.
    static EMDirector* sharedDirector();

    ~EMDirector() override;

    // The scheduler and the action manager (stepped by the scheduler before every other
    // per-frame update), then the first autorelease pool.
    virtual bool init();

    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    virtual EMScheduler* getScheduler() { return m_scheduler; }
    virtual void setScheduler(EMScheduler* scheduler);
    virtual EMActionManager* getActionManager() { return m_actionManager; }
    virtual void setActionManager(EMActionManager* actionManager);
    virtual float getDeltaTime() { return m_deltaTime; }

    double getAnimationInterval() const { return m_animationInterval; }
    uint32_t getTotalFrames() const { return m_totalFrames; }
    const EMExtent& getWinSize() const { return m_winSizeInPoints; }

    // Unschedules everything and lets the director go; a later sharedDirector makes a new one.
    void purgeDirector();

protected:
    EMDirector() {}

    EMScheduler* m_scheduler = nullptr;
    EMActionManager* m_actionManager = nullptr;
    float m_deltaTime = 0.0f;
    double m_animationInterval = 1.0 / 60;
    double m_oldAnimationInterval = 1.0 / 60;
    uint32_t m_totalFrames = 0;
    EMExtent m_winSizeInPoints;
};

// The director driven by the platform's frame driver.
class EMDisplayLinkDirector : public EMDirector
{
public:
    EMDisplayLinkDirector() {}

    void setAnimationInterval(double interval) override;
    void stopAnimation() override { m_invalid = true; }
    void startAnimation() override { m_invalid = false; }
    void mainLoop() override {}

protected:
    bool m_invalid = false;
};

NS_EM_END
