#include "EMDirector.h"

#include "EMActionManager.h"
#include "EMAutoreleasePool.h"
#include "EMScheduler.h"

NS_EM_BEGIN

namespace {
EMDirector* gSharedDirector = nullptr;
}

EMDirector* EMDirector::sharedDirector()
{
    if (!gSharedDirector) {
        gSharedDirector = new EMDisplayLinkDirector();
        gSharedDirector->init();
    }
    return gSharedDirector;
}

bool EMDirector::init()
{
    m_scheduler = new EMScheduler();
    m_actionManager = new EMActionManager();
    m_scheduler->scheduleUpdateForTarget(m_actionManager, kSchedulePrioritySystem, false);
    m_deltaTime = 0.0f;
    EMAutoreleasePoolStack::sharedPoolManager()->push();
    return true;
}

EMDirector::~EMDirector()
{
    EM_SAFE_RELEASE(m_scheduler);
    EM_SAFE_RELEASE(m_actionManager);
    EMAutoreleasePoolStack::sharedPoolManager()->pop();
    EMAutoreleasePoolStack::purgePoolManager();
    if (gSharedDirector == this) {
        gSharedDirector = nullptr;
    }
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

void EMDirector::purgeDirector()
{
    m_scheduler->unscheduleAll();
    stopAnimation();
    // The last reference: the destructor clears the shared director.
    release();
}

void EMDisplayLinkDirector::setAnimationInterval(double interval)
{
    m_animationInterval = interval;
    if (!m_invalid) {
        stopAnimation();
        startAnimation();
    }
}

NS_EM_END
