/*
 * Shows a picture button that registers for touches on entering the scene and unregisters on
 * leaving it, with one bounds test deciding both whether a touch is taken and whether its release
 * opens the window.
 */
#include "RankEntranceSprite.h"

#include "BWLog.h"
#include "EMDirector.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "GameControllerManager.h"

RankEntranceSprite* RankEntranceSprite::create()
{
    RankEntranceSprite* sprite = new RankEntranceSprite();
    if (!sprite->initWithFile("rank_entrance.png")) {
        BW_LOG_WARN("Rank Entrance Picture rank_entrance.png Not Loaded.");
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

void RankEntranceSprite::onEnter()
{
    ember::EMSprite::onEnter();
    if (ember::EMTouchDispatcher* dispatcher = ember::EMDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, kTouchPriority, true);
    }
}

void RankEntranceSprite::onExit()
{
    // Mirrors onEnter in reverse: the registration goes before the base class leaves the scene.
    if (ember::EMTouchDispatcher* dispatcher = ember::EMDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->removeDelegate(this);
    }
    ember::EMSprite::onExit();
}

bool RankEntranceSprite::Contains(ember::EMTouch* touch)
{
    if (!touch) {
        return false;
    }
    // Node space takes out the sprite's own position and scale, so the point compares directly
    // with the unscaled content size. The edges count as inside.
    const ember::EMCoord at = convertToNodeSpace(touch->getLocation());
    const ember::EMExtent& size = getContentSize();
    return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
}

bool RankEntranceSprite::emTouchBegan(ember::EMTouch* touch, ember::EMEvent*)
{
    if (!Contains(touch)) {
        return false;
    }
    setOpacity(kHeldOpacity);
    return true;
}

void RankEntranceSprite::emTouchEnded(ember::EMTouch* touch, ember::EMEvent*)
{
    // The look is restored wherever the touch ends; only a release inside the picture opens the
    // window, so sliding off gives up the click.
    setOpacity(255);
    setScale(1.0f);
    if (Contains(touch)) {
        GameControllerManager::GetInstance()->OpenControllerWithEffect("RankNewWnd", 1, nullptr);
    }
}
