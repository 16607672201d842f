// The leaderboards' entrance on the map's character layer: the picture "rank_entrance.png" that
// dims while held and opens "RankNewWnd" when a touch that began on it ends on it. It takes its
// touches before the map (priority -1) while it is in the scene. Main thread only.
#pragma once

#include "EMSprite.h"
#include "EMTouchDelegate.h"

class RankEntranceSprite : public ember::EMSprite, public ember::EMTargetedTouchDelegate
{
public:
    static constexpr int kTouchPriority = -1;
    static constexpr unsigned char kHeldOpacity = 220;

    // Null, with a log line, when the picture cannot be loaded.
    static RankEntranceSprite* create();

    void onEnter() override;
    void onExit() override;
    bool emTouchBegan(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchEnded(ember::EMTouch* touch, ember::EMEvent* event) override;

private:
    bool Contains(ember::EMTouch* touch);
};
