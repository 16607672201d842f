// The ranking entrance on the map's character layer, as the map load places it until the rankings
// screen lands: a sprite without a picture that records its creations. Main thread only.
#pragma once

#include "EMSprite.h"

class RankEntranceSprite : public ember::EMSprite
{
public:
    static RankEntranceSprite* create()
    {
        RankEntranceSprite* sprite = new RankEntranceSprite();
        if (!sprite->init()) {
            sprite->release();
            return nullptr;
        }
        sprite->autorelease();
        ++CreatedCount();
        return sprite;
    }
    static int& CreatedCount()
    {
        static int count = 0;
        return count;
    }
};
